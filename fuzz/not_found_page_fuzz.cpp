// The 404 page shows any path as text: the bytes between the fixed frame
// hold no markup character and unescape to exactly the path.
#include <array>
#include <optional>
#include <string_view>

#include "fuzz/check.h"
#include "server/not_found_page.h"

namespace {

struct Frame {
  std::string before, after;
};

// The fixed pieces around the path, told apart by two pages whose safe paths differ.
Frame FrameOfPage() {
  const std::string a = BuildNotFoundPage("a");
  const std::string b = BuildNotFoundPage("b");
  FUZZ_CHECK(a.size() == b.size());
  std::size_t at = 0;
  while (at < a.size() && a[at] == b[at]) ++at;
  FUZZ_CHECK(at < a.size());
  return {a.substr(0, at), a.substr(at + 1)};
}

constexpr std::array<std::pair<std::string_view, char>, 5> kReferences{
    {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}}};

// Nothing when an ampersand starts no reference of the five.
std::optional<std::string> Unescape(std::string_view shown) {
  std::string text;
  while (!shown.empty()) {
    if (shown.front() != '&') {
      text.push_back(shown.front());
      shown.remove_prefix(1);
      continue;
    }
    bool matched = false;
    for (const auto& [reference, byte] : kReferences) {
      if (shown.starts_with(reference)) {
        text.push_back(byte);
        shown.remove_prefix(reference.size());
        matched = true;
        break;
      }
    }
    if (!matched) return std::nullopt;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Frame frame = FrameOfPage();
  const std::string path = Bytes(data, size);
  const std::string page = BuildNotFoundPage(path);
  FUZZ_CHECK(page.size() >= frame.before.size() + frame.after.size());
  FUZZ_CHECK(page.starts_with(frame.before) && page.ends_with(frame.after));
  const std::string_view shown =
      std::string_view(page).substr(frame.before.size(), page.size() - frame.before.size() - frame.after.size());
  FUZZ_CHECK(shown.find_first_of("<>\"'") == std::string_view::npos);
  FUZZ_CHECK(Unescape(shown) == path);
  return 0;
}
