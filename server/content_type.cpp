#include "server/content_type.h"

#include <array>
#include <string_view>

namespace {

struct TypeRow {
  std::string_view suffix;
  std::string_view type;
};

// The bundled UI needs no other types; anything else goes out as raw bytes.
constexpr std::array<TypeRow, 7> kTypes{{
    {".html", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".js", "application/javascript; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".ico", "image/x-icon"},
}};

}  // namespace

std::string ContentTypeOf(const std::string& path) {
  const std::string_view view(path);
  for (const TypeRow& row : kTypes) {
    if (view.ends_with(row.suffix)) {
      return std::string(row.type);
    }
  }
  return "application/octet-stream";
}
