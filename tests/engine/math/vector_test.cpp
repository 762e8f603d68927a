// Vector2 / Vector3: tolerant equality, axis conventions, and the clamped movement helpers.
#include "engine/math/vector.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Feeds the vector types fixed inputs whose answers can be worked out by hand. EXPECT_EQ on
// vectors goes through their own tolerant equality, so those checks accept slight rounding, while
// scalar results use EXPECT_FLOAT_EQ. The tests share no state and can run in any order.
TEST(Vector3, EqualityToleratesTinyDifferences) {
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
    // A gap of about 1e-4 must count as different while the 1e-6 above must not, so the tolerance
    // lies between the two.
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0001f));
    EXPECT_EQ(Vector2(1, 2), Vector2(1.000001f, 2));
}

TEST(Vector3, AxesAreLeftHandedWithForwardAlongZ) {
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::back(), Vector3(0, 0, -1));
    EXPECT_EQ(-Vector3::left(), Vector3::right());
    EXPECT_FLOAT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12);
}

TEST(Vector3, NormalizedMagnitudeAndDistance) {
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).magnitude(), 5);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).sqrMagnitude(), 25);
    EXPECT_EQ(Vector3(0, 0, 5).normalized(), Vector3::forward());
    EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());  // no division blow-up
    EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5);
    EXPECT_FLOAT_EQ(Vector2(6, 8).normalized().magnitude(), 1);
}

TEST(Vector3, LerpClampsAndMoveTowardsStopsAtTarget) {
    const Vector3 a(0, 0, 0), b(10, 0, 0);
    // A factor of 2 is clamped to 1 and lands on b; the unclamped form below carries on to 20.
    EXPECT_EQ(Vector3::Lerp(a, b, 2), b);
    EXPECT_EQ(Vector3::Lerp(a, b, 0.25f), Vector3(2.5f, 0, 0));
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2), Vector3(20, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards(a, b, 4), Vector3(4, 0, 0));
    // A step of 40 exceeds the distance of 10, so the result is b itself, with no overshoot.
    EXPECT_EQ(Vector3::MoveTowards(a, b, 40), b);
    EXPECT_EQ(Vector2::MoveTowards(Vector2(0, 0), Vector2(0, 3), 1), Vector2(0, 1));
}

TEST(Vector3, ConvertsToAndFromVector2) {
    const Vector3 fromTwo = Vector2(1, 2);
    EXPECT_EQ(fromTwo, Vector3(1, 2, 0));
    const Vector2 fromThree = Vector3(1, 2, 3);
    EXPECT_EQ(fromThree, Vector2(1, 2));
    EXPECT_EQ(Vector3(1, 1, 1) * 2 - Vector3::one() / 2, Vector3(1.5f, 1.5f, 1.5f));
}

}  // namespace
}  // namespace quorvel
