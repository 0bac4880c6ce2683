#pragma once

// The system's socket headers, for platform sources that need more of them
// than platform/socket.h declares.

#include "platform/socket.h"

#ifdef _WIN32
namespace platform {
using SockLen = int;
}
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
namespace platform {
using SockLen = socklen_t;
}
#endif
