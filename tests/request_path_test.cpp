/*
 * Tests ParseRequestPath, which turns a request head into the path to serve. A table pins exact
 * results, one case checks that a NUL byte survives inside the target, and a seeded random run
 * checks properties every result must have. Visible renders control bytes as bracketed names, so
 * failing heads can be read in traces.
 */
#include "server/request_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Control bytes are what these cases are about, so traces must show them.
std::string Visible(const std::string& bytes) {
  std::string out;
  for (char byte : bytes) {
    switch (byte) {
      case ' ': out += "[SP]"; break;
      case '\t': out += "[TAB]"; break;
      case '\r': out += "[CR]"; break;
      case '\n': out += "[LF]"; break;
      case '\0': out += "[NUL]"; break;
      default: out += byte; break;
    }
  }
  return out;
}

struct PathCase {
  std::string head;
  std::string expected;
};

TEST(ParseRequestPath, MapsRequestLinesToPaths) {
  // Read from the cases: the target runs from the first space of the text before the first LF to
  // the next space, cut at the first '?'. If no second space exists, or the cut leaves nothing or
  // just '/', the result is /index.html. Tabs, CR and '#' stay in the path.
  const std::vector<PathCase> cases = {
      {"GET / HTTP/1.1", "/index.html"},
      {"GET / HTTP/1.1\r\nConnection: keep-alive", "/index.html"},
      {"GET /assets/index-DVmiajwl.css HTTP/1.1", "/assets/index-DVmiajwl.css"},
      {"GET /index.html?v=2 HTTP/1.1", "/index.html"},
      {"GET /?from=bookmark HTTP/1.1", "/index.html"},
      {"GET ?x=1 HTTP/1.1", "/index.html"},
      {"GET /a?b?c HTTP/1.1", "/a"},
      {"POST /save HTTP/1.1", "/save"},
      {"get /Index.HTML HTTP/1.0", "/Index.HTML"},
      {"GET /a%20b HTTP/1.1", "/a%20b"},
      {"GET /a#top HTTP/1.1", "/a#top"},
      {"GET /x/ HTTP/1.1", "/x/"},
      {"GET // HTTP/1.1", "//"},
      {"GET x HTTP/1.1", "x"},
      {"OPTIONS * HTTP/1.1", "*"},
      {"GET /a b HTTP/1.1", "/a"},
      {"GET /a\tb HTTP/1.1", "/a\tb"},
      {"GET /a\rb HTTP/1.1", "/a\rb"},
      {"GET /x", "/index.html"},
      {"GET /x ", "/x"},
      {"GET  /x HTTP/1.1", "/index.html"},
      {" /x HTTP/1.1", "/x"},
      {"GET\t/x\tHTTP/1.1", "/index.html"},
      {"hello", "/index.html"},
      {"", "/index.html"},
      {"GET /x HTTP/1.1\nConnection: keep-alive", "/x"},
      {"GET /x\r\nConnection: keep-alive", "/index.html"},
      {"GET /x \r\nConnection: keep-alive", "/x"},
      {"\r\nGET /x HTTP/1.1", "/index.html"},
  };
  // A changed row count fails here before any path is checked.
  ASSERT_EQ(cases.size(), 29u);
  for (const PathCase& c : cases) {
    SCOPED_TRACE("head: " + Visible(c.head));
    EXPECT_EQ(ParseRequestPath(c.head), c.expected);
  }
}

TEST(ParseRequestPath, KeepsNulInsideTarget) {
  // The s suffix keeps the NUL; a plain literal would end the head there.
  EXPECT_EQ(ParseRequestPath("GET /a\0b HTTP/1.1"s), "/a\0b"s);
}

// Builds a head of 0 to 23 bytes drawn from an alphabet weighted toward spaces that also holds CR,
// LF, '?', NUL and 0xFF. Three heads in four are prefixed with "GET ".
std::string RandomHead(std::mt19937& rng) {
  static const std::string kAlphabet = "  \r\n?\0\xFF/a.G\t"s;
  // Most heads start like a request, so the target path is exercised too.
  std::string head = rng() % 4 == 0 ? "" : "GET ";
  const std::uint32_t length = rng() % 24;
  for (std::uint32_t i = 0; i < length; ++i) {
    head += kAlphabet[rng() % kAlphabet.size()];
  }
  return head;
}

TEST(ParseRequestPath, ResultIsAlwaysAUsablePath) {
  // A fixed seed makes every run draw the same heads, so a failure repeats.
  std::mt19937 rng(20240517);
  for (int i = 0; i < 20000; ++i) {
    const std::string head = RandomHead(rng);
    SCOPED_TRACE("head: " + Visible(head));
    const std::string path = ParseRequestPath(head);
    // Whatever the head, the result must be non-empty and free of space, LF and '?'. It must also
    // be either the fallback or text taken from the head.
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(path.find(' '), std::string::npos);
    ASSERT_EQ(path.find('\n'), std::string::npos);
    ASSERT_EQ(path.find('?'), std::string::npos);
    ASSERT_TRUE(path == "/index.html" || head.find(path) != std::string::npos);
  }
}

}  // namespace
