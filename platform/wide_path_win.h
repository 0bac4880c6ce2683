#pragma once

// Between UTF-8 and the UTF-16 that the Windows functions take and give;
// shared by the Windows sources of this directory.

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

// A terminated UTF-16 text in UTF-8; empty when it is empty or cannot be converted.
inline std::string WideToUtf8(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n < 2) return {};
  // n counts the terminator, which lands on the string's own.
  std::string utf8(static_cast<std::size_t>(n) - 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace platform
