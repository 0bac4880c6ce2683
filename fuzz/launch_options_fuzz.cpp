// Any argument list (each argument ended by a NUL byte or the input's end) is
// classified without failing: flags set, version and help end the parse,
// and every other argument without a leading hyphen is a positional.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "server/launch_options.h"

namespace {

std::vector<std::string> SplitAtNul(const std::string& bytes) {
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t nul = std::min(bytes.find('\0', start), bytes.size());
    args.push_back(bytes.substr(start, nul - start));
    start = nul + 1;
  }
  return args;
}

bool AnyIs(const std::vector<std::string>& args, std::initializer_list<std::string_view> spellings) {
  return std::any_of(args.begin(), args.end(), [&](const std::string& arg) {
    return std::find(spellings.begin(), spellings.end(), arg) != spellings.end();
  });
}

// atoi's reading; values past the int range are clamped.
int PortOf(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args = SplitAtNul(Bytes(data, size));
  std::vector<const char*> argv{"Zorvik"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);

  LaunchOptions options;
  const bool goOn = ParseLaunchOptions(argc, argv.data(), options);
  FUZZ_CHECK(goOn == !AnyIs(args, {"--version", "-v", "--help", "-h"}));
  if (!goOn) return 0;

  std::vector<std::string> positionals;
  std::copy_if(args.begin(), args.end(), std::back_inserter(positionals),
               [](const std::string& arg) { return !arg.starts_with('-'); });
  FUZZ_CHECK(options.positionals == positionals);
  FUZZ_CHECK(options.port == (positionals.empty() ? 0 : PortOf(positionals.front())));
  FUZZ_CHECK(options.openBrowser == !AnyIs(args, {"--no-browser", "-n"}));
  FUZZ_CHECK(options.lanMode == AnyIs(args, {"--lan"}));
  return 0;
}
