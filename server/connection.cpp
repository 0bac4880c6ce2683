#include "server/connection.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/system.h"
#include "server/content_type.h"
#include "server/not_found_page.h"
#include "server/request_body.h"
#include "server/request_path.h"
#include "server/response.h"
#include "server/web_root.h"
#include "webres/web_res.h"

namespace {

constexpr std::size_t kHeadLimit = 262144;
constexpr char kHeadEnd[] = "\r\n\r\n";
constexpr std::size_t kHeadEndLength = 4;
constexpr int kAcceptRetryMilliseconds = 50;

// One receive that waits no later than `deadline`: the count, or 0 or less
// when the peer closed, the receive failed or the deadline passed.
int ReceiveBefore(SOCKET connection, char* data, int length, std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0 || !platform::SetReceiveTimeout(connection, static_cast<int>(left.count()))) return -1;
  return platform::Recv(connection, data, length);
}

// Receives until the bytes hold "\r\n\r\n" and gives the head before it.
// False when the peer closes, a receive fails, a deadline passes, or more
// than kHeadLimit bytes come without the terminator.
// `followed` counts the bytes after the terminator that came with it.
bool ReceiveHead(SOCKET connection, std::string& head, std::size_t& followed) {
  static char chunk[kReceiveChunk];  // one thread: reused by every receive
  const auto accepted = std::chrono::steady_clock::now();
  std::string received;
  for (;;) {
    const auto until = accepted + (received.empty() ? kFirstByteWait : kHeadDeadline);
    const int n = ReceiveBefore(connection, chunk, static_cast<int>(kReceiveChunk), until);
    if (n <= 0) return false;
    // Only the new bytes and the three before them can complete a terminator.
    const std::size_t from = received.size() < kHeadEndLength ? 0 : received.size() - (kHeadEndLength - 1);
    received.append(chunk, static_cast<std::size_t>(n));
    const std::size_t end = received.find(kHeadEnd, from, kHeadEndLength);
    if (end != std::string::npos) {
      head.assign(received, 0, end);
      followed = received.size() - (end + kHeadEndLength);
      return true;
    }
    if (received.size() > kHeadLimit) return false;
  }
}

// Compiled-in assets first, then the file below the web root, else the 404 page.
void Answer(SOCKET connection, const std::string& requestPath) {
  std::string body;
  if (vesk::WebResGet(requestPath, body, true)) {
    SendResponse(connection, 200, "OK", ContentTypeOf(requestPath), body);
    return;
  }
  const WebRootFile file = ReadWebRootFile(requestPath);
  if (!file.content.empty()) {
    SendResponse(connection, 200, "OK", ContentTypeOf(file.joinedPath), file.content);
    return;
  }
  SendResponse(connection, 404, "Not Found", "text/html; charset=utf-8", BuildNotFoundPage(requestPath));
}

// Lets the client see the end of the response and close first, so that the
// close that follows finds nothing unread. `dropped` bytes after the head
// came with it and count towards the limit.
void DrainUntilClosed(SOCKET connection, std::size_t dropped) {
  if (!platform::ShutdownSend(connection)) return;
  char chunk[65536];  // larger than a head's chunk: few calls, as the bytes are only dropped
  const auto deadline = std::chrono::steady_clock::now() + kDrainDeadline;
  while (dropped < kDrainLimit) {
    const std::size_t wanted = std::min(sizeof chunk, kDrainLimit - dropped);
    const int n = ReceiveBefore(connection, chunk, static_cast<int>(wanted), deadline);
    if (n <= 0) return;
    dropped += static_cast<std::size_t>(n);
  }
}

}  // namespace

void ServeConnection(SOCKET connection) {
  platform::SetSendTimeout(connection, kSendStallMilliseconds);
  try {
    std::string head;
    std::size_t followed = 0;
    if (ReceiveHead(connection, head, followed)) {
      Answer(connection, ParseRequestPath(head));
      // A body announced by the head may still be on its way: an asset is
      // answered long before a body written after its head arrives.
      if (followed > 0 || AnnouncesBody(head) || platform::PendingBytes(connection) > 0) {
        DrainUntilClosed(connection, followed);
      }
    }
  } catch (const std::bad_alloc&) {
    // A file too large for memory costs only its own connection.
  }
  platform::CloseSocket(connection);
}

void RunAcceptLoop(SOCKET listener) {
  for (;;) {
    const SOCKET connection = platform::Accept(listener);
    if (connection != INVALID_SOCKET) {
      ServeConnection(connection);
    } else {
      // A failure such as a full descriptor table persists for a while;
      // retrying at once would only burn the CPU.
      platform::SleepMilliseconds(kAcceptRetryMilliseconds);
    }
  }
}
