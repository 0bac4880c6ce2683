// Runs the end-to-end suite against the programs named on its command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/e2e/e2e_support.h"

using e2e::g_target;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--program") g_target.program = argv[i + 1];
    if (flag == "--dev-program") g_target.devProgram = argv[i + 1];
    if (flag == "--emulator") g_target.emulator = argv[i + 1];
    if (flag == "--dist") g_target.dist = argv[i + 1];
  }
  const bool listing = GTEST_FLAG_GET(list_tests);
  if (!listing && (g_target.program.empty() || g_target.devProgram.empty() || g_target.dist.empty())) {
    std::fprintf(stderr, "usage: %s --program P --dev-program P --dist DIR [--emulator E]\n", argv[0]);
    return 2;
  }
  return RUN_ALL_TESTS();
}
