/*
 * Implements the platform socket calls over Winsock, mostly as single calls whose result is
 * returned as it comes. StartSockets must succeed before any other call works.
 */
#include <winsock2.h>

#include "platform/socket.h"

namespace platform {

namespace {

// Winsock takes the time-out as a DWORD count of milliseconds, so 5000 is passed unchanged and
// needs no timeval.
bool SetTimeout(SOCKET socket, int option, int milliseconds) {
  const DWORD value = static_cast<DWORD>(milliseconds);
  return ::setsockopt(socket, SOL_SOCKET, option, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

}  // namespace

bool StartSockets() {
  WSADATA data;
  return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

// Winsock raises no signal for a closed peer, so the flags stay 0 and the failure comes back as a
// negative count.
int Send(SOCKET socket, const char* data, int length) { return ::send(socket, data, length, 0); }

int Recv(SOCKET socket, char* data, int length) { return ::recv(socket, data, length, 0); }

void CloseSocket(SOCKET socket) { ::closesocket(socket); }

SOCKET OpenTcpSocket() { return ::socket(AF_INET, SOCK_STREAM, 0); }

// With SO_EXCLUSIVEADDRUSE set, no other socket may bind this address, which is the promise the
// header makes.
void SetExclusiveAddressUse(SOCKET socket) {
  const int on = 1;
  ::setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
}

SOCKET Accept(SOCKET listener) {
  sockaddr_in peer{};
  int length = sizeof peer;
  return ::accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
}

bool SetReceiveTimeout(SOCKET socket, int milliseconds) { return SetTimeout(socket, SO_RCVTIMEO, milliseconds); }

bool SetSendTimeout(SOCKET socket, int milliseconds) { return SetTimeout(socket, SO_SNDTIMEO, milliseconds); }

bool ShutdownSend(SOCKET socket) { return ::shutdown(socket, SD_SEND) == 0; }

// ioctlsocket writes a u_long count; 0 is given when the call fails, as the header states.
unsigned long PendingBytes(SOCKET socket) {
  u_long count = 0;
  return ::ioctlsocket(socket, FIONREAD, &count) == 0 ? count : 0;
}

}  // namespace platform
