// The screen base: show and hide notices, the lazy look-ups, controller-mode focus and the operations
// the prefabs wire to buttons.
#include "ui/framework/screen_base.h"

#include "engine/ui/event_system.h"
#include "model/log/game_log.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"

namespace quorvel {

// Raises the show and hide notices, finds the animator and UI root on demand, and turns button
// presses into navigator calls. The button operations go through NavigatorOf, which asks GetUiRoot
// for the root and picks its main or popup navigator, so a screen needs no link of its own to
// either. Without a root they log an error and do nothing.
void ScreenBase::OnShow(const ScreenArgsRef& /*args*/) {
    SoundRequested.Raise(soundRepeatCount, soundPlayFirst, soundInterval);
}

void ScreenBase::OnHide() {
    ScreenHidden.Raise();
}

Ref<Animator> ScreenBase::GetAnimator() {
    // A failed search is not remembered, so the next call searches again.
    if (!animator) animator = gameObject().GetComponentInChildren<Animator>(true);
    return animator;
}

Ref<UiRoot> ScreenBase::GetUiRoot() const {
    if (uiRoot) return uiRoot;
    // A screen nested in another takes the outer screen's root.
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        // Screens on an ancestor are asked before a UiRoot component there, so at equal depth the
        // root a navigator set wins.
        for (const auto& screen : t->gameObject().GetComponents<ScreenBase>())
            if (screen->uiRoot) return screen->uiRoot;
        if (Ref<UiRoot> root = t->gameObject().GetComponent<UiRoot>()) return root;
    }
    return {};
}

Ref<GameObject> ScreenBase::GetFirstActiveSelectable() const {
    for (const Ref<GameObject>& element : focusElements)
        if (element && element->activeInHierarchy()) return element;
    return {};
}

void ScreenBase::FocusFirstSelectable(bool enable) {
    if (!enable || !PlatformInfo::Is(PlatformInfo::kController)) return;
    EventSystem* events = EventSystem::current();
    // An existing selection is kept, so a repeated call does not move the focus.
    if (!events || events->currentSelectedGameObject()) return;
    events->SetSelectedGameObject(GetFirstActiveSelectable());
}

namespace {
ScreenNavigator* NavigatorOf(const ScreenBase& screen, bool popup) {
    Ref<UiRoot> root = screen.GetUiRoot();
    if (!root) {
        GameLog::Error("screen '" + screen.gameObject().name() + "' has no UI root");
        return nullptr;
    }
    // A root that lacks the requested navigator gives null without a log entry.
    const Ref<ScreenNavigator>& navigator = popup ? root->popupNavigator : root->mainNavigator;
    return navigator ? navigator.get() : nullptr;
}
}  // namespace

void ScreenBase::ShowScreen(Ref<Prefab> screen) {
    if (ScreenNavigator* n = NavigatorOf(*this, false)) n->Show(screen, nullptr, 0.0f);
}

void ScreenBase::CloseScreen() {
    if (ScreenNavigator* n = NavigatorOf(*this, false)) n->HideCurrent();
}

void ScreenBase::ShowPopup(Ref<Prefab> popup) {
    if (ScreenNavigator* n = NavigatorOf(*this, true)) n->Show(popup, nullptr, 0.0f);
}

void ScreenBase::ClosePopup() {
    if (ScreenNavigator* n = NavigatorOf(*this, true)) n->HideCurrent();
}

void ScreenBase::Back() {
    if (ScreenNavigator* n = NavigatorOf(*this, false)) n->Back();
}

}  // namespace quorvel
