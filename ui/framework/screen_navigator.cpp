// The screen navigator's show and hide routines. Each request takes a ticket and runs when the one before
// it has ended, so two quick shows can never leave two screens up.
#include "ui/framework/screen_navigator.h"

#include "engine/core/world.h"
#include "fx/effects/material_scale_helper.h"
#include "model/log/game_log.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/ui_root.h"

namespace quorvel {

void ScreenNavigator::Init(Ref<UiRoot> root) {
    shownParameterHash_ = Animator::StringToHash(kShownBool);
    instances_.clear();
    for (std::size_t i = 0; i < screenPrefabs.size(); ++i) {
        const Ref<Prefab>& prefab = screenPrefabs[i];
        if (!prefab) continue;
        Ref<ScreenBase> screen;
        if (instantiateScreens) {
            Ref<GameObject> copy = Instantiate(prefab, transform().position(), transform().rotation());
            if (!copy) continue;
            copy->transform().SetParent(container ? &container->transform() : &transform(), false);
            copy->SetActive(false);
            screen = copy->GetComponent<ScreenBase>();
            if (!screen) GameLog::Error("screen prefab '" + copy->name() + "' has no screen component");
        } else if (i < sceneScreens.size()) {
            screen = sceneScreens[i];
        }
        if (!screen) continue;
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
    if (!InTransition() && screen == currentScreen_) return;
    const long long ticket = queue_->started++;
    if (!StartCoroutine(ShowRoutine(ticket, std::move(screen), std::move(args), addToHistory, delay)))
        ++queue_->finished;
}

CoroutineHandle ScreenNavigator::HideCurrent() {
    const long long ticket = queue_->started++;
    CoroutineHandle handle = StartCoroutine(HideQueued(ticket));
    if (!handle) ++queue_->finished;
    return handle;
}

void ScreenNavigator::Back() {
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
    Show(screenPrefabs[0], nullptr, 0.0f);
}

Coroutine ScreenNavigator::ShowRoutine(long long ticket, Ref<ScreenBase> screen, ScreenArgsRef args,
                                       bool addToHistory, float delay) {
    Turn turn{queue_};
    Queue* queue = queue_.get();
    if (queue->finished != ticket) co_yield WaitUntil([queue, ticket] { return queue->finished == ticket; });
    // Checked again when its turn comes: a show queued behind another may find its screen up already.
    if (!screen || screen == currentScreen_) co_return;
    co_yield HideRoutine();
    if (delay != 0.0f) co_yield WaitForSeconds(delay);
    for (int i = 0; i < kFramesBeforeShow; ++i)
        co_yield nullptr;
    if (!screen) co_return;
    if (container) container->SetActive(true);
    screen->gameObject().SetActive(true);
    screen->transform().SetAsLastSibling();
    currentScreen_ = screen;
    if (addToHistory) history_.emplace_back(screen, args);
    screen->OnShow(args);
    ScreenShown.Raise(screen.get());
    MaterialScaleHelper::ButtonsLocked.Raise(false);
    if (screen) SetShown(*screen, true);
}

Coroutine ScreenNavigator::HideQueued(long long ticket) {
    Turn turn{queue_};
    Queue* queue = queue_.get();
    if (queue->finished != ticket) co_yield WaitUntil([queue, ticket] { return queue->finished == ticket; });
    co_yield HideRoutine();
}

Coroutine ScreenNavigator::HideRoutine() {
    if (!currentScreen_) {
        if (container) container->SetActive(false);
        co_yield nullptr;
        co_return;
    }
    Ref<ScreenBase> closing = currentScreen_;
    closing->OnHide();
    ScreenClosed.Raise(closing.get());
    if (currentScreen_) {
        Ref<Animator> animator = currentScreen_->GetAnimator();
        if (animator) {
            SetShown(*currentScreen_, false);
            co_yield WaitForClosedState(animator);
            if (currentScreen_ && animator) {
                const float length = animator->GetCurrentAnimatorStateInfo(0).length;
                co_yield WaitForSeconds(length);
            }
        }
    }
    if (currentScreen_) currentScreen_->gameObject().SetActive(false);
    currentScreen_ = nullptr;
    MaterialScaleHelper::ButtonsLocked.Raise(false);
    if (container) container->SetActive(false);
    co_yield nullptr;
}

Coroutine ScreenNavigator::WaitForClosedState(Ref<Animator> animator) {
    const int shown = shownParameterHash_;
    while (true) {
        co_yield WaitForEndOfFrame();
        if (!animator) co_return;
        bool closed = false;
        if (!animator->IsInTransition(0)) closed = animator->GetCurrentAnimatorStateInfo(0).IsName(kClosedState);
        const bool shownAgain = animator->GetBool(shown);
        if (closed || shownAgain) co_return;
    }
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
    if (container && !currentScreen_) container->SetActive(false);
}

}  // namespace quorvel
