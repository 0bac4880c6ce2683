// The lookup against the hand-made table of web_res_fixture_table.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/splitmix_reference.h"
#include "webres/asset_keystream.h"
#include "webres/web_res.h"
#include "webres/web_res_data.h"

namespace {

using namespace std::string_literals;

// The s suffix keeps the NUL and the '!' after it, so an output that was truncated or partly
// rewritten on a miss would show.
const std::string kSentinel = "left as it was\0!"s;

// Recomputes the seed apart from AssetKeystreamSeed, widening the key index before the +1.
std::uint64_t SeedOf(std::uint32_t keyIndex) {
  return ((std::uint64_t{keyIndex} + 1) * 0x9E3779B97F4A7C15ull) ^ vesk::kAssetScrambleValue;
}

// What row `row` must unscramble to: its pool bytes XOR the reference keystream.
std::string Expected(std::size_t row, std::uint64_t seed) {
  // Unscrambles with the independent reference keystream, so the product's keystream is checked
  // rather than reused.
  const vesk::WebResEntry& e = vesk::g_webResIndex[row];
  const std::string ks = ReferenceKeystream(seed, e.size);
  std::string bytes(e.size, '\0');
  for (std::size_t i = 0; i < e.size; ++i) bytes[i] = static_cast<char>(vesk::g_webResPool[e.offset + i] ^ ks[i]);
  return bytes;
}

std::string Expected(std::size_t row) { return Expected(row, SeedOf(vesk::g_webResIndex[row].keyIndex)); }

// The count includes non-servable and duplicate rows: nine rows, nine counted.
TEST(WebResLookup, CountsEveryRowServableOrNot) {
  EXPECT_TRUE(vesk::WebResAvailable());
  EXPECT_EQ(vesk::WebResCount(), 9u);
}

// out starts at twice the sentinel's length, so the size check shows that a hit resizes the output
// rather than writing over its start. The empty path is a real row here and is found.
TEST(WebResLookup, ServableRowsReplaceTheOutputWithTheirBytes) {
  const struct {
    std::string path;
    std::size_t row;
  } cases[] = {{"/a.txt", 0}, {"/max-key", 1}, {"", 7}, {"/index.html", 8}};
  for (const auto& c : cases) {
    std::string out = kSentinel + kSentinel;
    ASSERT_TRUE(vesk::WebResGet(c.path, out, true)) << c.path;
    EXPECT_EQ(out, Expected(c.row)) << c.path;
    EXPECT_EQ(out.size(), vesk::g_webResIndex[c.row].size) << c.path;
  }
}

TEST(WebResLookup, LargestKeyIndexSeedsWithTwoToTheThirtyTwo) {
  std::string out;
  ASSERT_TRUE(vesk::WebResGet("/max-key", out, true));
  // 2^32 * 0x9E3779B97F4A7C15 modulo 2^64; a 32-bit wrap would seed with 0 instead.
  EXPECT_EQ(out, Expected(1, 0x7F4A7C1500000000ull ^ vesk::kAssetScrambleValue));
  EXPECT_NE(out, Expected(1, vesk::kAssetScrambleValue));
}

TEST(WebResLookup, EmptyAssetEmptiesTheOutput) {
  std::string out = kSentinel;
  ASSERT_TRUE(vesk::WebResGet("/empty", out, true));
  EXPECT_TRUE(out.empty());
}

// Matching is exact byte for byte, with no case folding and no trimming of '/', '?' or NUL. Rows
// whose servable field is not 1 miss when servable is requested.
TEST(WebResLookup, MissesLeaveTheOutputUntouched) {
  const std::string misses[] = {
      "/",       "/A.TXT",       "/a.txt/",     "a.txt",           "/a.txt?v=1", "/a.tx",
      "/a.txt\0"s, "/a\0.txt"s,  "/index.htm",  "/INDEX.HTML",     "/Index.html", "/index.html/",
      "index.html", "/index.html?v=1", "/hidden0", "/hidden2", "/nothing",
  };
  for (const std::string& path : misses) {
    std::string out = kSentinel;
    EXPECT_FALSE(vesk::WebResGet(path, out, true)) << path;
    EXPECT_EQ(out, kSentinel) << path;
  }
}

// Row 5 holds /dup with servable 0 and row 6 holds it servable. The lookup stops at the first
// match, so this miss leaves out as it was.
TEST(WebResLookup, FirstRowWithAPathDecidesEvenWhenALaterOneIsServable) {
  std::string out = kSentinel;
  EXPECT_FALSE(vesk::WebResGet("/dup", out, true));
  EXPECT_EQ(out, kSentinel);
}

// WebResGetInternal ignores the servable field and agrees with WebResGet when the latter's third
// argument is false. /dup yields row 5, its first match.
TEST(WebResLookup, InternalLookupFindsRowsThatAreNotServable) {
  const struct {
    std::string path;
    std::size_t row;
  } cases[] = {{"/hidden0", 3}, {"/hidden2", 4}, {"/dup", 5}, {"/a.txt", 0}};
  for (const auto& c : cases) {
    std::string out = kSentinel;
    ASSERT_TRUE(vesk::WebResGetInternal(c.path, out)) << c.path;
    EXPECT_EQ(out, Expected(c.row)) << c.path;
    std::string same;
    ASSERT_TRUE(vesk::WebResGet(c.path, same, false)) << c.path;
    EXPECT_EQ(same, out) << c.path;
  }
}

// A lookup that unscrambled the pool in place would hand the second caller
// the bytes scrambled again.
TEST(WebResLookup, SecondLookupGivesTheSameBytes) {
  std::string first, second;
  ASSERT_TRUE(vesk::WebResGet("/index.html", first, true));
  ASSERT_TRUE(vesk::WebResGet("/index.html", second, true));
  EXPECT_EQ(first, second);
}

}  // namespace
