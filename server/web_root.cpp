#include "server/web_root.h"

#include <cstdio>

#include "platform/file.h"

std::string g_strWebRoot = ".";

namespace {

bool IsRefusedByte(unsigned char c) { return c == '\\' || c == ':' || c < 0x20; }

// Decided on the request path alone, before the file system is touched: no
// way out of the web root ("..", drive letters, backslashes, streams after a
// colon) and no name that the platform would quietly rewrite (a trailing dot).
bool IsServablePath(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  for (unsigned char c : path) {
    if (IsRefusedByte(c)) return false;
  }
  std::size_t start = 1;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end == start || path[end - 1] == '.') return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

std::string Join(const std::string& root, const std::string& path) {
  std::string joined;
  joined.reserve(root.size() + path.size());
  joined += root;
  joined += path;
  return joined;
}

}  // namespace

std::string ReadWholeFile(std::FILE* file) {
  // One buffer for every read of the run; the server has a single thread.
  static char buffer[65536];
  std::string content;
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) != 0;) content.append(buffer, n);
  // A file cut short by a read error would go out complete-looking, with a
  // matching length; nothing at all is the honest answer.
  if (std::ferror(file)) return {};
  return content;
}

WebRootFile ReadWebRootFile(const std::string& requestPath) {
  WebRootFile result{Join(g_strWebRoot, requestPath), {}};
  if (!IsServablePath(requestPath)) return result;
  std::FILE* file = platform::OpenRegularFile(result.joinedPath);
  if (file == nullptr) return result;
  result.content = ReadWholeFile(file);
  std::fclose(file);
  return result;
}
