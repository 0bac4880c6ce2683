/*
 * Checks vesk::ApplyKeystream, which XORs bytes with a SplitMix64 stream, against published
 * outputs and the reference model, then checks how AssetKeystreamSeed builds a seed from a key
 * index.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/splitmix_reference.h"
#include "webres/asset_keystream.h"

namespace {

// Takes the string by value and passes one pointer as both input and output, so the in-place case
// is exercised while the caller's string stays unchanged.
std::string Apply(std::uint64_t seed, std::string bytes) {
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  vesk::ApplyKeystream(seed, p, p, bytes.size());
  return bytes;
}

std::uint64_t LittleEndianWord(const std::string& bytes, std::size_t word) {
  std::uint64_t v = 0;
  // The loop shifts from byte 7 down to byte 0, so byte 0 is the lowest: the bytes 01 00 00 00 00
  // 00 00 00 give 1.
  for (int j = 7; j >= 0; --j) v = (v << 8) | static_cast<unsigned char>(bytes[word * 8 + j]);
  return v;
}

// Published SplitMix64 outputs (Vigna's splitmix64.c) for two starting states.
struct KnownAnswer {
  std::uint64_t state;
  std::vector<std::uint64_t> outputs;
};
const KnownAnswer kKnownAnswers[] = {
    {1234567, {6457827717110365317ull, 3203168211198807973ull, 9817491932198370423ull,
               4593380528125082431ull, 16408922859458223821ull}},
    {0, {0xE220A8397B1DCDAFull, 0x6E789E6AA1B965F4ull, 0x06C45D188009454Full}},
};

TEST(Keystream, ZeroBytesYieldTheLittleEndianPublishedOutputs) {
  for (const KnownAnswer& ka : kKnownAnswers) {
    // XOR with zero bytes leaves the keystream itself, eight bytes for each published word.
    const std::string ks = Apply(ka.state, std::string(ka.outputs.size() * 8, '\0'));
    for (std::size_t i = 0; i < ka.outputs.size(); ++i) {
      EXPECT_EQ(LittleEndianWord(ks, i), ka.outputs[i]) << "state " << ka.state << " word " << i;
    }
  }
}

TEST(Keystream, ReferenceModelAgreesWithPublishedOutputs) {
  for (const KnownAnswer& ka : kKnownAnswers) {
    std::uint64_t s = ka.state;
    for (std::uint64_t want : ka.outputs) EXPECT_EQ(ReferenceSplitMix64Next(s), want);
  }
}

// Every length through the unrolled rounds, the word loop and partial tails.
TEST(Keystream, EveryLengthMatchesTheReferenceAndUsesLowBytesInTheTail) {
  const std::uint64_t seed = 1234567;
  // One 80-byte reference stream covers every length, and a length n must match its first n bytes,
  // so a short tail has to take the leading bytes of its word.
  const std::string full = ReferenceKeystream(seed, 80);
  for (std::size_t n = 0; n <= 80; ++n) {
    std::string plain(n, '\0');
    for (std::size_t i = 0; i < n; ++i) plain[i] = static_cast<char>(i * 37 + 11);
    const std::string scrambled = Apply(seed, plain);
    ASSERT_EQ(scrambled.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(static_cast<unsigned char>(scrambled[i]),
                static_cast<unsigned char>(plain[i] ^ full[i]))
          << "length " << n << " byte " << i;
    }
    // XOR is its own inverse, so a second pass with the same seed must restore the input.
    EXPECT_EQ(Apply(seed, scrambled), plain) << "length " << n;
  }
}

TEST(Keystream, SeparateInputAndOutputBuffersGiveTheSameBytes) {
  const std::string plain(45, 'x');
  std::string out(plain.size(), '\0');
  // 45 bytes are five whole words and a 5-byte tail.
  vesk::ApplyKeystream(99, reinterpret_cast<const unsigned char*>(plain.data()),
                       reinterpret_cast<unsigned char*>(out.data()), plain.size());
  EXPECT_EQ(out, Apply(99, plain));
}

TEST(Keystream, SeedWidensTheKeyIndexBeforeAddingOne) {
  // 2^32 * 0x9E3779B97F4A7C15 modulo 2^64: the low word of the multiplier moved up.
  EXPECT_EQ(vesk::AssetKeystreamSeed(4294967295u), 0x7F4A7C1500000000ull ^ vesk::kAssetScrambleValue);
  EXPECT_EQ(vesk::AssetKeystreamSeed(0), 0x9E3779B97F4A7C15ull ^ vesk::kAssetScrambleValue);
  // Were the index incremented in 32 bits, 4294967295 + 1 would wrap to 0 and the seed would
  // collapse to the scramble value alone.
  EXPECT_NE(vesk::AssetKeystreamSeed(4294967295u), vesk::kAssetScrambleValue);
}

}  // namespace
