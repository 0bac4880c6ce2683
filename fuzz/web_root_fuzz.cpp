// No request path reads anything but a file below the web root: content that
// comes back is that of the place the joined path resolves to, below the root.
#include "fuzz/check.h"
#include "fuzz/fixture_root.h"
#include "server/web_root.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_strWebRoot = FixtureRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Bytes(data, size);
  const WebRootFile file = ReadWebRootFile(path);
  FUZZ_CHECK(file.joinedPath == g_strWebRoot + path);
  if (file.content.empty()) return 0;
  FUZZ_CHECK(file.content.find(kSecret) == std::string::npos);
  FUZZ_CHECK(ReadResolvedBelowRoot(file.joinedPath) == file.content);
  return 0;
}
