// AnimationCurve: keyframed float curve evaluated with cubic Hermite segments, clamped past the ends.
#pragma once

#include <cstddef>
#include <vector>

namespace quorvel {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys are sorted by time; keys with a NaN time are dropped.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // Flat at both ends, smooth S in between.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // 0 for an empty curve; the first/last value before/after the keys. An infinite tangent makes
    // the segment a step (holds the left value).
    float Evaluate(float time) const;

    // Inserts keeping time order; returns the index, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    // The new key's tangents follow the slope between its neighbours (flat when it is alone).
    int AddKey(float time, float value);
    // Replaces key index (re-sorted); returns its new index, or -1 for a bad index or a clashing time.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](std::size_t index) const { return keys_.at(index); }

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace quorvel
