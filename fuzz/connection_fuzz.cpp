// Any bytes a peer sends and then ends its stream with get at most one
// response, exactly when they hold a whole head: a 200 with the asset or the
// file below the web root that the path names, else the 404 page, its
// Content-Length always the count of bytes after its head.
#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>
#include <thread>

#include "fuzz/check.h"
#include "fuzz/fixture_root.h"
#include "platform/socket.h"
#include "platform/test_support.h"
#include "server/connection.h"
#include "server/not_found_page.h"
#include "server/request_path.h"
#include "server/web_root.h"
#include "webres/web_res.h"

namespace {

// The request is written whole before the server reads, so it must fit in the
// socket buffers; the head limit far above this has its own tests.
constexpr std::size_t kLargestRequest = 8192;

constexpr std::string_view kHeadEnd = "\r\n\r\n";

void SendAll(SOCKET socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const int sent = platform::Send(socket, bytes.data(), static_cast<int>(bytes.size()));
    FUZZ_CHECK(sent > 0);
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

// The timer signal behind libFuzzer's -timeout can interrupt the pair's
// connect or accept, and other programs may briefly hold the loopback ports:
// a failed pair is made afresh for a while before the run gives up.
platform::test::SocketPair LoopbackPair() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const platform::test::SocketPair pair = platform::test::ConnectedPair();
    if (pair.server != INVALID_SOCKET) return pair;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::fprintf(stderr, "no loopback connection could be made\n");
  std::abort();
}

std::string Exchange(const std::string& request) {
  const platform::test::SocketPair pair = LoopbackPair();
  SendAll(pair.client, request);
  FUZZ_CHECK(platform::ShutdownSend(pair.client));
  ServeConnection(pair.server);
  // Until the server's close, which comes after it has read what was left of
  // the request.
  std::string response = platform::test::ReceiveUntilClosed(pair.client);
  platform::CloseSocket(pair.client);
  return response;
}

std::optional<std::size_t> ContentLength(std::string_view head) {
  constexpr std::string_view kField = "\r\nContent-Length: ";
  const std::size_t at = head.find(kField);
  if (at == std::string_view::npos) return std::nullopt;
  const char* first = head.data() + at + kField.size();
  const char* last = head.data() + head.size();
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end == first || !std::string_view(end, last - end).starts_with("\r\n")) {
    return std::nullopt;
  }
  return value;
}

// What the server should send for the path: the asset, else the file's content.
std::string ExpectedContent(const std::string& path) {
  std::string body;
  if (vesk::WebResGet(path, body, true)) return body;
  return ReadWebRootFile(path).content;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FUZZ_CHECK(platform::StartSockets());
  g_strWebRoot = FixtureRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestRequest) return 0;
  const std::string request = Bytes(data, size);
  const std::string response = Exchange(request);

  const std::size_t requestHeadEnd = request.find(kHeadEnd);
  FUZZ_CHECK(response.empty() == (requestHeadEnd == std::string::npos));
  if (response.empty()) return 0;

  const std::size_t headEnd = response.find(kHeadEnd);
  FUZZ_CHECK(headEnd != std::string::npos);
  const std::string_view head = std::string_view(response).substr(0, headEnd + 2);
  const std::string body = response.substr(headEnd + kHeadEnd.size());
  FUZZ_CHECK(ContentLength(head) == body.size());

  const std::string path = ParseRequestPath(request.substr(0, requestHeadEnd));
  const std::string expected = ExpectedContent(path);
  if (expected.empty()) {
    FUZZ_CHECK(head.starts_with("HTTP/1.1 404 Not Found\r\n"));
    FUZZ_CHECK(body == BuildNotFoundPage(path));
  } else {
    FUZZ_CHECK(head.starts_with("HTTP/1.1 200 OK\r\n"));
    FUZZ_CHECK(body == expected);
    FUZZ_CHECK(body.find(kSecret) == std::string::npos);
  }
  return 0;
}
