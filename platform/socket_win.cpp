#include "platform/socket.h"

namespace platform {

bool StartSockets() {
  WSADATA data;
  return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

int Send(SOCKET socket, const char* data, int length) { return ::send(socket, data, length, 0); }

int Recv(SOCKET socket, char* data, int length) { return ::recv(socket, data, length, 0); }

void CloseSocket(SOCKET socket) { ::closesocket(socket); }

}  // namespace platform
