#include "server/response.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// A send time-out bounds each call; on Windows a timed-out call fails as a
// whole, so calls are kept small enough for a slow but live reader to finish.
constexpr std::size_t kMaxSendCall = 256 * 1024;

// One send may write fewer bytes than asked (a signal, a send time-out);
// only an error from the socket stops the rest.
void SendAll(SOCKET socket, const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const int chunk = static_cast<int>(left < kMaxSendCall ? left : kMaxSendCall);
    const int sent = platform::Send(socket, data, chunk);
    if (sent <= 0) return;
    data += sent;
    left -= static_cast<std::size_t>(sent);
  }
}

}  // namespace

void SendResponse(SOCKET socket, int status, const char* reason, const std::string& contentType,
                  const std::string& body) {
  // %lu takes an unsigned long, which is 32 bits on Windows: a body it cannot
  // count is not sent under a wrong Content-Length.
  if (body.size() > ULONG_MAX) return;
  char header[512];
  std::snprintf(header, sizeof header,
                "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %lu\r\nCache-Control: no-cache\r\n"
                "Connection: close\r\n\r\n",
                status, reason, contentType.c_str(), static_cast<unsigned long>(body.size()));
  std::string response;
  response.reserve(std::strlen(header) + body.size());
  response += header;
  response += body;
  SendAll(socket, response);
}
