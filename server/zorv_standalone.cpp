// Zorvik: serves its compiled-in browser UI on a local port and opens it.
#include <cstdio>

#include "platform/system.h"
#include "server/connection.h"
#include "server/launch_options.h"
#include "server/startup.h"
#include "server/web_root.h"

int main(int argc, char** argv) {
  platform::UseUtf8Console();
  platform::UseUtf8Arguments(argc, argv);
  LaunchOptions options;
  if (!ParseLaunchOptions(argc, argv, options)) return 0;
  std::printf("Zorvik · 单机版 %s\n", kZorvikVersion);
  std::printf("--------------------------------------------\n");
  InitWebRoot(options);
  const auto listener = OpenListener(options);
  if (!listener) return 1;
  PrintStartupStatus(listener->port, options.lanMode);
  // The lines must be out before the browser starts and the loop blocks.
  std::fflush(stdout);
  if (options.openBrowser) LaunchBrowser(listener->port);
  RunAcceptLoop(listener->socket);
}
