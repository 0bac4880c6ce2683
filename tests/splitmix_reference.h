#pragma once

#include <cstdint>
#include <string>

// Textbook SplitMix64, written out independently of the product's keystream so
// that a fault there cannot hide behind the same fault here.
inline std::uint64_t ReferenceSplitMix64Next(std::uint64_t& state) {
  state += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

inline std::string ReferenceKeystream(std::uint64_t state, std::size_t n) {
  std::string bytes;
  while (bytes.size() < n) {
    std::uint64_t z = ReferenceSplitMix64Next(state);
    for (int j = 0; j < 8 && bytes.size() < n; ++j, z >>= 8) bytes.push_back(static_cast<char>(z & 0xFF));
  }
  return bytes;
}
