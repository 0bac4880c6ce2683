/*
 * Compares BuildNotFoundPage with a stored fixture and uses that fixture to split the page into
 * fixed text around the escaped path. It then checks escaping, and that the path is the only part
 * that varies between pages.
 */
#include "server/not_found_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Holds <, >, &, " and ', so the fixture shows the replacement of each.
const std::string kFixturePath = "/a<b>&\"'c";
const std::string kFixturePathEscaped = "/a&lt;b&gt;&amp;&quot;&#39;c";

std::string ReadFixture() {
  std::ifstream in("tests/fixtures/not_found_page.html", std::ios::binary);
  // Uses EXPECT because gtest's ASSERT macros work only in functions returning void; a missing
  // file yields an empty string.
  EXPECT_TRUE(in) << "run from the source root";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BuildNotFoundPage, MatchesFixtureByteForByte) {
  EXPECT_EQ(BuildNotFoundPage(kFixturePath), ReadFixture());
}

// The fixed text around the path, as the fixture holds it.
struct Frame {
  std::string prefix;
  std::string suffix;
};

Frame FrameFromFixture() {
  const std::string fixture = ReadFixture();
  const std::size_t at = fixture.find(kFixturePathEscaped);
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) {
    return {};
  }
  return {fixture.substr(0, at), fixture.substr(at + kFixturePathEscaped.size())};
}

struct EscapeCase {
  std::string path;
  std::string shown;
};

TEST(BuildNotFoundPage, EscapesPathBetweenFixedText) {
  const Frame frame = FrameFromFixture();
  ASSERT_FALSE(frame.prefix.empty());
  // Entities already in the path are escaped again, while non-ASCII, invalid UTF-8 and NUL bytes
  // pass through unchanged. The s suffix keeps the NUL inside the string.
  const std::vector<EscapeCase> cases = {
      {"", ""},
      {"/index.html", "/index.html"},
      {"&amp;", "&amp;amp;"},
      {"&#39;", "&amp;#39;"},
      {"<<>>", "&lt;&lt;&gt;&gt;"},
      {"\"'", "&quot;&#39;"},
      {"/文档/说明.html", "/文档/说明.html"},
      {"/\xFF\xFE\x80", "/\xFF\xFE\x80"},
      {"/a\0b"s, "/a\0b"s},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE("path: " + c.path);
    const std::string page = BuildNotFoundPage(c.path);
    // Checking the size first makes the prefix, suffix and middle checks below cover the whole
    // page.
    ASSERT_EQ(page.size(), frame.prefix.size() + c.shown.size() + frame.suffix.size());
    EXPECT_TRUE(page.starts_with(frame.prefix));
    EXPECT_TRUE(page.ends_with(frame.suffix));
    EXPECT_EQ(page.substr(frame.prefix.size(), c.shown.size()), c.shown);
  }
}

std::string WithoutFirst(std::string text, const std::string& part) {
  const std::size_t at = text.find(part);
  return at == std::string::npos ? text : text.erase(at, part.size());
}

TEST(BuildNotFoundPage, PagesDifferOnlyInThePath) {
  const std::string first = "/first.html";
  const std::string second = "/some/other/page";
  const std::string a = BuildNotFoundPage(first);
  const std::string b = BuildNotFoundPage(second);
  // Without this, both finds could be npos and compare equal.
  ASSERT_NE(a.find(first), std::string::npos);
  EXPECT_EQ(a.find(first), b.find(second));
  // The pages match once one copy is removed, so the path is inserted at one place only.
  EXPECT_EQ(WithoutFirst(a, first), WithoutFirst(b, second));
}

}  // namespace
