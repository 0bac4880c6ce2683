#include "platform/test_support.h"

namespace platform::test {

bool SetPartialSendTimeout(SOCKET, int) { return false; }

bool MakeFifo(const std::string&) { return false; }

}  // namespace platform::test
