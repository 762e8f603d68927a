// BlockingOverlay: a full-screen layer that catches input while the game waits for a network answer, an
// ad or a service. PopupHost: announces scene-change transitions and holds how long screens wait for them.
// One of each per scene; their events are class-wide so that listeners need not find them first.
#pragma once

#include <vector>

#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/scene/prefab.h"

namespace quorvel {

class BlockingOverlay : public Behaviour {
  public:
    Ref<Transform> overlayParent;
    Ref<Prefab> overlayPrefab;
    Ref<GameObject> overlayInstance;

    // Raised before the overlay shows and after it hid.
    static inline Event<> Shown;
    static inline Event<> Hidden;

    // The scene's overlay: set at awake, else the first one found.
    static Ref<BlockingOverlay> Instance();

    // Not counted: one hide undoes any number of shows.
    void Show();
    void Hide();
    bool IsShown() const;
    // False without an overlay in the scene.
    static bool IsAnyShown();

  protected:
    void Awake() override;
    void OnDestroy() override;
};

class PopupHost : public Behaviour {
  public:
    float transitionDuration = 0.5f;
    Ref<Transform> popupParent;
    std::vector<Ref<Prefab>> popupPrefabs;
    std::vector<Ref<GameObject>> popupInstances;

    static inline Event<> TransitionStarted;
    static inline Event<> TransitionEnded;

    static Ref<PopupHost> Instance();

    void RaiseTransitionStart() { TransitionStarted.Raise(); }
    // The same, for the play scene's menu controller.
    void RaiseMenuTransitionStart() { TransitionStarted.Raise(); }
    void RaiseTransitionEnd() { TransitionEnded.Raise(); }
    // Start now, end one frame later.
    void RaiseTransition();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    Coroutine TransitionRoutine();
};

}  // namespace quorvel
