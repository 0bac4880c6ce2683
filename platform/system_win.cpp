#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <vector>

#include "platform/system.h"
#include "platform/wide_path_win.h"

// Arguments such as * reach the program as typed: the run time expands no wildcards.
extern "C" {
int _dowildcard = 0;

// msvcrt's own splitting of the command line, in UTF-16; its C run time
// startup record holds only the new-handler mode.
struct CrtStartupInfo {
  int newmode;
};
int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expandWildcards, CrtStartupInfo* info);
}

namespace platform {

namespace {

// More than all the program prints before its first flush.
constexpr std::size_t kStdoutBuffer = 16384;

}  // namespace

// mingw's printf hands stdout one byte at a time, and msvcrt leaves a
// console's stdout unbuffered: a console that decodes each write on its own
// would then show every character past ASCII as junk.
void UseUtf8Console() {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  std::setvbuf(stdout, nullptr, _IOFBF, kStdoutBuffer);
}

// The narrow argv is in the ANSI code page, which cannot hold every path.
void UseUtf8Arguments(int& argc, char**& argv) {
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  CrtStartupInfo info{0};
  if (__wgetmainargs(&count, &wide, &environment, 0, &info) != 0 || wide == nullptr) return;
  for (int i = 0; i < count; ++i) texts.push_back(WideToUtf8(wide[i]));
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  argc = count;
  argv = pointers.data();
}

std::string ExecutablePath() {
  // The last unit is never written, so the text is always terminated.
  wchar_t buffer[4096] = {};
  if (GetModuleFileNameW(nullptr, buffer, 4095) == 0) return {};
  return WideToUtf8(buffer);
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
