// Reading files below the web root from a scratch directory laid out as:
//   <scratch>/www/...        the web root
//   <scratch>/secret.txt     beside it, reachable only by climbing out
//   <scratch>/www-secret.txt reachable only by a path without its leading "/"
#include "server/web_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/file.h"
#include "platform/test_support.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

fs::path FromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string ToUtf8(const fs::path& p) {
  const std::u8string s = p.generic_u8string();
  return std::string(s.begin(), s.end());
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return s;
}

class ReadWebRootFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = fs::temp_directory_path() / ("zorvik-webroot-" + std::to_string(std::random_device{}()));
    www_ = scratch_ / "www";
    fs::create_directories(www_ / "sub");
    WriteFile(www_ / "index.html", "<p>home</p>");
    WriteFile(www_ / "sub" / "page.html", "nested");
    WriteFile(www_ / "a", "plain a");
    WriteFile(scratch_ / "secret.txt", "outside");
    WriteFile(scratch_ / "www-secret.txt", "beside");
    savedRoot_ = g_strWebRoot;
    g_strWebRoot = ToUtf8(www_);
  }
  void TearDown() override {
    g_strWebRoot = savedRoot_;
    std::error_code ec;
    fs::remove_all(scratch_, ec);
  }

  std::string Content(const std::string& requestPath) {
    const WebRootFile f = ReadWebRootFile(requestPath);
    EXPECT_EQ(f.joinedPath, g_strWebRoot + requestPath);
    return f.content;
  }

  fs::path scratch_, www_;
  std::string savedRoot_;
};

TEST_F(ReadWebRootFileTest, ReadsWholeFilesOfEverySizeUnchanged) {
  const std::string bytes = "line\r\nnul\0ctrl-z\x1a end\xff"s;
  const struct {
    const char* name;
    std::string content;
  } files[] = {{"one.bin", "1"},
               {"exact.bin", Pattern(65536)},
               {"over.bin", Pattern(65537)},
               {"big.bin", Pattern(3 * 65536 + 11)},
               {"bytes.bin", bytes}};
  for (const auto& f : files) {
    WriteFile(www_ / f.name, f.content);
    EXPECT_TRUE(Content(std::string("/") + f.name) == f.content) << f.name;
  }
  EXPECT_EQ(Content("/sub/page.html"), "nested");
}

TEST_F(ReadWebRootFileTest, EmptyMissingAndDirectoryGiveNothing) {
  WriteFile(www_ / "zero.bin", "");
  for (const char* path : {"/zero.bin", "/missing.html", "/sub", "/sub/missing"}) {
    EXPECT_EQ(Content(path), "") << path;
  }
}

// Puts a file where a path leads when opened as it stands, unless something
// is there already or the file system takes no such name. Outside Windows a
// backslash, a colon or a trailing dot is an ordinary character of a name.
void PlantWhereTheFileSystemAllows(const std::string& utf8Path) {
  const fs::path p = FromUtf8(utf8Path);
  std::error_code ec;
  if (fs::exists(p, ec) || ec) return;
  fs::create_directories(p.parent_path(), ec);
  if (!ec) WriteFile(p, "planted");
}

// Each of these would reach a file that exists, inside or outside the web
// root, if it were opened as it stands; none may be.
TEST_F(ReadWebRootFileTest, HostilePathsAreRefusedWhetherOrNotTheyNameAFile) {
  const std::string hostile[] = {
      "",                  "index.html",          "-secret.txt",        "/",
      "/..",               "/../secret.txt",      "/sub/../index.html", "/sub/../../secret.txt",
      "/.",                "/./index.html",       "//index.html",       "/sub//page.html",
      "/sub/",             "/index.html/",        "/sub\\page.html",    "/..\\secret.txt",
      "\\index.html",      "/C:/index.html",      "/index.html:",       "/index.html::$DATA",
      "/index.html:$DATA", "/a.",                 "/index.html.",       "/sub./page.html",
      "/sub/page.html...", "/index.html\t",       "/index.html\r",      "/index.html\x1f",
      "/index.html\0"s,    "/\x01index.html",     "/sub/.",             "/sub/..",
  };
  for (const std::string& path : hostile) PlantWhereTheFileSystemAllows(g_strWebRoot + path);
  for (const std::string& path : hostile) EXPECT_EQ(Content(path), "") << "path: " << path;
  EXPECT_EQ(Content("/index.html"), "<p>home</p>");
  EXPECT_EQ(Content("/a"), "plain a");
}

// On Windows these names open devices in any directory; reading one would
// wait on the console or a port. Elsewhere they are ordinary missing names.
TEST_F(ReadWebRootFileTest, DeviceNamesGiveNothingAndDoNotWait) {
  for (const char* path : {"/CON", "/con", "/NUL", "/AUX", "/PRN", "/COM1", "/LPT1", "/CON.txt", "/sub/nul"}) {
    EXPECT_EQ(Content(path), "") << path;
  }
}

TEST_F(ReadWebRootFileTest, FifoGivesNothingAndDoesNotBlock) {
  const std::string fifo = ToUtf8(www_ / "pipe");
  if (!platform::test::MakeFifo(fifo)) GTEST_SKIP() << "no FIFOs on this platform";
  EXPECT_EQ(Content("/pipe"), "");
  // With a writer and bytes waiting, a FIFO let through would be read.
  const int writer = platform::test::OpenFifoWithBytes(fifo, "queued");
  ASSERT_GE(writer, 0);
  EXPECT_EQ(Content("/pipe"), "");
  std::FILE* opened = platform::OpenRegularFile(fifo);
  EXPECT_EQ(opened, nullptr);
  if (opened != nullptr) std::fclose(opened);
  platform::test::CloseFifo(writer);
}

TEST_F(ReadWebRootFileTest, NonAsciiNamesAreFoundByTheirRawUtf8Bytes) {
  const std::string name = "\xe6\x96\x87\xe4\xbb\xb6.txt";  // 文件.txt
  WriteFile(www_ / FromUtf8(name), "unicode");
  EXPECT_EQ(Content("/" + name), "unicode");
  EXPECT_EQ(Content("/%E6%96%87%E4%BB%B6.txt"), "");
}

TEST_F(ReadWebRootFileTest, WebRootIsJoinedUnchanged) {
  g_strWebRoot += "/";
  EXPECT_EQ(Content("/index.html"), "<p>home</p>");
}

// Whatever came before a read error is a cut-off file, though its length
// would match what is sent.
TEST(ReadWholeFile, ReadErrorPartWayGivesNothing) {
  for (const std::size_t before : {std::size_t{10}, std::size_t{65536}, std::size_t{65536 + 10}}) {
    std::FILE* stream = platform::test::StreamFailingAfter(Pattern(before));
    if (stream == nullptr) GTEST_SKIP() << "no stream with a read error on this platform";
    EXPECT_TRUE(ReadWholeFile(stream).empty()) << before;
    std::fclose(stream);
  }
}

TEST(ReadWebRootFileDefault, StartsFromTheCurrentDirectory) { EXPECT_EQ(g_strWebRoot, "."); }

}  // namespace
