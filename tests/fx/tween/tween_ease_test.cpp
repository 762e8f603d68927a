// The ease curves against their formulas, the fixed number-to-curve table, and the small angle and
// kick curves.
#include "fx/tween/tween_ease.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "fx/tween/tween_engine.h"

namespace quorvel {
namespace {

// Compares the ease curves with values worked out beforehand, then checks how ease numbers, names
// and curve functions map to each other, and finally the angle and kick helpers. A curve is a
// plain function of start, end and progress, so these tests need no fixture, object or frame
// clock, and they can run in any order.
struct CurveCase {
    TweenEase ease;
    // From 2 to 6 at v = 0, 0.2, 0.5, 0.7 and 1, worked out in double precision.
    std::array<float, 5> expected;
};

// QuadraticIn at 0.5 is 2 + 4 * 0.25 = 3. The exponential rows miss an end by design: at 0 the
// inward one gives 2 + 4 / 1024 = 2.003906. Back and elastic rows leave the range from 2 to 6 on
// the way.
const CurveCase kCurves[] = {
    {TweenEase::Linear, {2.0f, 2.8f, 4.0f, 4.8f, 6.0f}},
    {TweenEase::Spring, {2.0f, 4.2292f, 6.204063f, 6.08832f, 6.0f}},
    {TweenEase::QuadraticIn, {2.0f, 2.16f, 3.0f, 3.96f, 6.0f}},
    {TweenEase::QuadraticOut, {2.0f, 3.44f, 5.0f, 5.64f, 6.0f}},
    {TweenEase::QuadraticInOut, {2.0f, 2.32f, 4.0f, 5.28f, 6.0f}},
    {TweenEase::CubicIn, {2.0f, 2.032f, 2.5f, 3.372f, 6.0f}},
    {TweenEase::CubicOut, {2.0f, 3.952f, 5.5f, 5.892f, 6.0f}},
    {TweenEase::CubicInOut, {2.0f, 2.128f, 4.0f, 5.568f, 6.0f}},
    {TweenEase::QuarticIn, {2.0f, 2.0064f, 2.25f, 2.9604f, 6.0f}},
    {TweenEase::QuarticOut, {2.0f, 4.3616f, 5.75f, 5.9676f, 6.0f}},
    {TweenEase::QuarticInOut, {2.0f, 2.0512f, 4.0f, 5.7408f, 6.0f}},
    {TweenEase::QuinticIn, {2.0f, 2.00128f, 2.125f, 2.67228f, 6.0f}},
    {TweenEase::QuinticOut, {2.0f, 4.68928f, 5.875f, 5.99028f, 6.0f}},
    {TweenEase::QuinticInOut, {2.0f, 2.02048f, 4.0f, 5.84448f, 6.0f}},
    {TweenEase::SineIn, {2.0f, 2.195774f, 3.171573f, 4.184038f, 6.0f}},
    {TweenEase::SineOut, {2.0f, 3.236068f, 4.828427f, 5.564026f, 6.0f}},
    {TweenEase::SineInOut, {2.0f, 2.381966f, 4.0f, 5.175571f, 6.0f}},
    {TweenEase::ExponentialIn, {2.003906f, 2.015625f, 2.125f, 2.5f, 6.0f}},
    {TweenEase::ExponentialOut, {2.0f, 5.0f, 5.875f, 5.96875f, 5.996094f}},
    {TweenEase::ExponentialInOut, {2.001953f, 2.03125f, 4.0f, 5.875f, 5.998047f}},
    {TweenEase::CircularIn, {2.0f, 2.080816f, 2.535898f, 3.143429f, 6.0f}},
    {TweenEase::CircularOut, {2.0f, 4.4f, 5.464102f, 5.815757f, 6.0f}},
    {TweenEase::CircularInOut, {2.0f, 2.16697f, 4.0f, 5.6f, 6.0f}},
    {TweenEase::BounceOut, {2.0f, 3.21f, 5.0625f, 5.7225f, 6.0f}},
    {TweenEase::BounceIn, {2.0f, 2.24f, 2.9375f, 3.2775f, 6.0f}},
    {TweenEase::BounceInOut, {2.0f, 2.455f, 4.0f, 5.82f, 6.0f}},
    {TweenEase::BackIn, {2.0f, 1.814198f, 1.64921f, 2.371471f, 6.0f}},
    {TweenEase::BackOut, {2.0f, 4.823209f, 6.35079f, 6.320798f, 6.0f}},
    {TweenEase::BackInOut, {2.0f, 1.629777f, 4.0f, 6.315334f, 6.0f}},
    {TweenEase::ElasticIn, {2.0f, 1.992188f, 1.9375f, 2.5f, 6.0f}},
    {TweenEase::ElasticOut, {2.0f, 6.5f, 6.0625f, 6.015625f, 6.0f}},
    {TweenEase::ElasticInOut, {2.0f, 2.03125f, 4.0f, 6.0625f, 6.0f}},
};

TEST(TweenCurves, EachCurveFollowsItsFormulaFromEndToEnd) {
    // A curve added without a row here makes the counts differ and fails the test.
    ASSERT_EQ(std::size(kCurves), static_cast<std::size_t>(kTweenCurveCount));
    // The order must match the expected values. 0.2 and 0.7 reach both halves of an in-out curve:
    // QuadraticInOut gives 2 + 4 * 2 * 0.04 = 2.32, then 6 - 4 * 2 * 0.09 = 5.28.
    constexpr std::array<float, 5> kAt = {0.0f, 0.2f, 0.5f, 0.7f, 1.0f};
    for (const CurveCase& c : kCurves) {
        const TweenEasingDelegate curve = TweenCurveFor(c.ease);
        // Stops the test before a null curve is called below.
        ASSERT_NE(curve, nullptr) << TweenEaseName(c.ease);
        for (std::size_t i = 0; i < kAt.size(); ++i)
            EXPECT_NEAR(curve(2.0f, 6.0f, kAt[i]), c.expected[i], 2e-5f)
                << TweenEaseName(c.ease) << " at " << kAt[i];
        // Can be compared exactly, and would catch an overshoot that does not scale with the
        // distance between start and end.
        EXPECT_EQ(curve(3.0f, 3.0f, 0.37f), 3.0f) << TweenEaseName(c.ease) << ": no change, no motion";
    }
}

TEST(TweenCurves, OnlyLinearAndSpringClampAndTheElasticEndsAreExact) {
    EXPECT_EQ(TweenCurves::Linear(0, 10, -1.0f), 0.0f);
    EXPECT_EQ(TweenCurves::Linear(0, 10, 2.0f), 10.0f);
    EXPECT_EQ(TweenCurves::Spring(0, 10, 1.5f), 10.0f);
    EXPECT_NEAR(TweenCurves::Spring(0, 1, 0.9f), 1.004f, 1e-3f);     // overshoots, then settles
    // Progress 2 is squared to 4, well past the end value of 1.
    EXPECT_NEAR(TweenCurves::QuadraticIn(0, 1, 2.0f), 4.0f, 1e-6f);  // the others extrapolate
    for (auto curve : {&TweenCurves::ElasticIn, &TweenCurves::ElasticOut, &TweenCurves::ElasticInOut}) {
        // Exact equality, where the exponential curves would fall just short. Starting from -3
        // also exposes an end that ignores the start value.
        EXPECT_EQ(curve(-3.0f, 7.0f, 0.0f), -3.0f);
        EXPECT_EQ(curve(-3.0f, 7.0f, 1.0f), 7.0f);
    }
}

TEST(TweenEaseTable, NumbersSelectDistinctCurvesWithTheDefaultAndTheAnimatorsChoice) {
    std::set<TweenEasingDelegate> curves;
    for (int n = 0; n < kTweenCurveCount; ++n) {
        const auto ease = static_cast<TweenEase>(n);
        ASSERT_NE(TweenCurveFor(ease), nullptr) << n;
        // The set drops repeats, so its size equals the curve count only if no two numbers share a
        // function.
        curves.insert(TweenCurveFor(ease));
        EXPECT_EQ(ParseTweenEase(TweenEaseName(ease)), ease) << n;
    }
    EXPECT_EQ(curves.size(), static_cast<std::size_t>(kTweenCurveCount));
    // Written as a plain number, like the two below, so that reordering the enumerators fails here
    // even though every name still finds its curve.
    EXPECT_EQ(static_cast<int>(kDefaultTweenEase), 16);
    EXPECT_EQ(TweenCurveFor(TweenEase(16)), &TweenCurves::SineInOut);
    EXPECT_EQ(TweenCurveFor(TweenEase(22)), &TweenCurves::CircularInOut);
    EXPECT_EQ(TweenCurveFor(TweenEase::None), nullptr);
    EXPECT_EQ(TweenCurveFor(TweenEase(-1)), nullptr);
    // The numbers run from 0 to 31, so 40 lies past the table and -1 before it; both give null and
    // not a neighbouring curve.
    EXPECT_EQ(TweenCurveFor(TweenEase(40)), nullptr);
    EXPECT_EQ(ParseTweenEase("CIRCULARinout"), TweenEase::CircularInOut);
    // A valid name even though it selects no curve, so a successful parse does not promise a curve
    // to call.
    EXPECT_EQ(ParseTweenEase("none"), TweenEase::None);
    // Digits are not a name, although the number 22 does select CircularInOut.
    EXPECT_EQ(ParseTweenEase("22"), std::nullopt);
}

TEST(TweenEngineCurves, AngleLerpTurnsTheShortWayAndTheKickDecaysToRest) {
    struct Angle {
        float start, end, value, expected;
    };
    // From 350 to 10 the difference of -340 wraps to 20, giving 370, which is not folded back
    // below 360. From 0 to 181 it wraps to -179, so halfway is -89.5. Exactly 180 keeps its sign.
    for (const Angle a : {Angle{350, 10, 1, 370}, Angle{10, 350, 1, -10}, Angle{0, 180, 1, 180},
                          Angle{0, 181, 0.5f, -89.5f}, Angle{90, 45, 0.5f, 67.5f}})
        EXPECT_NEAR(TweenEngine::AngleLerp(a.start, a.end, a.value), a.expected, 1e-4f)
            << a.start << " to " << a.end;

    EXPECT_EQ(TweenEngine::KickCurve(2.0f, 0.0f), 0.0f);
    EXPECT_EQ(TweenEngine::KickCurve(2.0f, 1.0f), 0.0f);
    // 2 * 2^-5 * sin(2 * pi * 0.5 / 0.3) = 0.0625 * -0.8660, so the swing is on the negative side
    // halfway through.
    EXPECT_NEAR(TweenEngine::KickCurve(2.0f, 0.5f), -0.0541266f, 1e-6f);
    // The sign of the size only mirrors the swing; its timing and decay stay the same.
    EXPECT_EQ(TweenEngine::KickCurve(-2.0f, 0.37f), -TweenEngine::KickCurve(2.0f, 0.37f));
    // Every 0.3 of the pass the swing comes round again at a quarter of its size.
    EXPECT_NEAR(TweenEngine::KickCurve(1.0f, 0.375f) / TweenEngine::KickCurve(1.0f, 0.075f), 0.125f, 1e-4f);
}

}  // namespace
}  // namespace quorvel
