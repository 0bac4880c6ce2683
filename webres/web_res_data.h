#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk {

// One asset: its request path and where its scrambled bytes lie in the pool.
struct WebResEntry {
  const char* path;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint32_t keyIndex;
  std::uint32_t servable;  // only exactly 1 may be served over HTTP
};

// Defined by the generated source that the asset build step writes.
extern const std::uint32_t g_webResCount;
extern const WebResEntry g_webResIndex[];
extern const unsigned char g_webResPool[];
extern const std::size_t g_webResPoolSize;

}  // namespace vesk
