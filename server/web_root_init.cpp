/*
 * Works out the web root once at start-up, from the second positional or the executable's
 * directory.
 */
#include "platform/system.h"
#include "server/launch_options.h"
#include "server/web_root.h"

std::string DirectoryPart(const std::string& path) {
  // For "C:\app\z.exe" this gives "C:\app"; a separator at index 0, as in "/z", gives an empty
  // string.
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return ".";
  return path.substr(0, separator);
}

std::string ExeDirectory() { return DirectoryPart(platform::ExecutablePath()); }

void InitWebRoot(const LaunchOptions& options) {
  std::string directory = ExeDirectory();
  // An empty root would turn every request path into an absolute one.
  if (options.positionals.size() >= 2 && !options.positionals[1].empty()) {
    g_strWebRoot = options.positionals[1];
  } else {
    g_strWebRoot = std::move(directory.append("/dist"));
  }
}
