#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>

#include "platform/test_support.h"

namespace platform::test {

bool SetPartialSendTimeout(SOCKET socket, int milliseconds) {
  timeval tv{milliseconds / 1000, (milliseconds % 1000) * 1000};
  return ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

void ResetOnClose(SOCKET socket) {
  const linger l{1, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

}  // namespace platform::test
