// A small hand-made asset table covering the rows the lookup must get right.
#include "webres/web_res_data.h"

#include <array>

namespace vesk {

namespace {
// Fills 64 bytes with (i * 37 + 11) mod 256; for example, byte 1 is 48 and byte 7 is 14.
constexpr std::array<unsigned char, 64> MakePool() {
  std::array<unsigned char, 64> pool{};
  for (std::size_t i = 0; i < pool.size(); ++i) pool[i] = static_cast<unsigned char>(i * 37 + 11);
  return pool;
}
constexpr std::array<unsigned char, 64> kPool = MakePool();
}  // namespace

extern const std::uint32_t g_webResCount = 9;
// Rows cover the largest key index, an empty asset, two non-servable rows (servable 0 and 2), a
// duplicated path whose first row is not servable, and an empty path. Offsets run back to back and
// end at 55 + 9 = 64.
extern const WebResEntry g_webResIndex[] = {
    {"/a.txt", 0, 17, 0, 1},
    {"/max-key", 17, 20, 4294967295u, 1},
    {"/empty", 37, 0, 5, 1},
    {"/hidden0", 37, 5, 6, 0},
    {"/hidden2", 42, 5, 6, 2},
    {"/dup", 47, 3, 7, 0},
    {"/dup", 50, 3, 8, 1},
    {"", 53, 2, 9, 1},
    {"/index.html", 55, 9, 10, 1},
};
extern const unsigned char g_webResPool[64] = {
#define P(i) kPool[i], kPool[i + 1], kPool[i + 2], kPool[i + 3]
    P(0),  P(4),  P(8),  P(12), P(16), P(20), P(24), P(28),
    P(32), P(36), P(40), P(44), P(48), P(52), P(56), P(60),
#undef P
};
extern const std::size_t g_webResPoolSize = 64;

}  // namespace vesk
