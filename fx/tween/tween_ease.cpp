// The 32 ease curves and the fixed number-to-curve table. All arithmetic is in 32-bit floats, with
// single-precision constants, so a curve gives the same value on every build.
#include "fx/tween/tween_ease.h"

#include <array>
#include <cmath>

#include "engine/math/mathf.h"

namespace quorvel {

namespace {

// Turns an ease number or name into a curve and computes the curves. One constant array, indexed
// by ease number, ties number, name and function together: TweenCurveFor and TweenEaseName index
// it, ParseTweenEase searches it by name. The curves keep no state; each adds a share of the
// distance e - s to s, so they work for falling ranges too. The engine looks its curve up when it
// claims a table and then calls it through the stored pointer.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.5949094f;  // 1.70158 × 1.525, rounded to a float
// With this period the wave makes three and a third swings while the value goes from 0 to 1.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticShift = 0.075f;  // a quarter period

// Both arguments are floats, which selects the single-precision overload of std::pow.
float Pow2(float x) {
    return std::pow(2.0f, x);
}

// The shift makes the wave exactly one quarter late, so it is -1 at t = 0. The elastic curves rely
// on this to meet their end or middle where the power of two is 1.
float ElasticWave(float t) {
    return std::sin((t - kElasticShift) * kTwoPi / kElasticPeriod);
}

// The number is stored although it equals the index: the compile-time check compares the two, and
// the parser returns it.
struct EaseEntry {
    TweenEase ease;
    std::string_view name;
    TweenEasingDelegate curve;
};

// The table: one entry per number, in number order.
constexpr std::array<EaseEntry, kTweenCurveCount> kEases = {{
    {TweenEase::Linear, "linear", &TweenCurves::Linear},
    {TweenEase::Spring, "spring", &TweenCurves::Spring},
    {TweenEase::QuadraticIn, "quadraticIn", &TweenCurves::QuadraticIn},
    {TweenEase::QuadraticOut, "quadraticOut", &TweenCurves::QuadraticOut},
    {TweenEase::QuadraticInOut, "quadraticInOut", &TweenCurves::QuadraticInOut},
    {TweenEase::CubicIn, "cubicIn", &TweenCurves::CubicIn},
    {TweenEase::CubicOut, "cubicOut", &TweenCurves::CubicOut},
    {TweenEase::CubicInOut, "cubicInOut", &TweenCurves::CubicInOut},
    {TweenEase::QuarticIn, "quarticIn", &TweenCurves::QuarticIn},
    {TweenEase::QuarticOut, "quarticOut", &TweenCurves::QuarticOut},
    {TweenEase::QuarticInOut, "quarticInOut", &TweenCurves::QuarticInOut},
    {TweenEase::QuinticIn, "quinticIn", &TweenCurves::QuinticIn},
    {TweenEase::QuinticOut, "quinticOut", &TweenCurves::QuinticOut},
    {TweenEase::QuinticInOut, "quinticInOut", &TweenCurves::QuinticInOut},
    {TweenEase::SineIn, "sineIn", &TweenCurves::SineIn},
    {TweenEase::SineOut, "sineOut", &TweenCurves::SineOut},
    {TweenEase::SineInOut, "sineInOut", &TweenCurves::SineInOut},
    {TweenEase::ExponentialIn, "exponentialIn", &TweenCurves::ExponentialIn},
    {TweenEase::ExponentialOut, "exponentialOut", &TweenCurves::ExponentialOut},
    {TweenEase::ExponentialInOut, "exponentialInOut", &TweenCurves::ExponentialInOut},
    {TweenEase::CircularIn, "circularIn", &TweenCurves::CircularIn},
    {TweenEase::CircularOut, "circularOut", &TweenCurves::CircularOut},
    {TweenEase::CircularInOut, "circularInOut", &TweenCurves::CircularInOut},
    {TweenEase::BounceOut, "bounceOut", &TweenCurves::BounceOut},
    {TweenEase::BounceIn, "bounceIn", &TweenCurves::BounceIn},
    {TweenEase::BounceInOut, "bounceInOut", &TweenCurves::BounceInOut},
    {TweenEase::BackIn, "backIn", &TweenCurves::BackIn},
    {TweenEase::BackOut, "backOut", &TweenCurves::BackOut},
    {TweenEase::BackInOut, "backInOut", &TweenCurves::BackInOut},
    {TweenEase::ElasticIn, "elasticIn", &TweenCurves::ElasticIn},
    {TweenEase::ElasticOut, "elasticOut", &TweenCurves::ElasticOut},
    {TweenEase::ElasticInOut, "elasticInOut", &TweenCurves::ElasticInOut},
}};

// Catches swapped and missing rows. If the last row were left out, entry 31 would be zero-filled,
// its ease would read 0 and the build would stop.
constexpr bool TableInNumberOrder() {
    for (int i = 0; i < kTweenCurveCount; ++i)
        if (static_cast<int>(kEases[static_cast<std::size_t>(i)].ease) != i) return false;
    return true;
}
static_assert(TableInNumberOrder(), "the ease table is indexed by number");
// Pins the default to its number, so renumbering the enumeration cannot silently change tables
// that name no ease.
static_assert(kDefaultTweenEase == TweenEase(16));

// None has no row in the table, so naming and parsing each treat it apart.
constexpr std::string_view kNoneName = "none";

// Folds only A to Z, so the result does not depend on the locale.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

TweenEasingDelegate TweenCurveFor(TweenEase ease) {
    const int n = static_cast<int>(ease);
    // None is 32, equal to the count, so it ends here with numbers cast from outside the
    // enumeration. Callers must be ready for a null curve; ChooseEasing replaces it for the kinds
    // that ease.
    if (n < 0 || n >= kTweenCurveCount) return nullptr;
    return kEases[static_cast<std::size_t>(n)].curve;
}

std::string_view TweenEaseName(TweenEase ease) {
    if (ease == TweenEase::None) return kNoneName;
    const int n = static_cast<int>(ease);
    if (n < 0 || n >= kTweenCurveCount) return {};
    return kEases[static_cast<std::size_t>(n)].name;
}

// The whole name must match: "SINEINOUT" gives SineInOut, while "sine" and an empty text give no
// value.
std::optional<TweenEase> ParseTweenEase(std::string_view name) {
    for (const EaseEntry& e : kEases)
        if (SameIgnoringCase(e.name, name)) return e.ease;
    if (SameIgnoringCase(kNoneName, name)) return TweenEase::None;
    return std::nullopt;
}

// --- the curves -----------------------------------------------------------------------------------

float TweenCurves::Linear(float s, float e, float v) {
    return s + (e - s) * Mathf::Clamp01(v);
}

float TweenCurves::Spring(float s, float e, float v) {
    // The clamp is needed for more than the range: above 1 the base 1 - u would be negative, and a
    // negative base with the power 2.2 gives NaN. At u = 0 the factor is 0 and at u = 1 it is 1,
    // so both ends are met.
    const float u = Mathf::Clamp01(v);
    const float f = (std::sin(u * kPi * (0.2f + 2.5f * u * u * u)) * std::pow(1.0f - u, 2.2f) + u) *
                    (1.0f + 1.2f * (1.0f - u));
    return s + (e - s) * f;
}

float TweenCurves::QuadraticIn(float s, float e, float v) {
    return (e - s) * v * v + s;
}

float TweenCurves::QuadraticOut(float s, float e, float v) {
    // The mirror of QuadraticIn: at v = 0.5 it is -0.5 × -1.5 = 0.75 of the way, where the other
    // is at 0.25.
    return -(e - s) * v * (v - 2.0f) + s;
}

float TweenCurves::QuadraticInOut(float s, float e, float v) {
    const float c = e - s;
    // The in-out curves stretch v to 0..2 and join two halves at 1. Here both formulas give c / 2
    // at w = 1, so there is no jump.
    const float w = v * 2.0f;
    if (w < 1.0f) return c / 2.0f * w * w + s;
    const float t = w - 1.0f;
    return -c / 2.0f * (t * (t - 2.0f) - 1.0f) + s;
}

float TweenCurves::CubicIn(float s, float e, float v) {
    return (e - s) * v * v * v + s;
}

float TweenCurves::CubicOut(float s, float e, float v) {
    // Shifting to -1..0 runs the cubic backwards from the end: at v = 0.5, t is -0.5 and the share
    // is 1 - 0.125 = 0.875.
    const float t = v - 1.0f;
    return (e - s) * (t * t * t + 1.0f) + s;
}

float TweenCurves::CubicInOut(float s, float e, float v) {
    const float c = e - s;
    const float w = v * 2.0f;
    if (w < 1.0f) return c / 2.0f * w * w * w + s;
    const float t = w - 2.0f;
    return c / 2.0f * (t * t * t + 2.0f) + s;
}

float TweenCurves::QuarticIn(float s, float e, float v) {
    return (e - s) * v * v * v * v + s;
}

float TweenCurves::QuarticOut(float s, float e, float v) {
    const float t = v - 1.0f;
    // A fourth power loses the sign of t, so the whole term is negated, unlike in the cubic and
    // quintic forms. At v = 0.5 the share is 1 - 0.0625 = 0.9375.
    return -(e - s) * (t * t * t * t - 1.0f) + s;
}

float TweenCurves::QuarticInOut(float s, float e, float v) {
    const float c = e - s;
    const float w = v * 2.0f;
    if (w < 1.0f) return c / 2.0f * w * w * w * w + s;
    // Shifted by 2, not 1, so that t ends at 0. At the join t is -1 and -c / 2 × (1 - 2) gives c /
    // 2.
    const float t = w - 2.0f;
    return -c / 2.0f * (t * t * t * t - 2.0f) + s;
}

float TweenCurves::QuinticIn(float s, float e, float v) {
    return (e - s) * v * v * v * v * v + s;
}

float TweenCurves::QuinticOut(float s, float e, float v) {
    const float t = v - 1.0f;
    return (e - s) * (t * t * t * t * t + 1.0f) + s;
}

float TweenCurves::QuinticInOut(float s, float e, float v) {
    const float c = e - s;
    const float w = v * 2.0f;
    if (w < 1.0f) return c / 2.0f * w * w * w * w * w + s;
    const float t = w - 2.0f;
    return c / 2.0f * (t * t * t * t * t + 2.0f) + s;
}

float TweenCurves::SineIn(float s, float e, float v) {
    const float c = e - s;
    return -c * std::cos(v * kHalfPi) + c + s;
}

float TweenCurves::SineOut(float s, float e, float v) {
    return (e - s) * std::sin(v * kHalfPi) + s;
}

float TweenCurves::SineInOut(float s, float e, float v) {
    return -(e - s) / 2.0f * (std::cos(kPi * v) - 1.0f) + s;
}

float TweenCurves::ExponentialIn(float s, float e, float v) {
    // Does not start exactly at s: at v = 0 the share is 2^-10, so a move from 0 to 1024 begins at
    // 1. At v = 1 it meets e.
    return (e - s) * Pow2(10.0f * (v - 1.0f)) + s;
}

float TweenCurves::ExponentialOut(float s, float e, float v) {
    // The reverse case: it starts at s and stops 1/1024 of the distance short of e.
    return (e - s) * (1.0f - Pow2(-10.0f * v)) + s;
}

float TweenCurves::ExponentialInOut(float s, float e, float v) {
    const float c = e - s;
    const float w = v * 2.0f;
    if (w < 1.0f) return c / 2.0f * Pow2(10.0f * (w - 1.0f)) + s;
    return c / 2.0f * (2.0f - Pow2(-10.0f * (w - 1.0f))) + s;
}

float TweenCurves::CircularIn(float s, float e, float v) {
    // Needs v within -1..1; beyond that the root is taken of a negative number and gives NaN.
    return -(e - s) * (std::sqrt(1.0f - v * v) - 1.0f) + s;
}

float TweenCurves::CircularOut(float s, float e, float v) {
    const float t = v - 1.0f;
    return (e - s) * std::sqrt(1.0f - t * t) + s;
}

float TweenCurves::CircularInOut(float s, float e, float v) {
    const float c = e - s;
    const float w = v * 2.0f;
    if (w < 1.0f) return -c / 2.0f * (std::sqrt(1.0f - w * w) - 1.0f) + s;
    const float t = w - 2.0f;
    return c / 2.0f * (std::sqrt(1.0f - t * t) + 1.0f) + s;
}

float TweenCurves::BounceOut(float s, float e, float v) {
    const float c = e - s;
    float f;
    // Four arcs of one parabola, each raised so that the share touches 1 where they meet. Between
    // the joins it dips to 0.75, 0.9375 and 0.984375, a shallower bounce each time, and it is 1
    // again at v = 1.
    if (v < 0.36363637f) {
        f = 7.5625f * v * v;
    } else if (v < 0.72727275f) {
        const float t = v - 0.54545456f;
        f = 7.5625f * t * t + 0.75f;
    } else if (static_cast<double>(v) < 2.5 / 2.75) {
        // In double precision: the float nearest 2.5 / 2.75 lies above it and takes the last branch.
        const float t = v - 0.8181818f;
        f = 7.5625f * t * t + 0.9375f;
    } else {
        const float t = v - 0.95454544f;
        f = 7.5625f * t * t + 0.984375f;
    }
    return c * f + s;
}

float TweenCurves::BounceIn(float s, float e, float v) {
    const float c = e - s;
    // BounceOut played backwards and upside down, run from 0 to c so that s is added only once.
    return c - BounceOut(0.0f, c, 1.0f - v) + s;
}

float TweenCurves::BounceInOut(float s, float e, float v) {
    const float c = e - s;
    const float w = v * 2.0f;
    // Below the middle this is BounceIn at twice the speed and half the height, after it
    // BounceOut. At v = 0.5 the second form starts at 0 and gives c / 2.
    if (v < 0.5f) return (c - BounceOut(0.0f, c, 1.0f - w)) * 0.5f + s;
    return BounceOut(0.0f, c, w - 1.0f) * 0.5f + c * 0.5f + s;
}

float TweenCurves::BackIn(float s, float e, float v) {
    // The bracket is negative for small v, which pulls the value behind the start first: at v =
    // 0.5 the share is 0.25 × -0.35079, about -0.088. At v = 1 the bracket is 1.
    return (e - s) * v * v * ((kBack + 1.0f) * v - kBack) + s;
}

float TweenCurves::BackOut(float s, float e, float v) {
    const float t = v - 1.0f;
    // Passes the end before settling: at v = 0.5 the share is about 1.088.
    return (e - s) * (t * t * ((kBack + 1.0f) * t + kBack) + 1.0f) + s;
}

float TweenCurves::BackInOut(float s, float e, float v) {
    const float c = e - s;
    const float w = v * 2.0f;
    // The larger constant makes up for part of the halving; at v = 0.25 the share is about -0.1.
    if (w < 1.0f) return c / 2.0f * (w * w * ((kBackInOut + 1.0f) * w - kBackInOut)) + s;
    const float t = w - 2.0f;
    return c / 2.0f * (t * t * ((kBackInOut + 1.0f) * t + kBackInOut) + 2.0f) + s;
}

float TweenCurves::ElasticIn(float s, float e, float v) {
    // Without this the formula would start about 0.0005 of the distance off s, since the wave is
    // 0.5 and not 0 at t = -1.
    if (v == 0.0f) return s;
    if (v == 1.0f) return e;
    const float t = v - 1.0f;
    return -((e - s) * Pow2(10.0f * t) * ElasticWave(t)) + s;
}

float TweenCurves::ElasticOut(float s, float e, float v) {
    if (v == 0.0f) return s;
    // Needed for the same reason at the far end, where the decayed wave still leaves about 0.0005
    // of the distance.
    if (v == 1.0f) return e;
    const float c = e - s;
    return c * Pow2(-10.0f * v) * ElasticWave(v) + c + s;
}

float TweenCurves::ElasticInOut(float s, float e, float v) {
    if (v == 0.0f) return s;
    const float w = v * 2.0f;
    // Doubling a float is exact, so this holds just when v is 1.
    if (w == 2.0f) return e;
    const float c = e - s;
    // One shifted value serves both halves: the swing grows up to t = 0 and dies away after it.
    // Both forms give c / 2 there because the wave is -1.
    const float t = w - 1.0f;
    if (w < 1.0f) return -0.5f * c * Pow2(10.0f * t) * ElasticWave(t) + s;
    return c * Pow2(-10.0f * t) * ElasticWave(t) * 0.5f + c + s;
}

}  // namespace quorvel
