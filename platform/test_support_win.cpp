#include <winsock2.h>

#include "platform/test_support.h"

namespace platform::test {

bool SetPartialSendTimeout(SOCKET, int) { return false; }

void ResetOnClose(SOCKET socket) {
  const linger l{1, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
}

bool MakeFifo(const std::string&) { return false; }

}  // namespace platform::test
