/*
 * Puts its own click handler in front of the listeners configured on a button. Awake moves those
 * listeners into configuredClick_, and Click then decides whether to run them before it sends the
 * lock and sound events. Press and release set a target scale and a flag, from which Update
 * rewrites the scale while the button is held. OnLock and OnScreenHidden share savedInteractable,
 * the state that a lock puts aside and an unlock restores.
 */
#include "fx/ui/button_press_effect.h"

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/event_system.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {
bool ControllerMode() { return PlatformInfo::Is(PlatformInfo::kController); }
// Takes in zero and the negative range above -1: 0 and -0.5 count as collapsed, while 0.01 and a
// mirrored -1 do not.
bool Collapsed(float s) { return s > -1.0f && s <= 0.0f; }
}  // namespace

void ButtonPressEffect::Awake() {
    button_ = GetComponent<Button>();
    popIn_ = GetComponent<FocusPulse>();
    if (button_) {
        // The swap must come before Click is added. Otherwise Click would land in configuredClick_
        // and raise itself without end.
        configuredClick_.Swap(button_->onClick);
        button_->onClick.Add(this, &ButtonPressEffect::Click);
    }
    LockButtons.Add(this, &ButtonPressEffect::OnLock);
    SoundCues::ScreenHidden.Add(this, &ButtonPressEffect::OnScreenHidden);
    targetScale_ = Vector3::one();
}

void ButtonPressEffect::Update() {
    if (pressed_ && scaleOnPress) transform().SetLocalScale(targetScale_);
}

void ButtonPressEffect::HandlePress() {
    targetScale_ = Vector3(kPressedScale, kPressedScale, kPressedScale);
    pressed_ = true;
    if (ControllerMode() && popIn_) popIn_->Stop();
}

void ButtonPressEffect::HandleRelease() {
    targetScale_ = Vector3::one();
    pressed_ = false;
    // The frame step stops writing once released: put the full size back, or the button stays shrunk.
    if (scaleOnPress) transform().SetLocalScale(targetScale_);
}

void ButtonPressEffect::HandleSelect() {
    if (!ControllerMode()) {
        StartCoroutine(DeselectSequence());
        return;
    }
    if (!popIn_ && FocusPulse::Add) popIn_ = FocusPulse::Add(gameObject());
    if (popIn_) popIn_->Play();
}

void ButtonPressEffect::Click() {
    const Vector3 s = transform().localScale();
    if (Collapsed(s.x) || Collapsed(s.y) || Collapsed(s.z)) {
        GameLog::Warning("A click on '" + gameObject().name() + "' is ignored: its scale is collapsed");
        return;
    }
    configuredClick_.Raise();
    pressed_ = false;
    if (!skipLockBroadcast) LockButtons.Raise(lockOnClick);
    if (playSound) ClickSound.Raise(soundId);
}

void ButtonPressEffect::OnLock(bool locked) {
    targetScale_ = Vector3::one();
    if (!button_) return;
    if (locked) {
        if (!locked_) savedInteractable = button_->interactable();
        locked_ = true;
        button_->SetInteractable(false);
    } else {
        locked_ = false;
        button_->SetInteractable(savedInteractable);
    }
}

void ButtonPressEffect::OnScreenHidden() {
    if (!button_) return;
    locked_ = false;
    button_->SetInteractable(savedInteractable);
}

Coroutine ButtonPressEffect::DeselectSequence() {
    // Waits a frame so that the selection is cleared after the select callback has returned, not
    // from inside it.
    co_yield nullptr;
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject({});
}

}  // namespace quorvel
