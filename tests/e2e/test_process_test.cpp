// The helper that starts the programs under test: it must never leave one
// running, nor start one with a damaged environment.
#include "platform/test_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(TestProcess, ChildIsStoppedWhenItsOwnerGoes) {
  int pid = -1;
  {
    // As when an assertion ends a test before it stops its program.
    const platform::test::Child child = platform::test::StartChild({"sleep", "60"}, {}, {});
    pid = child.pid;
    ASSERT_GT(pid, 0);
  }
  EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid)));
}

class TerminalChild : public testing::Test {
 protected:
  void TearDown() override { fs::remove(error_); }
  const fs::path error_ = fs::temp_directory_path() / ("zorvik-child-" + std::to_string(std::random_device{}()));
};

TEST_F(TerminalChild, EnvironmentEntryWithoutANameIsRefused) {
  for (const char* entry : {"NO_EQUALS_SIGN", "=value"}) {
    const platform::test::Child child = platform::test::StartChildOnTerminal({"true"}, {entry}, error_.string());
    EXPECT_EQ(child.pid, -1) << entry;
  }
}

TEST_F(TerminalChild, EnvironmentEntryIsAddedToTheRest) {
  platform::test::Child child = platform::test::StartChildOnTerminal(
      {"sh", "-c", "echo \"<$ZORVIK_PROBE:$HOME>\""}, {"ZORVIK_PROBE=set"}, error_.string());
  ASSERT_GT(child.pid, 0);
  std::string out;
  platform::test::ReadChildOutput(child, out, ">", 10000);
  const char* home = std::getenv("HOME");
  EXPECT_NE(out.find(std::string("<set:") + (home != nullptr ? home : "") + ">"), std::string::npos) << out;
}

}  // namespace
