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
#include <functional>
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

  // Keeps reading the terminal, so the program never waits on it, until
  // `done` holds or the start-up time has passed; whether `done` held.
  bool ReadUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMilliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
      platform::test::ReadChildOutput(child, screen, {}, 100);
      if (done()) return true;
    }
    return false;
  }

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
  int status = -1;
  t.ReadUntil([&] { return (status = platform::test::WaitChild(t.child, 10)) >= 0; });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(t.ConsoleWrites(), 1);
}

TEST(Console, StartupLinesReachTheConsoleInAtMostOneWriteEach) {
  if (g_target.emulator.empty()) GTEST_SKIP() << kWindowsOnly;
  const int port = FreePort();
  Traced t({"-n", std::to_string(port)});
  ASSERT_GT(t.child.pid, 0);
  // The server answers only after the status lines are out.
  ASSERT_TRUE(t.ReadUntil([&] { return Served(Get(port, "/")); }));
  const auto lines = std::ranges::count(StatusLines(port), '\n');
  const int writes = t.ConsoleWrites();
  EXPECT_GE(writes, 1);
  EXPECT_LE(writes, lines);
}

}  // namespace
