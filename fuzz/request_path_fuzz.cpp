// Any request head gives a usable request path taken from its first line.
#include "fuzz/check.h"
#include "server/request_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string head = Bytes(data, size);
  const std::string path = ParseRequestPath(head);
  FUZZ_CHECK(!path.empty());
  FUZZ_CHECK(path.find_first_of(" \n?") == std::string::npos);
  // Either the default document or bytes of the head, unchanged.
  FUZZ_CHECK(path == "/index.html" || head.find(path) != std::string::npos);
  // Header lines never reach the path.
  FUZZ_CHECK(ParseRequestPath(head + "\nHost: a b?c\r\nX: /x") == path);
  return 0;
}
