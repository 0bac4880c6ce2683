/*
 * Drives ParseLaunchOptions with argument lists and captures what it prints to stdout. One table
 * checks runs that go on, with the record's positionals, port, browser and LAN flags and no
 * output. The other table checks runs that end at once after printing the version or usage text.
 */
#include "server/launch_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/case_names.h"
#include "tests/console_texts.h"

namespace {

struct Parsed {
  bool goOn;
  LaunchOptions options;
  std::string printed;
};

// Prepends a program name as argv[0] and ends argv with a null pointer, as a real main receives
// them.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "Zorvik.exe");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  Parsed result{};
  // Flushing before capturing keeps earlier buffered output out of the capture, and flushing after
  // makes sure everything the parser printed reaches it.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  // In both tables goOn is false exactly when a version or usage text was asked for.
  result.goOn = ParseLaunchOptions(static_cast<int>(args.size()), argv.data(), result.options);
  std::fflush(stdout);
  result.printed = testing::internal::GetCapturedStdout();
  return result;
}


struct OptionsCase {
  std::vector<std::string> args;
  std::vector<std::string> positionals;
  // The value read from the first positional, or 0 when there is none.
  int port;
  bool openBrowser;
  bool lanMode;
};

class LaunchOptionsTable : public testing::TestWithParam<OptionsCase> {};

TEST_P(LaunchOptionsTable, FillsTheRecordSilently) {
  const OptionsCase& c = GetParam();
  const Parsed p = Parse(c.args);
  EXPECT_TRUE(p.goOn);
  EXPECT_EQ(p.printed, "");
  EXPECT_EQ(p.options.positionals, c.positionals);
  EXPECT_EQ(p.options.port, c.port);
  EXPECT_EQ(p.options.openBrowser, c.openBrowser);
  EXPECT_EQ(p.options.lanMode, c.lanMode);
}

// Unknown options are dropped whatever their length, while a 100-character plain argument is kept
// whole as a positional.
const std::string kHundredDashed = "-" + std::string(99, 'x');
const std::string kHundredPlain = std::string(100, 'p');

// Every hyphen-led argument that is no option, '-' and '--' included, is dropped rather than kept
// as a positional. ' -1' starts with a space instead of a hyphen, so it is a positional and gives
// the port -1. The port is not range-checked here: 70000 stays 70000.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchOptionsTable,
    testing::Values(
        OptionsCase{{}, {}, 0, true, false},
        OptionsCase{{"8080"}, {"8080"}, 8080, true, false},
        OptionsCase{{"8080", "ui", "x", "y"}, {"8080", "ui", "x", "y"}, 8080, true, false},
        OptionsCase{{"--lan", "-n", "8080", "--no-browser"}, {"8080"}, 8080, false, true},
        OptionsCase{{"--no-browser"}, {}, 0, false, false},
        // Hyphen arguments that are no option, one by one and together.
        OptionsCase{{"-", "--", "-l", "-x", "--LAN", "--port=80", "-nv", "--no-browser=1", "---lan"}, {}, 0, true,
                    false},
        OptionsCase{{"--lan=1", "--no-browse", "--versions", "--Help", "-N", "-1", kHundredDashed}, {}, 0, true,
                    false},
        OptionsCase{{"--", "9000"}, {"9000"}, 9000, true, false},
        OptionsCase{{""}, {""}, 0, true, false},
        OptionsCase{{"/?"}, {"/?"}, 0, true, false},
        OptionsCase{{"/h", "web"}, {"/h", "web"}, 0, true, false},
        OptionsCase{{kHundredPlain}, {kHundredPlain}, 0, true, false},
        // The port text as atoi reads it.
        OptionsCase{{"08080"}, {"08080"}, 8080, true, false},
        OptionsCase{{"8080abc"}, {"8080abc"}, 8080, true, false},
        OptionsCase{{"+80"}, {"+80"}, 80, true, false},
        OptionsCase{{"abc"}, {"abc"}, 0, true, false},
        OptionsCase{{"0x50"}, {"0x50"}, 0, true, false},
        OptionsCase{{"70000"}, {"70000"}, 70000, true, false},
        OptionsCase{{" -1"}, {" -1"}, -1, true, false},
        OptionsCase{{"\t\n 42"}, {"\t\n 42"}, 42, true, false},
        // Past the int range the value saturates.
        OptionsCase{{"99999999999"}, {"99999999999"}, 2147483647, true, false},
        OptionsCase{{" -99999999999"}, {" -99999999999"}, -2147483647 - 1, true, false},
        // A repeated flag changes nothing; only the first positional is the port.
        OptionsCase{{"-n", "-n", "--lan", "--lan", "x", "80"}, {"x", "80"}, 0, false, true}),
    [](const testing::TestParamInfo<OptionsCase>& item) { return CaseName(item.index, item.param.args); });

struct EarlyEndCase {
  std::vector<std::string> args;
  std::string printed;
};

class EarlyEndTable : public testing::TestWithParam<EarlyEndCase> {};

// Only the first --version/-v or --help/-h in argument order counts. Positionals and unknown
// options before it are passed over and nothing after it is printed, so '--version --help' prints
// only the version line.
TEST_P(EarlyEndTable, PrintsOnlyTheFirstTextAskedFor) {
  const Parsed p = Parse(GetParam().args);
  EXPECT_FALSE(p.goOn);
  EXPECT_EQ(p.printed, GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Arguments, EarlyEndTable,
                         testing::Values(EarlyEndCase{{"--version"}, kVersionLine},
                                         EarlyEndCase{{"-v"}, kVersionLine},
                                         EarlyEndCase{{"--version", "8080"}, kVersionLine},
                                         EarlyEndCase{{"8080", "--version"}, kVersionLine},
                                         EarlyEndCase{{"--help"}, kUsage}, EarlyEndCase{{"-h"}, kUsage},
                                         EarlyEndCase{{"--help", "--version"}, kUsage},
                                         EarlyEndCase{{"--version", "--help"}, kVersionLine},
                                         EarlyEndCase{{"-x", "--lan", "web", "-h"}, kUsage}),
                         [](const testing::TestParamInfo<EarlyEndCase>& item) {
                           return CaseName(item.index, item.param.args);
                         });

}  // namespace
