/*
 * Checks that ContentTypeOf picks a type from the path's exact, case-sensitive ending, dot
 * included. Only the three text types (with a UTF-8 charset) and the four image types listed are
 * recognised. Every other ending, a bare "js", or a path whose name does not end the string gets
 * application/octet-stream.
 */
#include "server/content_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

const std::string kHtml = "text/html; charset=utf-8";
const std::string kCss = "text/css; charset=utf-8";
const std::string kScript = "application/javascript; charset=utf-8";
const std::string kBytes = "application/octet-stream";

struct TypeCase {
  std::string path;
  std::string expected;
};

TEST(ContentTypeOf, ChoosesTypeByExactSuffix) {
  // The "s" literal keeps the embedded NUL, so "a\0.png" is five bytes and still ends in ".png".
  // Its image/png result shows the suffix is read from the string's full length, not up to a NUL.
  const std::vector<TypeCase> cases = {
      {"", kBytes},
      {"a", kBytes},
      {"js", kBytes},
      {".js", kScript},
      {".css", kCss},
      {".html", kHtml},
      {"x.js", kScript},
      {"/index.html", kHtml},
      {"/assets/index-BriLZoa8.js", kScript},
      {"/assets/index-DVmiajwl.css", kCss},
      {"/logo.svg", "image/svg+xml"},
      {"/img/cat.png", "image/png"},
      {"/img/cat.jpg", "image/jpeg"},
      {"/favicon.ico", "image/x-icon"},
      {"/old.htm", kBytes},
      {"/cat.jpeg", kBytes},
      {"/data.json", kBytes},
      {"/mod.mjs", kBytes},
      {"/notes.txt", kBytes},
      {"/anim.gif", kBytes},
      {"/cat.webp", kBytes},
      {"/font.woff2", kBytes},
      {"/INDEX.HTML", kBytes},
      {"/APP.JS", kBytes},
      {"/cat.Png", kBytes},
      {"/a.css/", kBytes},
      {"/a.css ", kBytes},
      {"/dir.png/file", kBytes},
      {"a\0.png"s, "image/png"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE("path: " + c.path);
    EXPECT_EQ(ContentTypeOf(c.path), c.expected);
  }
}

}  // namespace
