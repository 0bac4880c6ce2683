// How the Windows program's lines reach a real console: on a terminal, with
// wine's relay trace counting its console writes. A console that decodes
// each write on its own shows a character split between writes as junk.
// The text on the terminal is not compared: wine's C library decodes it in
// its ANSI code page, whatever the console's code page.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace {

using namespace e2e;

constexpr const char* kWindowsOnly = "counts the console calls of a Windows program";

// The program on a terminal, with wine's relay trace of its calls in a file.
struct Traced {
  explicit Traced(const std::vector<std::string>& args) : dir(ScratchDir("tty")), trace(dir / "relay.log") {
    child = platform::test::StartChildOnTerminal(CommandLine(g_target.program, args), {"WINEDEBUG=+relay"},
                                                 trace.string());
  }
  ~Traced() {
    platform::test::StopChild(child);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Reads the terminal for a moment, so the program never waits on it.
  void Drain() { platform::test::ReadChildOutput(child, screen, {}, 100); }

  int ConsoleWrites() const {
    std::ifstream in(trace);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.find(":Call ") == std::string::npos) continue;
      if (line.find(".WriteConsoleW(") != std::string::npos || line.find(".WriteConsoleA(") != std::string::npos) {
        ++count;
      }
    }
    return count;
  }

  fs::path dir, trace;
  Child child;
  std::string screen;
};

TEST(Console, VersionLineReachesTheConsoleInOneWrite) {
  if (g_target.emulator.empty()) GTEST_SKIP() << kWindowsOnly;
  Traced t({"--version"});
  ASSERT_GT(t.child.pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMilliseconds);
  int status = -1;
  while (status < 0 && std::chrono::steady_clock::now() < deadline) {
    t.Drain();
    status = platform::test::WaitChild(t.child, 10);
  }
  ASSERT_EQ(status, 0);
  EXPECT_EQ(t.ConsoleWrites(), 1);
}

TEST(Console, StartupLinesReachTheConsoleInAtMostOneWriteEach) {
  if (g_target.emulator.empty()) GTEST_SKIP() << kWindowsOnly;
  const int port = FreePort();
  Traced t({"-n", std::to_string(port)});
  ASSERT_GT(t.child.pid, 0);
  // The server answers only after the status lines are out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMilliseconds);
  bool served = false;
  while (!served && std::chrono::steady_clock::now() < deadline) {
    t.Drain();
    served = Get(port, "/").rfind("HTTP/1.1 200 OK\r\n", 0) == 0;
  }
  ASSERT_TRUE(served);
  const auto lines = std::ranges::count(StatusLines(port), '\n');
  const int writes = t.ConsoleWrites();
  EXPECT_GE(writes, 1);
  EXPECT_LE(writes, lines);
}

}  // namespace
