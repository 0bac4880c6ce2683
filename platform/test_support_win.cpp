#include "platform/test_support.h"

namespace platform::test {

bool SetPartialSendTimeout(SOCKET, int) { return false; }

bool ShutdownSend(SOCKET socket) { return ::shutdown(socket, SD_SEND) == 0; }

bool MakeFifo(const std::string&) { return false; }

}  // namespace platform::test
