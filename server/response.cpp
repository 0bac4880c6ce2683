#include "server/response.h"

#include <charconv>
#include <climits>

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

// Appends the decimal digits of `value`, as %d and %lu would print them.
template <typename Number>
void AppendNumber(std::string& out, Number value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

void SendResponse(SOCKET socket, int status, const char* reason, const std::string& contentType,
                  const std::string& body) {
  // Content-Length is an unsigned long, which is 32 bits on Windows: a body it
  // cannot count is not sent under a wrong Content-Length.
  if (body.size() > ULONG_MAX) return;
  // Appended piece by piece, as snprintf cost more than all the rest of the
  // header work. However long the reason or type, the header stops at 511 bytes.
  constexpr std::size_t kHeaderLimit = 511;
  std::string response;
  response.reserve(kHeaderLimit + body.size());
  response += "HTTP/1.1 ";
  AppendNumber(response, status);
  response += ' ';
  response += reason;
  response += "\r\nContent-Type: ";
  response += contentType.c_str();
  response += "\r\nContent-Length: ";
  AppendNumber(response, static_cast<unsigned long>(body.size()));
  response += "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
  if (response.size() > kHeaderLimit) response.resize(kHeaderLimit);
  response += body;
  SendAll(socket, response);
}
