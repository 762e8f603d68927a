// SeededRandom: the reproducible generator behind generated content (runs, the daily run). Same seed and
// stream give the same numbers on every platform and library, so only integer arithmetic is used and no
// standard-library distribution is involved.
//
// Generator: PCG32, XSH-RR output on a 64-bit LCG.
//   step:    state = state * 6364136223846793005 + inc
//   output:  from the old state s: xorshifted = uint32(((s >> 18) ^ s) >> 27), rot = s >> 59,
//            result = rotr32(xorshifted, rot)
//   seeding: state = 0; inc = (stream << 1) | 1; step; state += seed; step
// Derived values:
//   NextBelow(n)    threshold = (2^32 - n) % n; draw r until r >= threshold; return r % n   (0 for n == 0)
//   NextInt(lo, hi) lo + NextBelow(hi - lo) for lo < hi, else lo (no draw)
//   NextDouble()    a, b = two consecutive NextUInt; ((a >> 5) * 67108864.0 + (b >> 6)) / 9007199254740992.0
//   NextFloat()     float(NextDouble()), drawn again while that rounds to 1.0f
#pragma once

#include <cstdint>

namespace quorvel {

class SeededRandom {
  public:
    explicit SeededRandom(std::uint64_t seed, std::uint64_t stream = 54);

    std::uint32_t NextUInt();
    // Unbiased value in [0, n); 0 (without drawing) for n == 0.
    std::uint32_t NextBelow(std::uint32_t n);
    // [min, max); min (without drawing) when max <= min.
    int NextInt(int min, int max);
    // [0, 1) with 53 random bits.
    double NextDouble();
    // [0, 1).
    float NextFloat();

  private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace quorvel
