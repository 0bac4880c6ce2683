#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "platform/test_support.h"

namespace platform::test {

SocketPair ConnectedPair() {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  SocketPair pair;
  if (listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::listen(listener, 1) == 0 && ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    pair.client = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(pair.client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      pair.server = ::accept(listener, nullptr, nullptr);
    }
  }
  if (listener >= 0) ::close(listener);
  if (pair.server < 0) {
    if (pair.client >= 0) ::close(pair.client);
    return {};
  }
  return pair;
}

bool SetPartialSendTimeout(SOCKET socket, int milliseconds) {
  timeval tv{milliseconds / 1000, (milliseconds % 1000) * 1000};
  return ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

}  // namespace platform::test
