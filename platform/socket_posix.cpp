#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/socket.h"

namespace platform {

bool StartSockets() { return true; }

int Send(SOCKET socket, const char* data, int length) {
  ssize_t n;
  // MSG_NOSIGNAL: a closed peer must fail the call as on Windows, not raise SIGPIPE.
  do {
    n = ::send(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return static_cast<int>(n);
}

int Recv(SOCKET socket, char* data, int length) {
  ssize_t n;
  do {
    n = ::recv(socket, data, static_cast<size_t>(length), 0);
  } while (n < 0 && errno == EINTR);
  return static_cast<int>(n);
}

void CloseSocket(SOCKET socket) { ::close(socket); }

}  // namespace platform
