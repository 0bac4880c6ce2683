#include <chrono>
#include <thread>

#include "platform/native_socket.h"
#include "platform/test_support.h"

namespace platform::test {

SocketPair ConnectedPair() {
  const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  SockLen len = sizeof addr;
  SocketPair pair;
  if (listener != INVALID_SOCKET && ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::listen(listener, 1) == 0 && ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    pair.client = ::socket(AF_INET, SOCK_STREAM, 0);
    if (pair.client != INVALID_SOCKET &&
        ::connect(pair.client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      pair.server = ::accept(listener, nullptr, nullptr);
    }
  }
  if (listener != INVALID_SOCKET) CloseSocket(listener);
  if (pair.server == INVALID_SOCKET) {
    if (pair.client != INVALID_SOCKET) CloseSocket(pair.client);
    return {};
  }
  return pair;
}

std::string ReceiveUntilClosed(SOCKET socket, bool* endedCleanly) {
  std::string received;
  char chunk[16384];
  int n;
  while ((n = Recv(socket, chunk, sizeof chunk)) > 0) received.append(chunk, static_cast<std::size_t>(n));
  if (endedCleanly != nullptr) *endedCleanly = n == 0;
  return received;
}

bool WasReset(SOCKET socket, bool endedCleanly, std::chrono::milliseconds within) {
  if (!endedCleanly) return true;
  // Only a reset makes a send fail after the peer's end; on Windows no
  // socket option reports it. A send of no bytes reports it without sending
  // anything, so it cannot itself draw a reset from a peer that has closed.
  const auto until = std::chrono::steady_clock::now() + within;
  for (;;) {
    if (Send(socket, "", 0) < 0) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace platform::test
