#pragma once

// UTF-8 to the UTF-16 that the Windows file functions take; shared by the
// Windows sources of this directory.

#include <windows.h>

#include <string>
#include <vector>

namespace platform {

// An explicit byte length, so no terminator is converted; the extra zeroed
// unit of the buffer ends the path. False for text the conversion refuses or
// whose length does not fit its int.
inline bool Utf8ToWide(const std::string& utf8, std::vector<wchar_t>& wide) {
  if (utf8.size() > 0x7FFFFFFF) return false;
  const int length = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (n <= 0) return false;
  wide.assign(static_cast<std::size_t>(n) + 1, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), n);
  return true;
}

}  // namespace platform
