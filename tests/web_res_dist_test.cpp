// The table generated from the UI directory: every file comes back unchanged.
// Runs with the source directory as working directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "webres/web_res.h"
#include "webres/web_res_data.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF pairs and every other byte exactly as stored, so the comparison with the
// table is byte for byte.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists every regular file under dist as a request path: '/' plus its path relative to dist, with
// forward slashes and UTF-8 bytes, sorted.
std::vector<std::string> DistRequestPaths() {
  std::vector<std::string> paths;
  for (const auto& e : fs::recursive_directory_iterator("dist")) {
    if (!e.is_regular_file()) continue;
    const std::u8string rel = e.path().lexically_relative("dist").generic_u8string();
    std::string path = "/";
    path.append(rel.begin(), rel.end());
    paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The table must hold one row per dist file, each found as servable and byte-equal to the file.
// out starts non-empty to show that a hit replaces it.
TEST(WebResDistTable, EveryUiFileRoundTrips) {
  const std::vector<std::string> paths = DistRequestPaths();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(vesk::WebResCount(), paths.size());
  for (const std::string& path : paths) {
    std::string out = "stale bytes";
    ASSERT_TRUE(vesk::WebResGet(path, out, true)) << path;
    EXPECT_EQ(out, ReadFile("dist" + path)) << path;
  }
}

TEST(WebResDistTable, RowsAreSortedBackToBackAndServable) {
  std::uint64_t offset = 0;
  // Rows must lie back to back in the pool in table order, all servable, with strictly increasing
  // paths (so no duplicates), and together fill the pool exactly.
  for (std::uint32_t i = 0; i < vesk::g_webResCount; ++i) {
    const vesk::WebResEntry& e = vesk::g_webResIndex[i];
    EXPECT_EQ(e.offset, offset) << e.path;
    EXPECT_EQ(e.servable, 1u) << e.path;
    if (i > 0) {
      EXPECT_LT(std::string(vesk::g_webResIndex[i - 1].path), std::string(e.path));
    }
    offset += e.size;
  }
  EXPECT_EQ(vesk::g_webResPoolSize, offset);
}

// Needs at least two rows and passes if any row's key index differs from row 0's, so the rows are
// not all scrambled with one keystream.
TEST(WebResDistTable, KeyIndicesDifferBetweenRows) {
  ASSERT_GE(vesk::g_webResCount, 2u);
  bool differ = false;
  for (std::uint32_t i = 1; i < vesk::g_webResCount; ++i) {
    differ = differ || vesk::g_webResIndex[i].keyIndex != vesk::g_webResIndex[0].keyIndex;
  }
  EXPECT_TRUE(differ);
}

TEST(WebResDistTable, CarriesTheThreeFilesThePageNames) {
  for (const char* path : {"/index.html", "/assets/index-BriLZoa8.js", "/assets/index-DVmiajwl.css"}) {
    std::string out;
    EXPECT_TRUE(vesk::WebResGet(path, out, true)) << path;
    EXPECT_FALSE(out.empty()) << path;
  }
}

}  // namespace
