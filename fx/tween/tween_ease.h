// The tween ease numbers and their 32 curves. A curve maps (start, end, value) to the eased value in
// 32-bit floats; the number-to-curve table is fixed here, once, and never changes: saved tables and the
// UI animator's 22 depend on it.
#pragma once

#include <optional>
#include <string_view>

namespace quorvel {

// 0 to 31 select one curve each; 16 is the default, 22 what the UI element animator gives its moves.
// None (32) selects no curve: the kick tweens, which do not ease, carry it.
enum class TweenEase : int {
    Linear = 0,
    Spring = 1,
    QuadraticIn = 2,
    QuadraticOut = 3,
    QuadraticInOut = 4,
    CubicIn = 5,
    CubicOut = 6,
    CubicInOut = 7,
    QuarticIn = 8,
    QuarticOut = 9,
    QuarticInOut = 10,
    QuinticIn = 11,
    QuinticOut = 12,
    QuinticInOut = 13,
    SineIn = 14,
    SineOut = 15,
    SineInOut = 16,
    ExponentialIn = 17,
    ExponentialOut = 18,
    ExponentialInOut = 19,
    CircularIn = 20,
    CircularOut = 21,
    CircularInOut = 22,
    BounceOut = 23,
    BounceIn = 24,
    BounceInOut = 25,
    BackIn = 26,
    BackOut = 27,
    BackInOut = 28,
    ElasticIn = 29,
    ElasticOut = 30,
    ElasticInOut = 31,
    None = 32,
};

inline constexpr int kTweenCurveCount = 32;
inline constexpr TweenEase kDefaultTweenEase = TweenEase::SineInOut;

using TweenEasingDelegate = float (*)(float start, float end, float value);

// The curve of an ease number; none for None and for numbers outside the table.
TweenEasingDelegate TweenCurveFor(TweenEase ease);
// The name an ease is written as in text ("sineInOut"); empty outside the table.
std::string_view TweenEaseName(TweenEase ease);
// Parses a name as TweenEaseName writes it, ignoring letter case (ASCII).
std::optional<TweenEase> ParseTweenEase(std::string_view name);

// The curves, as the table binds them. Only Linear and Spring clamp the value to 0..1; the others
// extrapolate outside it.
struct TweenCurves {
    static float Linear(float s, float e, float v);
    static float Spring(float s, float e, float v);
    static float QuadraticIn(float s, float e, float v);
    static float QuadraticOut(float s, float e, float v);
    static float QuadraticInOut(float s, float e, float v);
    static float CubicIn(float s, float e, float v);
    static float CubicOut(float s, float e, float v);
    static float CubicInOut(float s, float e, float v);
    static float QuarticIn(float s, float e, float v);
    static float QuarticOut(float s, float e, float v);
    static float QuarticInOut(float s, float e, float v);
    static float QuinticIn(float s, float e, float v);
    static float QuinticOut(float s, float e, float v);
    static float QuinticInOut(float s, float e, float v);
    static float SineIn(float s, float e, float v);
    static float SineOut(float s, float e, float v);
    static float SineInOut(float s, float e, float v);
    static float ExponentialIn(float s, float e, float v);
    static float ExponentialOut(float s, float e, float v);
    static float ExponentialInOut(float s, float e, float v);
    static float CircularIn(float s, float e, float v);
    static float CircularOut(float s, float e, float v);
    static float CircularInOut(float s, float e, float v);
    static float BounceOut(float s, float e, float v);
    static float BounceIn(float s, float e, float v);
    static float BounceInOut(float s, float e, float v);
    static float BackIn(float s, float e, float v);
    static float BackOut(float s, float e, float v);
    static float BackInOut(float s, float e, float v);
    static float ElasticIn(float s, float e, float v);
    static float ElasticOut(float s, float e, float v);
    static float ElasticInOut(float s, float e, float v);
};

}  // namespace quorvel
