// AnimatorBoolWidget.
#include "ui/widgets/animator_bool_widget.h"

namespace quorvel {

void AnimatorBoolWidget::Awake() {
    // Until this has run the hash is 0, so an earlier SetOn or Hide would not address the Shown
    // bool.
    shownHash = Animator::StringToHash(kShownBool);
}

void AnimatorBoolWidget::SwitchBehaviours(bool on) {
    isOn = on;
    for (const Ref<Behaviour>& b : behaviours)
        if (b) b->SetEnabled(on);
}

void AnimatorBoolWidget::SetOn() {
    if (animator) animator->SetBool(shownHash, true);
    SwitchBehaviours(true);
}

void AnimatorBoolWidget::Hide() {
    if (animator) animator->SetBool(shownHash, false);
    SwitchBehaviours(false);
}

void AnimatorBoolWidget::SetOff() {
    SwitchBehaviours(false);
}

void AnimatorBoolWidget::Toggle() {
    // Goes by isOn, not by the animator's bool: after SetOff, which leaves the bool alone, the
    // next toggle calls SetOn.
    if (isOn)
        Hide();
    else
        SetOn();
}

}  // namespace quorvel
