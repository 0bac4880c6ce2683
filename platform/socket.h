#pragma once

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

}  // namespace platform
