// Back buttons: the checks of a back press, in order, and the shared press window.
#include "ui/framework/back_key_button.h"

#include "engine/core/time.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/ui_root.h"

namespace quorvel {

std::optional<float> BackKeyButton::lastPressTime;

ListenerList<BackKeyButton>& BackKeyButton::Listeners() {
    static ListenerList<BackKeyButton> listeners;
    return listeners;
}

void BackKeyButton::Notify(int code) {
    Listeners().ForEachPresent([code](BackKeyButton* b) { b->OnInput(code); });
}

void BackKeyButton::Start() {
    if (!button) button = GetComponent<Button>();
    if (!screen) screen = GetComponentInParent<ScreenBase>();
    // Never removed: a destroyed button drops out of the list by itself.
    Listeners().Add(this);
}

bool BackKeyButton::IsPopupOpen() const {
    if (!screen) return false;
    Ref<UiRoot> root = screen->GetUiRoot();
    return root && root->popupNavigator && root->popupNavigator->GetCurrentScreen() != nullptr;
}

void BackKeyButton::OnInput(int code) {
    if (BlockingOverlay::IsAnyShown()) return;
    const bool popupOpen = IsPopupOpen();
    if (code != kBackCode) return;
    if (!button || !gameObject().activeInHierarchy()) return;
    if (popupOpen && priority < kPopupPriority) return;
    const float now = Time::unscaledTime();
    if (lastPressTime && now < *lastPressTime + kPressWindowSeconds) return;
    lastPressTime = now;
    // A button that takes no presses still uses up the window.
    if (button->IsInteractable()) button->onClick.Raise();
}

}  // namespace quorvel
