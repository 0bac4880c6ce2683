#include <io.h>
#include <windows.h>

#include <vector>

#include "platform/file.h"
#include "platform/wide_path_win.h"

namespace platform {

namespace {

// Names such as CON, NUL or COM1 open devices wherever they stand; only a
// disk file is read.
bool IsDiskFile(std::FILE* file) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& utf8Path) {
  std::vector<wchar_t> wide;
  if (!Utf8ToWide(utf8Path, wide)) return nullptr;
  std::FILE* file = _wfopen(wide.data(), L"rb");
  if (file == nullptr) return nullptr;
  if (!IsDiskFile(file)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace platform
