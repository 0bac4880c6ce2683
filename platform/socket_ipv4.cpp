// The address calls, alike on both platforms.
#include "platform/native_socket.h"

namespace platform {

// htons and htonl put the values in network byte order, so port 8080 is stored as the bytes 0x1F
// 0x90; inet_addr already returns network order.
bool BindIPv4(SOCKET socket, bool allInterfaces, std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = allInterfaces ? htonl(INADDR_ANY) : inet_addr("127.0.0.1");
  return ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// ntohs turns the stored port back into a host number, so after binding port 0 this gives the port
// the system picked.
int LocalPort(SOCKET socket) {
  sockaddr_in address{};
  SockLen length = sizeof address;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
  return ntohs(address.sin_port);
}

bool Listen(SOCKET listener, int backlog) { return ::listen(listener, backlog) == 0; }

}  // namespace platform
