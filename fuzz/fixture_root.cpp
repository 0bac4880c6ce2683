/*
 * Builds the scratch tree described in the header, once, on the first call of FixtureRoot, and
 * removes it when static objects are destroyed at exit. ReadResolvedBelowRoot compares against
 * that same canonical root to decide whether a joined path lands inside it. Every path goes
 * through u8string, so the UTF-8 bytes of the paths pass unchanged on each platform.
 */
#include "fuzz/fixture_root.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "fuzz/check.h"
#include "platform/test_support.h"

namespace fs = std::filesystem;

namespace {

// Building the path from a u8string makes its bytes read as UTF-8 instead of in the native narrow
// encoding.
fs::path FromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string ToUtf8(const fs::path& p) {
  const std::u8string s = p.generic_u8string();
  return std::string(s.begin(), s.end());
}

void WriteFile(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  FUZZ_CHECK(out.good());
}

class Scratch {
 public:
  // The random number in the name makes it unlikely that runs started side by side share one
  // directory.
  Scratch() : dir_(fs::temp_directory_path() / ("zorvik-fuzz-" + std::to_string(std::random_device{}()))) {
    const fs::path www = dir_ / "www";
    fs::create_directories(www / "sub");
    fs::create_directories(www / "dir");
    WriteFile(www / "index.html", "<p>inside: index</p>");
    WriteFile(www / "a", "inside: a");
    WriteFile(www / "sub" / "page.html", "inside: sub/page");
    WriteFile(www / "empty", "");
    platform::test::MakeFifo(ToUtf8(www / "fifo"));
    WriteFile(dir_ / "secret.txt", kSecret);
    WriteFile(dir_ / "www-secret.txt", kSecret);
    // canonical resolves any links in the temporary path, so the root has the same form as the
    // resolved paths it is later compared with.
    root_ = ToUtf8(fs::canonical(www));
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const std::string& root() const { return root_; }

 private:
  fs::path dir_;
  std::string root_;
};

}  // namespace

const std::string& FixtureRoot() {
  // A function-local static is built on the first call, once even across threads, and its
  // destructor removes the tree at exit.
  static const Scratch scratch;
  return scratch.root();
}

std::optional<std::string> ReadResolvedBelowRoot(const std::string& joinedPath) {
  std::error_code ec;
  const std::string resolved = ToUtf8(fs::canonical(FromUtf8(joinedPath), ec));
  // The trailing "/" makes /tmp/x/www-secret.txt fail against the root /tmp/x/www even though its
  // text starts with the root; the root itself fails too.
  if (ec || !resolved.starts_with(FixtureRoot() + "/")) return std::nullopt;
  std::ifstream in(FromUtf8(resolved), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
