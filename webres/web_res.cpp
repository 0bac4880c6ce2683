#include "webres/web_res.h"

#include <cstring>

#include "webres/asset_keystream.h"
#include "webres/web_res_data.h"

namespace vesk {
namespace {

bool PathEquals(const char* rowPath, const std::string& path) {
  const std::size_t length = std::strlen(rowPath);
  return length == path.size() && (length == 0 || std::memcmp(rowPath, path.data(), length) == 0);
}

// The first row with this path decides; later rows are never looked at.
const WebResEntry* FindRow(const std::string& path) {
  for (std::uint32_t i = 0; i < g_webResCount; ++i) {
    if (PathEquals(g_webResIndex[i].path, path)) return &g_webResIndex[i];
  }
  return nullptr;
}

}  // namespace

bool WebResAvailable() { return g_webResCount != 0; }

std::uint32_t WebResCount() { return g_webResCount; }

bool WebResGet(const std::string& path, std::string& out, bool servableOnly) {
  const WebResEntry* row = FindRow(path);
  if (row == nullptr) return false;
  if (servableOnly && row->servable != 1) return false;
  // Sized once before any byte is written; a failed allocation leaves `out` as it was.
  out.assign(row->size, '\0');
  if (row->size == 0) return true;
  ApplyKeystream(AssetKeystreamSeed(row->keyIndex), g_webResPool + row->offset,
                 reinterpret_cast<unsigned char*>(out.data()), row->size);
  return true;
}

bool WebResGetInternal(const std::string& path, std::string& out) {
  return WebResGet(path, out, false);
}

}  // namespace vesk
