// Any path gets one of the eight types, chosen by its last bytes alone.
#include <algorithm>
#include <array>

#include "fuzz/check.h"
#include "server/content_type.h"

namespace {

constexpr std::array<std::string_view, 8> kKnownTypes{
    "text/html; charset=utf-8", "text/css; charset=utf-8", "application/javascript; charset=utf-8",
    "image/svg+xml",            "image/png",               "image/jpeg",
    "image/x-icon",             "application/octet-stream"};

constexpr std::size_t kLongestSuffix = 5;  // ".html"

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Bytes(data, size);
  const std::string type = ContentTypeOf(path);
  FUZZ_CHECK(std::find(kKnownTypes.begin(), kKnownTypes.end(), type) != kKnownTypes.end());
  // A byte in front that no suffix holds, or the loss of everything before
  // the last five bytes, changes nothing.
  FUZZ_CHECK(ContentTypeOf("/" + path) == type);
  if (size > kLongestSuffix) FUZZ_CHECK(ContentTypeOf(path.substr(size - kLongestSuffix)) == type);
  // Every suffix starts with a dot.
  if (type != kKnownTypes.back()) {
    FUZZ_CHECK(path.find('.', size < kLongestSuffix ? 0 : size - kLongestSuffix) != std::string::npos);
  }
  return 0;
}
