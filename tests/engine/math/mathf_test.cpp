// Mathf rules that game code leans on: banker's rounding, clamped interpolation, angle wrapping.
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvel {
namespace {

// Fixes the numeric rules of Mathf through small tables and single calls, with most weight on the
// edges: exact halves, values no int can hold, empty ranges, negative input and angles beyond a
// full turn. Each test stands alone, so a rule can be changed along with its own rows.
TEST(Mathf, RoundToIntSendsHalvesToEven) {
    const struct {
        float in;
        // An exact half goes to the even neighbour: 62.5 down to 62, 87.5 up to 88. Rounding
        // halves away from zero would give 63 for the first.
        int out;
    } cases[] = {{62.5f, 62}, {87.5f, 88}, {2.5f, 2}, {3.5f, 4},   {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0},
                 {1.5f, 2},   {2.4f, 2},   {2.6f, 3}, {-2.6f, -3}, {0.0f, 0},   {-0.4f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
    }
}

TEST(Mathf, ToIntConversionsSaturateInsteadOfOverflowing) {
    // Far beyond the int range of about 2.1e9. A plain cast of such a float, or of NaN, is
    // undefined behaviour in C++, so the limits have to be applied before converting.
    const float big = 1e20f;
    EXPECT_EQ(Mathf::RoundToInt(big), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-big), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
}

TEST(Mathf, InverseLerpIsClampedAndZeroForEmptyRange) {
    const struct {
        // A reversed range works too: (2.5 - 10) / (0 - 10) = 0.75. With a equal to b the division
        // would be by zero, and the answer is 0 whatever v is.
        float a, b, v, out;
    } cases[] = {{0, 10, 5, 0.5f},     {0, 10, -5, 0}, {0, 10, 15, 1},
                 {10, 0, 2.5f, 0.75f}, {3, 3, 3, 0},   {3, 3, 9, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.v), c.out) << c.a << " " << c.b << " " << c.v;
}

TEST(Mathf, LerpClampsTButLerpUnclampedDoesNot) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1), 2);
    // 2 + (4 - 2) * 1.5 = 5, past the end value.
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2), 10);
}

TEST(Mathf, RepeatPingPongAndDeltaAngleWrap) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(7, 3), 1);
    // The result stays in the range from 0 up to the length, where fmod would give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2);
    // The value climbs to 2 and falls back, so 3 is one step down from the top. The cycle is 4
    // long, which makes 5 the same as 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1);
    // 10 - 350 = -340, and adding a full turn gives the short way, 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    // 540 is half a turn, which comes out as 180 and not -180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 540), 180);
    // 350 + 20 * 0.5 = 360: the result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
}

TEST(Mathf, SignClampMoveTowardsAndApproximately) {
    // Zero counts as positive, so Sign does not return 0 for it.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(15, 0, 10), 10);
    EXPECT_EQ(Mathf::Clamp(-3.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);  // never overshoots
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    // An empty list gives 0.
    EXPECT_EQ(Mathf::Max({}), 0.0f);
}

}  // namespace
}  // namespace quorvel
