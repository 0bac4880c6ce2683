#pragma once

// Readable names for the cases of a parameterised test, so that CTest lists
// them by what they try instead of by a dump of their bytes.

#include <cstddef>
#include <string>
#include <vector>

// The case's index (which keeps names unique), then the letters and digits of
// `words`, every other run of bytes standing as one "_"; at most 48 characters.
inline std::string CaseName(std::size_t index, const std::vector<std::string>& words) {
  constexpr std::size_t kLongest = 48;
  std::string name = std::to_string(index);
  for (const std::string& word : words) {
    bool gap = true;
    for (const char c : word) {
      const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      if (!letterOrDigit) {
        gap = true;
        continue;
      }
      if (name.size() + (gap ? 2 : 1) > kLongest) return name;
      if (gap) name += '_';
      name += c;
      gap = false;
    }
  }
  return name;
}
