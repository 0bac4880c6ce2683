/*
 * Turns the command line into LaunchOptions in one pass. Known flags set fields, or print and
 * stop, and arguments without a leading hyphen are kept in order as positionals. Only after the
 * loop is the first positional read as the port. Because --version and --help return false at
 * once, any later arguments are never looked at.
 */
#include "server/launch_options.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Is(const char* argument, const char* option) { return std::strcmp(argument, option) == 0; }

// atoi's reading (blanks, a sign, decimal digits), but a value past the int
// range saturates instead of being undefined, and alike on every platform.
int PortFromText(const std::string& text) {
  // Text with no leading digits gives 0, and a value outside long's range comes back as LONG_MAX
  // or LONG_MIN, which the next lines clamp to int.
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void PrintVersion() { std::printf("Zorvik 单机版 %s\n", kZorvikVersion); }

void PrintUsage() {
  std::printf("用法: Zorvik.exe [端口] [--no-browser] [--lan]\n");
  std::printf("  端口          不填=随机挑一个空闲端口\n");
  std::printf("  --no-browser  启动后不自动打开浏览器\n");
  std::printf("  --lan         绑 0.0.0.0，同一局域网里的手机/平板也能打开（首次可能弹防火墙授权）\n");
  std::printf("  --version     打印版本号\n");
}

}  // namespace

bool ParseLaunchOptions(int argc, const char* const* argv, LaunchOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (Is(argument, "--no-browser") || Is(argument, "-n")) {
      options.openBrowser = false;
    } else if (Is(argument, "--lan")) {
      options.lanMode = true;
    } else if (Is(argument, "--version") || Is(argument, "-v")) {
      PrintVersion();
      return false;
    } else if (Is(argument, "--help") || Is(argument, "-h")) {
      PrintUsage();
      return false;
    } else if (argument[0] != '-') {
      options.positionals.emplace_back(argument);
    }  // any other hyphen argument is ignored
  }
  if (!options.positionals.empty()) options.port = PortFromText(options.positionals.front());
  return true;
}
