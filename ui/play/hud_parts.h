// Two small parts of the HUD: AnimatorPanel, a panel shown and hidden through its animator's states, and
// LevelInfoLabels, the three captions of what is being played (world, level, attempt).
#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/text_label.h"

namespace quorvel {

class AnimatorPanel : public Behaviour {
  public:
    static constexpr const char* kShowState = "PanelShow";
    static constexpr const char* kHideState = "PanelHide";
    static constexpr float kFadeSeconds = 0.1f;
    static constexpr float kDeactivateAfter = 0.17f;

    Ref<Animator> animator;
    Ref<ParticleSystem> particles;  // optional

    // Cross-fades to the show state; the object is not activated here.
    void Show();
    // Only while active: cross-fades to the hide state and deactivates the object shortly after.
    void Hide();

  private:
    Coroutine DeactivateRoutine();
};

class LevelInfoLabels : public Behaviour {
  public:
    static constexpr const char* kLevelFormatKey = "hud.level_format";
    static constexpr const char* kAttemptFormatKey = "hud.attempt_format";
    static constexpr const char* kRunCaptionKey = "hud.run_caption";
    static constexpr const char* kHideTrigger = "Hide";

    Ref<TextLabel> topLabel;
    Ref<TextLabel> middleLabel;
    Ref<TextLabel> bottomLabel;
    Ref<Animator> animator;

    void Clear();
    void ShowLevel(int world, int levelNumber, int attempt);
    void ShowRun(int attempt);
    void ShowChallenge(const std::string& caption);
    void PlayHide();

  protected:
    void Awake() override { Clear(); }

  private:
    void ShowAttempt(int attempt);
};

}  // namespace quorvel
