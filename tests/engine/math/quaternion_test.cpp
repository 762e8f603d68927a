// Quaternion: Euler order (Z, then X, then Y), read-back in [0, 360), and rotation helpers.
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Tests rotations mostly by their effect: a quaternion turns a direction vector, and ExpectNear
// compares the result component by component, because sines and cosines leave small rounding
// errors. Where quaternions are compared directly, the tests rely on the type's own equality,
// which must accept such errors and treat q and -q as one rotation. Angles are in degrees.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Quaternion, EulerRotatesLikeTheEngine) {
    const struct {
        // The combined rows depend on the order of the turns. For {90, 90, 0}, X takes forward to
        // down and Y leaves down where it is; with Y first, forward would become right and X would
        // leave it there.
        Vector3 euler, input, output;
    } cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        // Z is applied first, then X, then Y.
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        {{0, 90, 90}, Vector3::right(), Vector3::up()},
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.output);
    }
    // In a product the right-hand factor acts first, so Y * X * Z applies Z, then X, then Y.
    EXPECT_EQ(Quaternion::Euler(10, 20, 30),
              Quaternion::Euler(0, 20, 0) * Quaternion::Euler(10, 0, 0) * Quaternion::Euler(0, 0, 30));
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    const struct {
        // The rows with X at 90 or 270 are special: there Y and Z turn about the same line, so
        // many pairs describe one rotation. The expected reading puts the whole turn in Y and
        // leaves Z at 0.
        Vector3 in, out;
    } cases[] = {
        {{30, 45, 60}, {30, 45, 60}}, {{-30, 0, 0}, {330, 0, 0}},       {{0, -90, 0}, {0, 270, 0}},
        {{0, 400, 0}, {0, 40, 0}},    {{10, 200, 350}, {10, 200, 350}}, {{0, 0, 0}, {0, 0, 0}},
        {{90, 30, 0}, {90, 30, 0}},   {{270, 0, 0}, {270, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // The tolerance is in degrees here, and wider than the default used for unit vectors.
        ExpectNear(e, c.out, 0.05f);
    }
    // Tiny negative angles must not come back as 360.
    const Vector3 e = Quaternion::Euler(0, -1e-6f, 0).eulerAngles();
    // Floats near 360 are about 3e-5 apart, so -1e-6 + 360 rounds to exactly 360 and would break
    // the half-open range.
    EXPECT_LT(e.y, 360.0f);
}

TEST(Quaternion, EulerAnglesAlwaysDescribeTheSameRotation) {
    // Angles such as X = 120 can come back as a different triple for the same rotation, so the
    // rotations are compared and not the numbers.
    for (const Vector3 in :
         {Vector3(180, 0, 0), Vector3(120, 30, 200), Vector3(-95, 10, 10), Vector3(89.9f, 45, 30)}) {
        const Quaternion q = Quaternion::Euler(in);
        EXPECT_EQ(Quaternion::Euler(q.eulerAngles()), q) << in.x << "," << in.y << "," << in.z;
    }
}

TEST(Quaternion, InverseAngleAndEqualityIgnoreSign) {
    const Quaternion q = Quaternion::Euler(20, 40, 60);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity());
    EXPECT_EQ(Quaternion(-q.x, -q.y, -q.z, -q.w), q);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(90, Vector3::up())), 90,
                1e-3f);
    // The dot product of a unit quaternion with itself can round to just above 1, where acos gives
    // NaN; the angle must still be 0.
    EXPECT_NEAR(Quaternion::Angle(q, q), 0, 1e-6f);
    // Guards the other side of the equality: its tolerance must not swallow a turn of one degree.
    EXPECT_NE(Quaternion::Euler(0, 1, 0), Quaternion::identity());
    // The axis need not have unit length. A zero axis has no direction, and the next line expects
    // identity for it.
    ExpectNear(Quaternion::AngleAxis(90, Vector3(0, 5, 0)) * Vector3::forward(), Vector3::right());
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, SlerpTakesTheShortWayAndClamps) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::up());
    EXPECT_EQ(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up()));
    EXPECT_EQ(Quaternion::Slerp(a, b, 3.0f), b);
    // The same rotation as b with all signs flipped, so its dot product with a is negative.
    // Interpolating without flipping it back would go 270 degrees the other way round.
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    EXPECT_EQ(Quaternion::Slerp(a, negB, 0.5f), Quaternion::AngleAxis(45, Vector3::up()));
}

TEST(Quaternion, LookRotationPointsForwardAlongTheDirection) {
    ExpectNear(Quaternion::LookRotation(Vector3::right()) * Vector3::forward(), Vector3::right());
    // Forward turned by 90 degrees about Y is right, so both calls describe one rotation.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0));
    const Vector3 dir = Vector3(1, 2, 3).normalized();
    const Quaternion q = Quaternion::LookRotation(dir, Vector3::up());
    ExpectNear(q * Vector3::forward(), dir);
    // The forward check alone would accept any roll about dir; this one rules out an upside-down
    // result.
    EXPECT_GT((q * Vector3::up()).y, 0.0f);
    // A zero direction gives nothing to look along, so the answer is identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Up parallel to forward still gives a rotation that looks the right way.
    ExpectNear(Quaternion::LookRotation(Vector3::up(), Vector3::up()) * Vector3::forward(), Vector3::up());
}

}  // namespace
}  // namespace quorvel
