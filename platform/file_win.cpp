#include <io.h>
#include <windows.h>

#include <vector>

#include "platform/file.h"

namespace platform {

namespace {

// An explicit byte length, so no terminator is converted; the extra zeroed
// unit of the buffer ends the path.
bool ToWide(const std::string& utf8, std::vector<wchar_t>& wide) {
  const int length = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (n <= 0) return false;
  wide.assign(static_cast<std::size_t>(n) + 1, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), n);
  return true;
}

// Names such as CON, NUL or COM1 open devices wherever they stand; only a
// disk file is read.
bool IsDiskFile(std::FILE* file) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& utf8Path) {
  std::vector<wchar_t> wide;
  if (utf8Path.size() > 0x7FFFFFFF || !ToWide(utf8Path, wide)) return nullptr;
  std::FILE* file = _wfopen(wide.data(), L"rb");
  if (file == nullptr) return nullptr;
  if (!IsDiskFile(file)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace platform
