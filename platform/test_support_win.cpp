/*
 * Windows counterparts: the buffer caps and reset on close set the same socket options through the
 * char pointers winsock takes, while a partial send time-out, FIFOs and failing streams are
 * reported as unavailable through false, -1 or nullptr.
 */
#include <winsock2.h>

#include "platform/test_support.h"

namespace platform::test {

bool SetPartialSendTimeout(SOCKET, int) { return false; }

bool LimitReceiveBuffer(SOCKET socket, int bytes) {
  return ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes) == 0;
}

bool LimitSendBuffer(SOCKET socket, int bytes) {
  return ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes) == 0;
}

void ResetOnClose(SOCKET socket) {
  const linger l{1, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
}

bool MakeFifo(const std::string&) { return false; }

int OpenFifoWithBytes(const std::string&, const std::string&) { return -1; }

// There is never a descriptor to close, since OpenFifoWithBytes always gives -1 here.
void CloseFifo(int) {}

std::FILE* StreamFailingAfter(const std::string&) { return nullptr; }

}  // namespace platform::test
