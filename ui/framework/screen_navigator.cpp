// The screen navigator's show and hide routines. Each request takes a ticket and runs when the one before
// it has ended, so two quick shows can never leave two screens up.
#include "ui/framework/screen_navigator.h"

#include "engine/core/world.h"
#include "fx/effects/material_scale_helper.h"
#include "model/log/game_log.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/ui_root.h"

namespace quorvel {

// Creates or adopts the screens, then runs each show and hide as one Transition coroutine. A
// request takes its ticket from queue_->started and its routine waits until queue_->finished
// equals that ticket; the routine's Turn raises finished when it ends, which lets the next one go.
// currentScreen_ changes only inside Transition, so callers keep seeing the old screen until their
// request has run. Init has to come before Show, since it fills the map from prefab to screen.
void ScreenNavigator::Init(Ref<UiRoot> root) {
    shownParameterHash_ = Animator::StringToHash(kShownBool);
    instances_.clear();
    for (std::size_t i = 0; i < screenPrefabs.size(); ++i) {
        const Ref<Prefab>& prefab = screenPrefabs[i];
        if (!prefab) continue;
        Ref<ScreenBase> screen;
        if (instantiateScreens) {
            Ref<GameObject> copy = Instantiate(prefab);
            if (!copy) continue;
            // Parented by its own local placement: a copy kept at its world place and size would carry
            // the canvas's scale and the navigator's corner in (a scaled canvas shows it).
            copy->transform().SetParent(container ? &container->transform() : &transform(), false);
            copy->SetActive(false);
            screen = copy->GetComponent<ScreenBase>();
            if (!screen) GameLog::Error("screen prefab '" + copy->name() + "' has no screen component");
        } else if (i < sceneScreens.size()) {
            // An empty prefab slot still uses up its index, so the later pairs stay aligned.
            screen = sceneScreens[i];
        }
        if (!screen) continue;
        // The key is the prefab's address: Show needs the very prefab listed, and one listed twice
        // keeps its later screen.
        instances_[prefab.get()] = screen;
        screen->SetUiRoot(root);
    }
    history_.clear();
    if (initialScreen) Show(initialScreen, nullptr, 0.0f);
}

Ref<ScreenBase> ScreenNavigator::InstanceOf(const Ref<Prefab>& prefab) const {
    auto it = prefab ? instances_.find(prefab.get()) : instances_.end();
    return it == instances_.end() ? Ref<ScreenBase>() : it->second;
}

void ScreenNavigator::Show(const Ref<Prefab>& prefab, ScreenArgsRef args, float delay) {
    Ref<ScreenBase> screen = InstanceOf(prefab);
    if (!screen) {
        GameLog::Error("navigator '" + gameObject().name() + "' does not own the screen '" +
                       (prefab ? prefab->name() : std::string("none")) + "'");
        return;
    }
    ShowInstance(std::move(screen), std::move(args), true, delay);
}

void ScreenNavigator::ShowInstance(Ref<ScreenBase> screen, ScreenArgsRef args, bool addToHistory, float delay) {
    if (!screen) return;
    // Dropped early only while the queue is idle; otherwise the current screen may be about to
    // change, so Transition decides.
    if (!InTransition() && screen == currentScreen_) return;
    // With started at 4 and finished at 3, ticket 3 is running; this request takes 4 and goes
    // ahead once finished becomes 4.
    const long long ticket = queue_->started++;
    // With no routine there is no Turn to count this ticket, and later tickets would wait for it
    // forever.
    if (!StartCoroutine(Transition(ticket, std::move(screen), std::move(args), addToHistory, delay, false)))
        ++queue_->finished;
}

// Closes whatever is current when its turn comes, not what is current now. The history is left as
// it is.
CoroutineHandle ScreenNavigator::HideCurrent() {
    const long long ticket = queue_->started++;
    CoroutineHandle handle = StartCoroutine(Transition(ticket, nullptr, nullptr, false, 0.0f, true));
    if (!handle) ++queue_->finished;
    return handle;
}

void ScreenNavigator::Back() {
    // The last entry is the screen shown last. With A and B in the history, B is dropped and A
    // shown with its stored args, without a new entry because A's is still there.
    if (history_.size() > 1) {
        history_.pop_back();
        const NavigatorHistoryEntry& entry = history_.back();
        ShowInstance(entry.screen, entry.args, false, 0.0f);
        return;
    }
    if (screenPrefabs.empty()) {
        GameLog::Error("navigator '" + gameObject().name() + "' has no screen to go back to");
        return;
    }
    // If this screen is already current and the queue is idle, ShowInstance drops the request.
    Show(screenPrefabs[0], nullptr, 0.0f);
}

// One routine per request, the hide written out in it: a nested routine would end a frame late.
Coroutine ScreenNavigator::Transition(long long ticket, Ref<ScreenBase> screen, ScreenArgsRef args,
                                      bool addToHistory, float delay, bool hideOnly) {
    // Declared before the first wait and the first co_return, so every way out of the routine
    // raises finished.
    Turn turn{queue_};
    // A raw pointer is enough for the waiting lambda, because turn keeps the queue alive as long
    // as this routine exists.
    Queue* queue = queue_.get();
    if (queue->finished != ticket) co_yield WaitUntil([queue, ticket] { return queue->finished == ticket; });
    // Checked again when its turn comes: a show queued behind another may find its screen up already.
    if (!hideOnly && (!screen || screen == currentScreen_)) co_return;

    // The hide.
    if (!currentScreen_) {
        if (container) container->SetActive(false);
        // With no screen to close and no delay, a show activates after four yields: this one and
        // the kFramesBeforeShow three.
        co_yield nullptr;
    } else {
        Ref<ScreenBase> closing = currentScreen_;
        closing->OnHide();
        ScreenClosed.Raise(closing.get());
        // Tested again because OnHide and the ScreenClosed handlers have just run and may have
        // taken the screen away.
        Ref<Animator> animator = currentScreen_ ? currentScreen_->GetAnimator() : Ref<Animator>();
        if (animator) {
            animator->SetBool(shownParameterHash_, false);
            // Checked at the end of every frame, this one first.
            while (true) {
                co_yield WaitForEndOfFrame();
                if (!animator || ClosedOrShownAgain(*animator)) break;
            }
            // Waits out the length of the state layer 0 is then in: if that is 0.5 s, the screen
            // is deactivated 0.5 s later.
            if (currentScreen_ && animator) co_yield WaitForSeconds(animator->GetCurrentAnimatorStateInfo(0).length);
        }
        if (currentScreen_) currentScreen_->gameObject().SetActive(false);
        currentScreen_ = nullptr;
        MaterialScaleHelper::ButtonsLocked.Raise(false);
        if (container) container->SetActive(false);
        co_yield nullptr;
    }
    // A show's delay counts from here, after the hide, so a long closing animation adds to it.
    if (hideOnly) co_return;

    // The show.
    if (delay != 0.0f) co_yield WaitForSeconds(delay);
    for (int i = 0; i < kFramesBeforeShow; ++i)
        co_yield nullptr;
    // The screen may have gone during the waits; then none becomes current.
    if (!screen) co_return;
    if (container) container->SetActive(true);
    screen->gameObject().SetActive(true);
    screen->transform().SetAsLastSibling();
    // Set before OnShow and ScreenShown, so their code already finds this screen current, and a
    // show it requests queues behind this one.
    currentScreen_ = screen;
    if (addToHistory) history_.emplace_back(screen, args);
    screen->OnShow(args);
    ScreenShown.Raise(screen.get());
    MaterialScaleHelper::ButtonsLocked.Raise(false);
    if (screen) SetShown(*screen, true);
}

bool ScreenNavigator::ClosedOrShownAgain(Animator& animator) const {
    const bool closed =
        !animator.IsInTransition(0) && animator.GetCurrentAnimatorStateInfo(0).IsName(kClosedState);
    // A true bool means the screen was told to open again during its close, so the closed state
    // might never come.
    return closed || animator.GetBool(shownParameterHash_);
}

void ScreenNavigator::SetShown(ScreenBase& screen, bool shown) {
    if (Ref<Animator> animator = screen.GetAnimator()) animator->SetBool(shownParameterHash_, shown);
}

void ScreenNavigator::SubscribeBlockers() {
    // Once each, however often the root is enabled.
    PopupHost::TransitionStarted.Remove(this, &ScreenNavigator::ActivateContainer);
    PopupHost::TransitionEnded.Remove(this, &ScreenNavigator::ReleaseContainer);
    BlockingOverlay::Shown.Remove(this, &ScreenNavigator::ActivateContainer);
    BlockingOverlay::Hidden.Remove(this, &ScreenNavigator::ReleaseContainer);
    PopupHost::TransitionStarted.Add(this, &ScreenNavigator::ActivateContainer);
    PopupHost::TransitionEnded.Add(this, &ScreenNavigator::ReleaseContainer);
    BlockingOverlay::Shown.Add(this, &ScreenNavigator::ActivateContainer);
    BlockingOverlay::Hidden.Add(this, &ScreenNavigator::ReleaseContainer);
}

void ScreenNavigator::ActivateContainer() {
    if (container) container->SetActive(true);
}

void ScreenNavigator::ReleaseContainer() {
    // A screen that is up or still closing keeps the container; Transition switches it off once
    // that screen is deactivated.
    if (container && !currentScreen_) container->SetActive(false);
}

}  // namespace quorvel
