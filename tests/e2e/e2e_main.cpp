// Runs the end-to-end suite against the programs named on its command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/e2e/e2e_support.h"

using e2e::g_target;

int main(int argc, char** argv) {
  // InitGoogleTest strips the gtest flags from argv first, so the loop sees only this suite's own
  // flags.
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (flag == "--memory-not-flat") {
      g_target.memoryFlat = false;
      continue;
    }
    if (flag == "--program") g_target.program = value;
    if (flag == "--dev-program") g_target.devProgram = value;
    if (flag == "--emulator") g_target.emulator = value;
    if (flag == "--dist") g_target.dist = value;
    // Every flag but --memory-not-flat takes the next argument as its value, so that argument is
    // skipped. An unrecognised flag also swallows one.
    ++i;
  }
  // Listing tests needs no programs, so the required-flag check is skipped then.
  const bool listing = GTEST_FLAG_GET(list_tests);
  if (!listing && (g_target.program.empty() || g_target.devProgram.empty() || g_target.dist.empty())) {
    std::fprintf(stderr, "usage: %s --program P --dev-program P --dist DIR [--emulator E] [--memory-not-flat]\n", argv[0]);
    return 2;
  }
  return RUN_ALL_TESTS();
}
