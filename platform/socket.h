#pragma once

#include <cstdint>

// The socket handle and the socket calls the server makes. Windows builds use
// Winsock; the native build has a POSIX stand-in with the same behaviour.

#ifdef _WIN32
#include <winsock2.h>
#else
using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;
#endif

namespace platform {

// Winsock 2.2 start-up; true when sockets can be used.
bool StartSockets();

// One blocking send of `length` bytes: the count actually written, which may
// be fewer, or a negative number when the socket reports an error. A peer
// that has gone away gives an error, never a signal.
int Send(SOCKET socket, const char* data, int length);

// One blocking receive of at most `length` bytes: the count, 0 when the peer
// has closed its side, negative on an error.
int Recv(SOCKET socket, char* data, int length);

void CloseSocket(SOCKET socket);

// A blocking IPv4 TCP socket, or INVALID_SOCKET.
SOCKET OpenTcpSocket();

// While this socket listens on its address no other socket may bind it.
void SetExclusiveAddressUse(SOCKET socket);

// Binds to 127.0.0.1, or to every IPv4 interface; port 0 lets the system pick.
bool BindIPv4(SOCKET socket, bool allInterfaces, std::uint16_t port);

// The port the socket is bound to, or -1 when it cannot be asked.
int LocalPort(SOCKET socket);

bool Listen(SOCKET listener, int backlog);

// The next connection, or INVALID_SOCKET when accepting it failed.
SOCKET Accept(SOCKET listener);

// Each later receive (send) that waits longer than this fails; milliseconds > 0.
bool SetReceiveTimeout(SOCKET socket, int milliseconds);
bool SetSendTimeout(SOCKET socket, int milliseconds);

// Ends the sending direction; the socket can still receive.
bool ShutdownSend(SOCKET socket);

// How many received bytes wait unread; 0 when that cannot be asked.
unsigned long PendingBytes(SOCKET socket);

}  // namespace platform
