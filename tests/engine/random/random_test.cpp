// Random: seeding, the engine's range rules (int excludes max, float includes both ends).
#include "engine/random/random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

#include "engine/core/engine.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Checks the shared generator for repeatability and for the ranges it may return. Its state is
// global, so each test seeds it first, either directly or through an engine boot. The range tests
// draw many times and check every value against its bounds.
TEST(Random, InitStateMakesSequencesRepeatable) {
    Random::InitState(123);
    const int a = Random::Range(0, 1000);
    const float b = Random::value();
    Random::InitState(123);
    EXPECT_EQ(Random::Range(0, 1000), a);
    EXPECT_EQ(Random::value(), b);
    // Saved in the middle of a sequence, so restoring it must resume from there and not from the
    // seed.
    const Random::State saved = Random::state();
    const int next = Random::Range(0, 1000);
    Random::SetState(saved);
    EXPECT_EQ(Random::Range(0, 1000), next);
}

// A boot seeds the generator: a seeded boot draws the same, an unseeded one from the clock.
TEST(Random, EachBootSeedsItFromItsOptionsOrTheClock) {
    testing::TempFolder data;
    const auto drawsAfterBoot = [&data](std::optional<std::uint32_t> seed) {
        EngineOptions options;
        options.persistentDataPath = data.str();
        options.audio = false;
        options.randomSeed = seed;
        // Gives every call the same starting state, so a difference in the draws comes from the
        // boot alone.
        Random::InitState(1);  // whatever came before the boot
        Engine::Boot(std::move(options));
        std::vector<int> draws;
        // Eight draws from about a billion values make a chance match between two seeds
        // negligible.
        for (int i = 0; i < 8; ++i)
            draws.push_back(Random::Range(0, 1 << 30));
        // Must come before the next call, which boots the engine again.
        Engine::Shutdown();
        return draws;
    };
    EXPECT_EQ(drawsAfterBoot(42u), drawsAfterBoot(42u));
    EXPECT_NE(drawsAfterBoot(42u), drawsAfterBoot(43u));
    EXPECT_NE(drawsAfterBoot(std::nullopt), drawsAfterBoot(1u)) << "the clock, not what was there before";
}

TEST(Random, IntRangeBounds) {
    Random::InitState(9);
    const struct {
        // With min above max the range runs downward and still leaves out max: 5 to 2 gives 3, 4
        // or 5, and 7 to 6 gives only 7. Equal bounds return that value.
        int min, max, lo, hi;  // expected closed interval [lo, hi]
    } cases[] = {{0, 3, 0, 2}, {-2, 2, -2, 1}, {5, 5, 5, 5}, {5, 2, 3, 5}, {7, 6, 7, 7}, {0, 1, 0, 0}};
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
            ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
            seen.insert(v);
        }
        // Every value must turn up, not just stay in bounds; with at most four values, 500 draws
        // make a miss practically impossible.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo + 1)) << c.min << ".." << c.max;
    }
    for (int i = 0; i < 100; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so computing max - min in int
        // would overflow.
        EXPECT_LT(Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
                  std::numeric_limits<int>::max());
    }
}

TEST(Random, FloatRangeIncludesBothEndsAndValueStaysInUnitInterval) {
    Random::InitState(4);
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::Range(0.1f, 0.3f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.3f);
        // Reversed bounds are accepted and cover the same interval.
        const float r = Random::Range(2.0f, -2.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 2.0f);
        const float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
    }
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

}  // namespace
}  // namespace quorvel
