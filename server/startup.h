#pragma once

#include <optional>

#include "platform/socket.h"

struct LaunchOptions;

struct Listener {
  SOCKET socket;
  int port;  // the port actually bound
};

// Starts sockets, binds the requested port (a free one instead, with a
// warning, when a requested port is taken) and listens. Prints an "[err] "
// line and gives nothing when the server cannot listen.
std::optional<Listener> OpenListener(const LaunchOptions& options);

// The status lines, including the check that a build without assets finds
// its UI in the web root.
void PrintStartupStatus(int port, bool lanMode);

void LaunchBrowser(int port);
