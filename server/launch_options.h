#pragma once

#include <string>
#include <vector>

// The one version text, shown by --version and by the banner.
inline constexpr const char* kZorvikVersion = "0.3.1";

struct LaunchOptions {
  std::vector<std::string> positionals;  // [port] [web root] ..., in command-line order
  int port = 0;                          // atoi of the first positional
  bool openBrowser = true;
  bool lanMode = false;
};

// Fills `options` from the command line and returns true, or prints the
// version line or the usage text and returns false: the program then ends.
bool ParseLaunchOptions(int argc, const char* const* argv, LaunchOptions& options);
