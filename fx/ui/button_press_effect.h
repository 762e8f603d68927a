// ButtonPressEffect: the press effect on the game's buttons. It takes over the button's click listeners
// so that a click can be refused (a collapsed scale), followed by a lock of every button and a sound
// request; it shrinks the button while held; in the controller mode a focused button pulses, elsewhere
// a selection left by a touch is cleared. The screens know it as MaterialScaleHelper.
#pragma once

#include <functional>

#include "audio/events/sound_cues.h"
#include "engine/coroutine/coroutine.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/selectable.h"

namespace quorvel {

// The controller mode's pulse on a focused button. The screens' pop-in animator is one; the screens'
// layer installs Add, which puts one on an object (none until installed: no pulse then).
class FocusPulse : public Behaviour {
  public:
    virtual void Play() = 0;
    virtual void Stop() = 0;
    static inline std::function<Ref<FocusPulse>(GameObject&)> Add;
};

class ButtonPressEffect : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public ISelectHandler {
  public:
    static constexpr int kDefaultSoundId = 2;
    static constexpr float kPressedScale = 0.8f;

    // A click's sound request (the sound events play it); the same event under the screens' name.
    static inline Event<int>& ClickSound = SoundCues::PressSound;
    static inline Event<int>& PressSound = SoundCues::PressSound;
    // true: every press-effect button keeps its interactable state and turns non-interactable; false:
    // each gets its kept state back. Raised by a click, and with false by the screens' transitions.
    static inline Event<bool> LockButtons;
    static inline Event<bool>& ButtonsLocked = LockButtons;

    bool lockOnClick = false;       // what a click sends with LockButtons
    int soundId = kDefaultSoundId;  // what a click sends with ClickSound
    bool skipLockBroadcast = false;
    bool playSound = true;
    // The interactable state kept by the lock; the results screen sets it on one of its buttons.
    bool savedInteractable = true;
    bool scaleOnPress = false;  // force the pressed scale every frame while held

    Ref<Button> button() const { return button_; }
    Ref<FocusPulse> popIn() const { return popIn_; }
    Vector3 targetScale() const { return targetScale_; }
    bool pressed() const { return pressed_; }
    bool locked() const { return locked_; }
    // The listeners configured on the button, which a click that is not refused runs.
    Event<>& configuredClick() { return configuredClick_; }

    void HandlePress();
    void HandleRelease();
    void HandleSelect();
    void OnPointerDown(PointerEventData&) override { HandlePress(); }
    void OnPointerUp(PointerEventData&) override { HandleRelease(); }
    void OnSelect(BaseEventData&) override { HandleSelect(); }

    void Click();
    void OnLock(bool locked);
    void OnScreenHidden();

  protected:
    void Awake() override;
    void Update() override;

  private:
    Coroutine DeselectSequence();

    Event<> configuredClick_;
    Ref<Button> button_;
    Ref<FocusPulse> popIn_;
    Vector3 targetScale_ = Vector3::one();
    bool pressed_ = false;
    // The lock is kept, so a second lock before an unlock does not overwrite the kept state with the
    // locked one (which would leave the buttons dead after the unlock).
    bool locked_ = false;
};

}  // namespace quorvel
