// SeededRandom: PCG32 and the bounded / floating forms built on it (formulas in the header).
#include "engine/random/seeded_random.h"

namespace quorvel {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
}

SeededRandom::SeededRandom(std::uint64_t seed, std::uint64_t stream) {
    state_ = 0;
    // The increment must be odd for the generator to run through all 2^64 states; stream 54 gives
    // 109.
    inc_ = (stream << 1u) | 1u;
    NextUInt();
    state_ += seed;
    NextUInt();
}

std::uint32_t SeededRandom::NextUInt() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns the left shift into 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

std::uint32_t SeededRandom::NextBelow(std::uint32_t n) {
    if (n == 0) return 0;
    // Equals 2^32 mod n. For n = 10 it is 6: draws 0 to 5 are rejected, leaving a multiple of 10
    // values.
    const std::uint32_t threshold = (0u - n) % n;
    for (;;) {
        const std::uint32_t r = NextUInt();
        if (r >= threshold) return r % n;
    }
}

int SeededRandom::NextInt(int min, int max) {
    if (max <= min) return min;
    // Subtracting in 64 bits avoids int overflow; even the full int range gives 4294967295, which
    // fits.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + NextBelow(span));
}

double SeededRandom::NextDouble() {
    // Separate statements fix which draw is the high part.
    const std::uint32_t a = NextUInt();
    const std::uint32_t b = NextUInt();
    return ((a >> 5) * 67108864.0 + (b >> 6)) / 9007199254740992.0;
}

float SeededRandom::NextFloat() {
    for (;;) {
        const auto f = static_cast<float>(NextDouble());
        if (f < 1.0f) return f;
    }
}

}  // namespace quorvel
