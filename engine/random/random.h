// Random: the engine's global generator (xorshift128), seeded at every engine boot (from the boot's seed
// when it has one, else from the time) or by InitState. For reproducible game content use SeededRandom.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

namespace quorvel {

class Random {
  public:
    struct State {
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        bool operator==(const State&) const = default;
    };

    static void InitState(std::uint32_t seed);
    // A seed taken from the clocks, different from run to run.
    static std::uint32_t TimeSeed();
    static State state();
    static void SetState(const State& state);

    // [min, max) for min < max; (max, min] for max < min; min when they are equal.
    static int Range(int min, int max);
    // [min, max], both ends included (either order).
    static float Range(float min, float max);
    // [0, 1], both ends included.
    static float value();
    // A point inside or on the unit circle.
    static Vector2 insideUnitCircle();
};

}  // namespace quorvel
