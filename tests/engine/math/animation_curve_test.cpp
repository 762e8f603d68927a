// AnimationCurve: evaluation between and beyond keys, and key insertion order.
#include "engine/math/animation_curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvel {
namespace {

// Evaluates curves made by the factory functions or from explicit keys, inside and outside their
// time range, then edits one key by key. AddKey and MoveKey answer with an index into the
// time-ordered keys, or -1 when the edit is refused because another key has that time.
TEST(AnimationCurve, LinearIsStraightAndClampsOutsideTheKeys) {
    const AnimationCurve c = AnimationCurve::Linear(1, 10, 3, 30);
    // The slope is (30 - 10) / (3 - 1) = 10, so time 1.5 gives 10 + 0.5 * 10 = 15. Times -5 and
    // 100 take the value of the nearest end key.
    const struct {
        float t, v;
    } cases[] = {{1, 10}, {1.5f, 15}, {2, 20}, {2.9f, 29}, {3, 30}, {-5, 10}, {100, 30}};
    for (const auto& k : cases)
        EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-4f) << k.t;
    EXPECT_EQ(c.length(), 2);
}

TEST(AnimationCurve, EaseInOutIsFlatAtTheEndsAndSymmetric) {
    const AnimationCurve c = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    EXPECT_LT(c.Evaluate(0.1f), 0.1f);
    EXPECT_NEAR(c.Evaluate(0.25f) + c.Evaluate(0.75f), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 5, 7).Evaluate(2.5f), 7);
}

TEST(AnimationCurve, DegenerateCurvesAnswerSafely) {
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe(2, 5)}).Evaluate(-1), 5.0f);
    // Both keys would sit at time 1, so only one is kept.
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 9).length(), 1);
    const float inf = std::numeric_limits<float>::infinity();
    // Infinite tangents make a step: the value stays at 1 until the next key is reached.
    const AnimationCurve step({Keyframe(0, 1, 0, inf), Keyframe(1, 2, inf, 0)});
    EXPECT_EQ(step.Evaluate(0.9f), 1.0f);
    EXPECT_EQ(AnimationCurve::Linear(0, 0, 1, 1).Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndRejectsDuplicates) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(2, 20), 0);
    // Time 0 goes in front of the key at 2, so the new index is 0 again.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.AddKey(1, 99), -1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c[0].time, 0);
    EXPECT_EQ(c[2].time, 2);
    // (20 - 0) / (2 - 0) = 10, from the keys at 0 and 2.
    EXPECT_FLOAT_EQ(c[1].inTangent, 10);          // slope between its neighbours
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 0)), -1);  // would clash with the key at 2
    EXPECT_EQ(c[0].time, 0);
    c.RemoveKey(1);
    EXPECT_EQ(c.length(), 2);
    // The key with a NaN time cannot be ordered and is dropped; the other two are sorted, which
    // puts time 4 first.
    c.SetKeys({Keyframe(5, 1), Keyframe(std::numeric_limits<float>::quiet_NaN(), 3), Keyframe(4, 0)});
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c[0].time, 4);
}

}  // namespace
}  // namespace quorvel
