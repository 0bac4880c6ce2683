#include <winsock2.h>

#include "platform/test_support.h"

namespace platform::test {

bool SetPartialSendTimeout(SOCKET, int) { return false; }

void ShutdownSend(SOCKET socket) { ::shutdown(socket, SD_SEND); }

bool MakeFifo(const std::string&) { return false; }

}  // namespace platform::test
