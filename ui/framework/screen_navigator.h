// ScreenNavigator: owns a set of screens and shows at most one at a time, with a history that Back walks.
// Every screen opens and closes through one animator bool; a screen is deactivated only after its closing
// animation. Transitions run one after another: a request made while one runs waits for it to end.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/scene/prefab.h"
#include "ui/framework/screen_base.h"

namespace quorvel {

class UiRoot;

struct NavigatorHistoryEntry {
    NavigatorHistoryEntry(Ref<ScreenBase> screen, ScreenArgsRef args)
        : screen(std::move(screen)), args(std::move(args)) {}
    NavigatorHistoryEntry(const NavigatorHistoryEntry&) = default;
    Ref<ScreenBase> screen;
    ScreenArgsRef args;
};

class ScreenNavigator : public Behaviour {
  public:
    // The animation contract of every screen prefab (assets/animators/screen.json).
    static constexpr const char* kShownBool = "Shown";
    static constexpr const char* kClosedState = "Closed";
    // Frames waited between the end of the hide and the activation of the next screen.
    static constexpr int kFramesBeforeShow = 3;

    std::vector<Ref<Prefab>> screenPrefabs;  // element 0 is Back's fallback
    Ref<Prefab> initialScreen;
    Ref<GameObject> container;
    std::vector<Ref<ScreenBase>> sceneScreens;  // used when instantiateScreens is false, paired by index
    bool instantiateScreens = true;

    Event<ScreenBase*> ScreenShown;
    Event<ScreenBase*> ScreenClosed;

    // Makes the screens (inactive), clears the history and shows the initial screen.
    void Init(Ref<UiRoot> root);
    // Only prefabs of screenPrefabs; another is refused with an error.
    void Show(const Ref<Prefab>& prefab, ScreenArgsRef args = nullptr, float delay = 0.0f);
    // Nothing happens when the screen is current by the time the request runs (new args are dropped).
    void ShowInstance(Ref<ScreenBase> screen, ScreenArgsRef args, bool addToHistory, float delay);
    CoroutineHandle HideCurrent();
    // The same for a button's persistent call, which has no use for the handle.
    void HideCurrentFromPrefab() { HideCurrent(); }
    void Back();

    ScreenBase* GetCurrentScreen() const { return currentScreen_ ? currentScreen_.get() : nullptr; }
    Ref<ScreenBase> currentScreen() const { return currentScreen_; }
    const std::list<NavigatorHistoryEntry>& history() const { return history_; }
    // The screen made from this prefab; none before Init or for a foreign prefab.
    Ref<ScreenBase> InstanceOf(const Ref<Prefab>& prefab) const;
    // True while a show or hide runs or waits its turn.
    bool InTransition() const { return queue_->started != queue_->finished; }

    // The popup navigator keeps its container up while the blocking overlay or a scene transition is on.
    void SubscribeBlockers();
    void ActivateContainer();
    void ReleaseContainer();

  private:
    // Turn taking of the routines: a ticket per request, served in order. Shared so that a routine
    // stopped with its host still hands its turn on.
    struct Queue {
        long long started = 0;
        long long finished = 0;
    };
    struct Turn {
        std::shared_ptr<Queue> queue;
        ~Turn() { ++queue->finished; }
    };

    Coroutine Transition(long long ticket, Ref<ScreenBase> screen, ScreenArgsRef args, bool addToHistory,
                         float delay, bool hideOnly);
    // The closed-state wait's test: the closing animation reached the closed state, or the screen was
    // shown again meanwhile.
    bool ClosedOrShownAgain(Animator& animator) const;
    void SetShown(ScreenBase& screen, bool shown);

    int shownParameterHash_ = 0;
    Ref<ScreenBase> currentScreen_;
    std::list<NavigatorHistoryEntry> history_;
    std::map<const Prefab*, Ref<ScreenBase>> instances_;
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
};

}  // namespace quorvel
