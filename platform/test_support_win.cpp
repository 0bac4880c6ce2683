#include <winsock2.h>

#include "platform/test_support.h"

namespace platform::test {

SocketPair ConnectedPair() {
  const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof addr;
  SocketPair pair;
  if (listener != INVALID_SOCKET && ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::listen(listener, 1) == 0 && ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    pair.client = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(pair.client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      pair.server = ::accept(listener, nullptr, nullptr);
    }
  }
  if (listener != INVALID_SOCKET) ::closesocket(listener);
  if (pair.server == INVALID_SOCKET) {
    if (pair.client != INVALID_SOCKET) ::closesocket(pair.client);
    return {};
  }
  return pair;
}

bool SetPartialSendTimeout(SOCKET, int) { return false; }

bool MakeFifo(const std::string&) { return false; }

}  // namespace platform::test
