#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vesk {

// The one value the asset build step and the lookup must agree on: a pool
// scrambled with one value reads back only with the same value.
inline constexpr std::uint64_t kAssetScrambleValue = 0xC3A5C85C97CB3127ull;

inline constexpr std::uint64_t kSplitMixGamma = 0x9E3779B97F4A7C15ull;

static_assert(std::endian::native == std::endian::little,
              "keystream words are applied to memory least significant byte first");

constexpr std::uint64_t SplitMixMix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

inline std::uint64_t LoadWord(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline void StoreWord(unsigned char* p, std::uint64_t w) { std::memcpy(p, &w, sizeof w); }

// The key index is widened before the +1 so that 4294967295 seeds with 2^32, not 0.
constexpr std::uint64_t AssetKeystreamSeed(std::uint32_t keyIndex) {
  return ((std::uint64_t{keyIndex} + 1) * kSplitMixGamma) ^ kAssetScrambleValue;
}

// out[i] = in[i] XOR keystream byte i, the keystream being the little-endian
// bytes of successive SplitMix64 outputs from `seed`. Scrambling and
// unscrambling are this one operation; in and out may be the same buffer.
inline void ApplyKeystream(std::uint64_t seed, const unsigned char* in, unsigned char* out,
                           std::size_t n) {
  std::size_t p = 0;
  // Word i depends only on seed + (i + 1) * gamma, so four independent words
  // per round keep the multipliers busy instead of waiting on one chain.
  for (; n - p >= 32; p += 32) {
    StoreWord(out + p, LoadWord(in + p) ^ SplitMixMix(seed + 1 * kSplitMixGamma));
    StoreWord(out + p + 8, LoadWord(in + p + 8) ^ SplitMixMix(seed + 2 * kSplitMixGamma));
    StoreWord(out + p + 16, LoadWord(in + p + 16) ^ SplitMixMix(seed + 3 * kSplitMixGamma));
    StoreWord(out + p + 24, LoadWord(in + p + 24) ^ SplitMixMix(seed + 4 * kSplitMixGamma));
    seed += 4 * kSplitMixGamma;
  }
  for (; n - p >= 8; p += 8) {
    seed += kSplitMixGamma;
    StoreWord(out + p, LoadWord(in + p) ^ SplitMixMix(seed));
  }
  if (p < n) {
    seed += kSplitMixGamma;
    const std::uint64_t z = SplitMixMix(seed);
    for (std::size_t j = 0; p + j < n; ++j) {
      out[p + j] = static_cast<unsigned char>(in[p + j] ^ (z >> (8 * j)));
    }
  }
}

}  // namespace vesk
