// Any request head gives a usable request path taken from its first line,
// and announces a body only through a header field that names one.
#include <algorithm>

#include "fuzz/check.h"
#include "server/request_body.h"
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

  std::string lowered = head;
  std::ranges::transform(lowered, lowered.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (lowered.find("content-length") == std::string::npos && lowered.find("transfer-encoding") == std::string::npos) {
    FUZZ_CHECK(!AnnouncesBody(head));
  }
  FUZZ_CHECK(AnnouncesBody(head + "\r\nContent-Length: 1"));
  FUZZ_CHECK(AnnouncesBody(head + "\r\ntransfer-encoding: chunked"));
  return 0;
}
