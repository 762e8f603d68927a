// SeededRandom: pinned to the PCG32 reference output so generated runs never change between builds.
#include "engine/random/seeded_random.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace quorvel {
namespace {

TEST(SeededRandom, MatchesThePcg32ReferenceOutput) {
    SeededRandom r(42, 54);
    const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t e : expected)
        EXPECT_EQ(r.NextUInt(), e);
}

TEST(SeededRandom, DerivedValuesArePinned) {
    SeededRandom ints(42, 54);
    std::vector<int> rolls;
    for (int i = 0; i < 6; ++i)
        rolls.push_back(ints.NextInt(0, 100));
    EXPECT_EQ(rolls, (std::vector<int>{83, 97, 24, 55, 55, 66}));

    SeededRandom daily(20240101, 7);
    rolls.clear();
    for (int i = 0; i < 4; ++i)
        rolls.push_back(daily.NextInt(-5, 6));
    EXPECT_EQ(rolls, (std::vector<int>{-3, 3, -5, -5}));

    SeededRandom doubles(42, 54);
    EXPECT_DOUBLE_EQ(doubles.NextDouble(), 0.6303102186438938);
    EXPECT_DOUBLE_EQ(doubles.NextDouble(), 0.72700805600686036);
    SeededRandom floats(42, 54);
    EXPECT_FLOAT_EQ(floats.NextFloat(), 0.630310237f);
}

TEST(SeededRandom, StreamsAndSeedsDiffer) {
    SeededRandom a(42, 54), b(42, 55), c(43, 54);
    const std::uint32_t first = a.NextUInt();
    EXPECT_NE(first, b.NextUInt());
    EXPECT_NE(first, c.NextUInt());
}

TEST(SeededRandom, BoundsHoldIncludingExtremesAndEmptyRanges) {
    SeededRandom r(7);
    SeededRandom untouched(7);
    EXPECT_EQ(r.NextInt(5, 5), 5);
    EXPECT_EQ(r.NextInt(5, 2), 5);
    EXPECT_EQ(r.NextBelow(0), 0u);
    EXPECT_EQ(r.NextUInt(), untouched.NextUInt());  // empty ranges draw nothing
    for (int i = 0; i < 2000; ++i) {
        const int v = r.NextInt(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        const int wide = r.NextInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        ASSERT_LT(wide, std::numeric_limits<int>::max());
        ASSERT_LT(r.NextBelow(3), 3u);
        const double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        const float f = r.NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST(SeededRandom, NextBelowRedrawsBelowTheReferenceThreshold) {
    // For n = 2^31 + 1 the threshold is 2^31 - 1, so about half of the raw draws are thrown away.
    // Which draws are skipped decides every later value of a run, so check it against the raw stream.
    const std::uint32_t n = 0x80000001u;
    SeededRandom bounded(1), raw(1);
    int redraws = 0;
    for (int i = 0; i < 200; ++i) {
        std::uint32_t r = raw.NextUInt();
        while (r < 0x7FFFFFFFu) {
            r = raw.NextUInt();
            ++redraws;
        }
        ASSERT_EQ(bounded.NextBelow(n), r % n) << i;
    }
    EXPECT_GT(redraws, 50);
}

}  // namespace
}  // namespace quorvel
