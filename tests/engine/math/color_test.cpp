// Color: named colours, clamped Lerp and the byte conversion.
#include "engine/math/color.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvel {
namespace {

// Compares Color and Color32 with literal values: named colours, interpolation with and without
// clamping, and conversion between float channels and bytes.
TEST(Color, NamedColoursMatchTheEngine) {
    EXPECT_EQ(Color::yellow(), Color(1, 0.92156863f, 0.015686275f, 1));
    EXPECT_EQ(Color::magenta(), Color(1, 0, 1, 1));
    EXPECT_EQ(Color::grey(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::clear(), Color(0, 0, 0, 0));
    EXPECT_NE(Color::black(), Color::clear());
}

TEST(Color, LerpClampsT) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    // Each colour channel is 0 + (1 - 0) * -1 = -1, while alpha is 1 at both ends and stays 1.
    EXPECT_EQ(Color::LerpUnclamped(Color::black(), Color::white(), -1), Color(-1, -1, -1, 1));
}

TEST(Color, Color32ConversionsRoundTripAndClamp) {
    const Color32 c(255, 128, 0, 64);
    EXPECT_EQ(Color32(Color(c)), c);
    EXPECT_EQ(Color32(Color::yellow()), Color32(255, 235, 4, 255));
    // 2 and -1 clamp to 255 and 0, 0.5 * 255 = 127.5 rounds up to 128, and NaN becomes 0.
    EXPECT_EQ(Color32(Color(2, -1, 0.5f, std::numeric_limits<float>::quiet_NaN())), Color32(255, 0, 128, 0));
    EXPECT_FLOAT_EQ(Color(Color32(0, 0, 0, 255)).a, 1.0f);
}

}  // namespace
}  // namespace quorvel
