// Small behaviours of the menu and play scenes: a trigger firer, a focusable toggle that locks its
// siblings while a screen is busy, a vertical auto-scroller, the hidden press pattern that marks the
// first-play onboarding as done, and a marker with nothing in it.
#pragma once

#include <array>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/coroutine/coroutine.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "fx/ui/pop_in_animator.h"

namespace quorvel {

class AnimatorTrigger : public Behaviour {
  public:
    static constexpr const char* kTriggerName = "Fire";
    Ref<Animator> animator;

    void Fire() {
        if (animator) animator->SetTrigger(kTriggerName);
    }
};

class FocusableToggle : public Behaviour,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public ISubmitHandler,
                        public ISelectHandler {
  public:
    static constexpr float kPressedScale = 0.8f;
    // Raised by clicks: the broadcast id, and the lock (true: every focusable toggle keeps its
    // interactable state and turns non-interactable; false: they get it back).
    static inline Event<int> Broadcast;
    static inline Event<bool> LockChanged;

    bool lockValue = false;
    int broadcastId = 2;
    bool silentLock = false;
    bool broadcastOn = true;
    bool savedInteractable = true;
    bool pressScaling = false;
    Ref<Selectable> selectable;
    Ref<PopInAnimator> popIn;
    Vector3 targetScale{1, 1, 1};
    bool pressed = false;

    bool locked() const { return locked_; }

    void OnLockChanged(bool lock);
    void RestoreInteractable();
    void Press();
    void Release();
    void Click();
    void Focus();
    void OnPointerDown(PointerEventData&) override { Press(); }
    void OnPointerUp(PointerEventData&) override { Release(); }
    void OnPointerClick(PointerEventData&) override { Click(); }
    void OnSubmit(BaseEventData&) override { Click(); }
    void OnSelect(BaseEventData&) override { Focus(); }

  protected:
    void Awake() override;
    void OnDestroy() override;
    // Holds the pressed scale while pressed.
    void Update() override;

  private:
    Coroutine ClearSelectionNextFrame();
    // Kept so that a second lock does not save the locked state over the one to restore.
    bool locked_ = false;
};

// Scrolls its view from the top to the bottom over `duration` seconds of game time and starts again.
class AutoScrollView : public Behaviour {
  public:
    static constexpr float kRestartAt = 0.01f;

    Ref<ScrollRect> scrollView;
    float duration = 12.0f;
    float startTime = 0.0f;
    float endTime = 0.0f;
    bool paused = false;

    void Restart();
    void Pause() { paused = true; }
    // Goes on from where the view stands (the player may have moved it).
    void Resume();

  protected:
    void Start() override { Restart(); }
    void Update() override;
};

// Twelve presses of one element, each short or long, in the pattern: the onboarding counts as done and
// the menu loads. Earlier presses do not matter.
class OnboardingSkipGesture : public Behaviour {
  public:
    static constexpr float kLongPress = 0.4f;
    static constexpr int kMenuScene = 1;

    float pressTime = 0.0f;
    std::vector<bool> presses;
    std::vector<bool> pattern;

    OnboardingSkipGesture();

    void Press();
    void Release();
    static bool EndsWith(const std::vector<bool>& input, const std::vector<bool>& pattern);

  private:
    void Check();
};

class EmptyComponentE : public Behaviour {};

}  // namespace quorvel
