// ScreenBase: the base of every full screen and popup. A navigator creates it once, keeps it inactive and
// shows and hides it; showing hands it a ScreenArgs table. SimpleScreenA and SimpleScreenB are screens
// whose behaviour lives wholly in their prefab.
#pragma once

#include <vector>

#include "audio/events/sound_cues.h"
#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/scene/prefab.h"
#include "ui/framework/screen_args.h"

namespace quorvel {

class UiRoot;

class ScreenBase : public Behaviour {
  public:
    // Raised on every show with the screen's open-sound settings: count, play the first at once, interval
    // (s).
    static inline Event<int, bool, float>& SoundRequested = SoundCues::ScreenSoundRequested;
    // Raised on every hide.
    static inline Event<>& ScreenHidden = SoundCues::ScreenHidden;

    // Controller-mode focus candidates, in priority order.
    std::vector<Ref<GameObject>> focusElements;
    int soundRepeatCount = 3;
    float soundInterval = 0.25f;
    bool soundPlayFirst = true;
    Ref<Animator> animator;  // found lazily, then cached
    Ref<UiRoot> uiRoot;      // set by the navigator that made the screen

    ~ScreenBase() override = default;

    // Rebuilds what the screen shows from current state; empty here.
    virtual void Refresh() {}
    // After the navigator activated the screen; args may be none. Overrides call the base first.
    virtual void OnShow(const ScreenArgsRef& args);
    // Before the closing animation. Overrides call the base.
    virtual void OnHide();

    // The cached animator, else the first one on this object or below (this object first).
    Ref<Animator> GetAnimator();
    // The root the navigator set, else the nearest one an enclosing screen knows (not cached).
    Ref<UiRoot> GetUiRoot() const;
    void SetUiRoot(Ref<UiRoot> root) { uiRoot = std::move(root); }

    // The first focus element active in the hierarchy; none when there is none.
    Ref<GameObject> GetFirstActiveSelectable() const;
    // Controller mode only: selects the first active focus element when nothing is selected.
    void FocusFirstSelectable(bool enable);

    // For buttons wired in the prefabs.
    void ShowScreen(Ref<Prefab> screen);
    void CloseScreen();
    void ShowPopup(Ref<Prefab> popup);
    void ClosePopup();
    void Back();
};

class SimpleScreenA : public ScreenBase {
  public:
    void OnShow(const ScreenArgsRef& args) override { ScreenBase::OnShow(args); }
    void OnHide() override { ScreenBase::OnHide(); }
};

class SimpleScreenB : public ScreenBase {
  public:
    void OnShow(const ScreenArgsRef& args) override { ScreenBase::OnShow(args); }
    void OnHide() override { ScreenBase::OnHide(); }
};

}  // namespace quorvel
