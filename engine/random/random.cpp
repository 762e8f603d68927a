// Random: xorshift128 behind a mutex (cheap, and safe if a worker thread draws).
#include "engine/random/random.h"

#include <chrono>
#include <mutex>

namespace quorvel {

namespace {

Random::State Seeded(std::uint32_t seed) {
    // Spread the seed over the four words; xorshift128 must never be all zero, and this never is
    // because each step adds its index.
    std::uint32_t s[4];
    s[0] = seed;
    for (std::uint32_t i = 1; i < 4; ++i)
        s[i] = 1812433253u * (s[i - 1] ^ (s[i - 1] >> 30)) + i;
    return {s[0], s[1], s[2], s[3]};
}

struct Generator {
    std::mutex mutex;
    Random::State state;

    Generator() { state = Seeded(Random::TimeSeed()); }

    std::uint32_t Next() {
        std::uint32_t t = state.s0 ^ (state.s0 << 11);
        state.s0 = state.s1;
        state.s1 = state.s2;
        state.s2 = state.s3;
        state.s3 = state.s3 ^ (state.s3 >> 19) ^ t ^ (t >> 8);
        return state.s3;
    }

    // Unbiased value in [0, n), n > 0.
    std::uint32_t Below(std::uint32_t n) {
        const std::uint32_t threshold = (0u - n) % n;
        for (;;) {
            const std::uint32_t r = Next();
            if (r >= threshold) return r % n;
        }
    }
};

Generator& Global() {
    static Generator generator;
    return generator;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    Generator& g = Global();
    std::lock_guard lock(g.mutex);
    g.state = Seeded(seed);
}

std::uint32_t Random::TimeSeed() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
                     std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(now ^ (now >> 32));
}

Random::State Random::state() {
    Generator& g = Global();
    std::lock_guard lock(g.mutex);
    return g.state;
}

void Random::SetState(const State& state) {
    if (state.s0 == 0 && state.s1 == 0 && state.s2 == 0 && state.s3 == 0) return;  // would stick at zero
    Generator& g = Global();
    std::lock_guard lock(g.mutex);
    g.state = state;
}

int Random::Range(int min, int max) {
    if (min == max) return min;
    Generator& g = Global();
    std::lock_guard lock(g.mutex);
    if (min < max) {
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(static_cast<std::int64_t>(min) + g.Below(span));
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - max);
    return static_cast<int>(static_cast<std::int64_t>(min) - g.Below(span));
}

float Random::Range(float min, float max) {
    const float t = value();
    const float r = min + (max - min) * t;
    // Rounding may step just past an end; keep the promise of a closed range.
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return r < lo ? lo : (r > hi ? hi : r);
}

float Random::value() {
    Generator& g = Global();
    std::lock_guard lock(g.mutex);
    return static_cast<float>(g.Next() & 0x7FFFFFu) / 8388607.0f;
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

}  // namespace quorvel
