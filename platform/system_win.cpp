#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/system.h"
#include "platform/wide_path_win.h"

// Arguments such as * reach the program as typed: the run time expands no wildcards.
extern "C" {
int _dowildcard = 0;
}

namespace platform {

void UseUtf8Console() {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
}

std::string ExecutablePath() {
  // The last unit is never written, so the text is always terminated.
  wchar_t buffer[4096] = {};
  if (GetModuleFileNameW(nullptr, buffer, 4095) == 0) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, buffer, -1, nullptr, 0, nullptr, nullptr);
  if (n < 2) return {};
  // n counts the terminator, which lands on the string's own.
  std::string path(static_cast<std::size_t>(n) - 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, buffer, -1, path.data(), n, nullptr, nullptr);
  return path;
}

bool ExistsAsNonDirectory(const std::string& utf8Path) {
  std::vector<wchar_t> wide;
  if (!Utf8ToWide(utf8Path, wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.data());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void OpenInBrowser(const char* url) { ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOWNORMAL); }

void SleepMilliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

}  // namespace platform
