#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/socket.h"

namespace platform {

namespace {

bool SetTimeout(SOCKET socket, int option, int milliseconds) {
  timeval tv{milliseconds / 1000, (milliseconds % 1000) * 1000};
  return ::setsockopt(socket, SOL_SOCKET, option, &tv, sizeof tv) == 0;
}

}  // namespace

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

// Close-on-exec, so that a browser started later does not hold the port.
SOCKET OpenTcpSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

// Here SO_REUSEADDR still refuses an address that another socket listens
// on, but lets a restarted server take its port while the connections it
// closed itself wait out TIME_WAIT. SO_REUSEPORT, which would share the
// address, is never set.
void SetExclusiveAddressUse(SOCKET socket) {
  const int on = 1;
  ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

SOCKET Accept(SOCKET listener) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  return ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
}

bool SetReceiveTimeout(SOCKET socket, int milliseconds) { return SetTimeout(socket, SO_RCVTIMEO, milliseconds); }

bool SetSendTimeout(SOCKET socket, int milliseconds) { return SetTimeout(socket, SO_SNDTIMEO, milliseconds); }

bool ShutdownSend(SOCKET socket) { return ::shutdown(socket, SHUT_WR) == 0; }

unsigned long PendingBytes(SOCKET socket) {
  int count = 0;
  return ::ioctl(socket, FIONREAD, &count) == 0 && count > 0 ? static_cast<unsigned long>(count) : 0;
}

}  // namespace platform
