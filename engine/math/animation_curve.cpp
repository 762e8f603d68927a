// AnimationCurve evaluation and key editing.
#include "engine/math/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Keeps keyframes sorted by time and evaluates the curve between them with cubic Hermite
// interpolation. The sorted order is what the binary searches in Evaluate and AddKey rely on, so
// edits go through SetKeys, AddKey or MoveKey, which preserve it and keep NaN times out. Outside
// the keyed range the curve holds its first or last value.
bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    // Tangents equal to the slope between the keys make the cubic a straight line: (0, 0) to (2,
    // 10) gives 5. Equal times returned above, which avoids a division by zero.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN fails both range tests below, and the search could then return end().
    if (std::isnan(time)) return keys_.front().value;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after time; there is always one before it here.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe(time, 0.0f), ByTime);
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    const float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    // An infinite tangent makes a step: the earlier value holds until the next key, and the
    // infinity stays out of the sums.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite weights; tangents are value per time unit, so dt scales them to the segment.
    // Halfway, the weights are 0.5, 0.125, 0.5 and -0.125: for (0, 0) to (2, 10) with slopes 5,
    // time 1 gives 1.25 + 5 - 1.25 = 5.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (std::isnan(key.time)) return -1;
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    // lower_bound finds the first key not earlier than this one, so a clash can only be here.
    if (at != keys_.end() && at->time == key.time) return -1;
    const auto inserted = keys_.insert(at, key);  // may reallocate: take begin() only afterwards
    return static_cast<int>(inserted - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) {
    const int index = AddKey(Keyframe(time, value));
    if (index < 0) return index;
    const std::size_t i = static_cast<std::size_t>(index);
    const Keyframe* prev = i > 0 ? &keys_[i - 1] : nullptr;
    const Keyframe* next = i + 1 < keys_.size() ? &keys_[i + 1] : nullptr;
    float slope = 0.0f;
    if (prev && next) {
        // The slope runs from neighbour to neighbour, whatever the new value: between (0, 0) and
        // (4, 8) it is 2. A key at either end uses its one neighbour, and a lone key stays flat.
        // The neighbours' own tangents are unchanged.
        slope = (next->value - prev->value) / (next->time - prev->time);
    } else if (prev) {
        slope = (value - prev->value) / (time - prev->time);
    } else if (next) {
        slope = (next->value - value) / (next->time - time);
    }
    keys_[i].inTangent = keys_[i].outTangent = slope;
    return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    const Keyframe old = keys_[static_cast<std::size_t>(index)];
    // Erased first so that a key keeping its time does not clash with itself. The index can
    // change: with keys at 0, 1 and 2, moving index 0 to time 1.5 returns 1.
    keys_.erase(keys_.begin() + index);
    const int moved = AddKey(key);
    if (moved < 0) keys_.insert(keys_.begin() + index, old);  // clash: leave the curve as it was
    return moved;
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // A NaN time has no place in the order (and would break the sort).
    std::erase_if(keys, [](const Keyframe& k) { return std::isnan(k.time); });
    // Stable, because equal times are allowed here, unlike in AddKey, and their given order
    // decides which value applies on each side of the jump.
    std::stable_sort(keys.begin(), keys.end(), ByTime);
    keys_ = std::move(keys);
}

}  // namespace quorvel
