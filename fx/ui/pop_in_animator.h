// Controller-mode focus highlights. PopInAnimator makes the focused element pulse: its visible children
// move under a highlight object scaled by a curve, looping every second on unscaled time, and move back
// when the focus leaves; one element pulses at a time. FocusSelectDelay selects an object one frame after
// it starts. Outside the controller mode neither does anything.
#pragma once

#include <optional>
#include <string_view>

#include "engine/math/animation_curve.h"
#include "engine/object/component.h"
#include "fx/ui/button_press_effect.h"

namespace quorvel {

// The focus pulse of the press-effect buttons (FocusPulse::Add makes one once installed).
class PopInAnimator : public FocusPulse {
  public:
    static constexpr const char* kHighlightName = "PopInHighlight";
    // The child put back on top among the moved ones (a button's label over its picture).
    static constexpr const char* kLastSiblingName = "Label";
    static constexpr const char* kCurveResource = "curves/pop_in";
    static constexpr float kLoopSeconds = 1.0f;

    void Play() override;
    void Stop() override;
    bool playing() const { return playing_; }
    const Ref<GameObject>& highlight() const { return highlight_; }
    // The element that pulses now; none when none does.
    static Ref<PopInAnimator> current();

    // Moves the active direct children of `from` under `to`, keeping their place and scale.
    static void MoveChildren(GameObject& from, GameObject& to);
    // The curve file: {"keys": [[time, value], [time, value, inTangent, outTangent], ...]}; none, with
    // an error naming the file and the place, when it is broken.
    static std::optional<AnimationCurve> ReadCurve(std::string_view text, const std::string& source);

  protected:
    void Start() override;
    void Update() override;

  private:
    Coroutine PlayRoutine();

    bool playing_ = false;
    float startTime_ = 0.0f;
    std::optional<AnimationCurve> curve_;
    Ref<GameObject> highlight_;
};

class FocusSelectDelay : public Behaviour {
  public:
    Ref<GameObject> target;

  protected:
    void Start() override;

  private:
    Coroutine SelectNextFrame();
};

// Registers both for prefab files, and makes the pop-in the buttons' focus pulse.
void RegisterPopInPrefabTypes();

}  // namespace quorvel
