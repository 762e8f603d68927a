// Small behaviours that screens, the HUD, the board and scene set-ups attach to objects: a reveal at the
// ball when a level fails, a self-destroy after the play ends, a value holder for scene wiring, a
// position copier, a constant rotation, a destroy once childless, a flag reset, a scale pulse and a
// marker with nothing in it.
#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/coroutine/coroutine.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "model/play/game_director_base.h"

namespace quorvel {

// When the level fails, places its target beside the ball as the UI camera sees it and plays the
// target's animation.
class RevealAnimation : public Behaviour {
  public:
    static constexpr Vector3 kOffset{100.0f, 50.0f, 0.0f};

    Ref<Camera> uiCamera;
    Ref<Animator> target;
    std::string clip = "Reveal";  // played when the target's animator has no controller
    // Set by the scene; the scene's director when none is set.
    Ref<GameDirectorBase> director;
    Ref<Transform> ball;      // the ball's view
    Ref<Camera> playCamera;   // the camera framing the board

    void Show();
    void Hide();

  protected:
    void Start() override;
};

// Destroys its object 0.2 s after the play finishes, won or lost.
class DelayedSelfDestroy : public Behaviour {
  public:
    static constexpr float kDelay = 0.2f;
    Ref<GameDirectorBase> director;  // the scene's director when none is set

    void OnPlayFinished(bool won);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Coroutine DestroyLater();
};

// Hands its value to its callback when raised (scene wiring).
class EventValueHolder : public Behaviour {
  public:
    Event<Ref<GameObject>> callback;
    Ref<GameObject> value;

    void Raise() { callback.Raise(value); }
};

class LocalPositionCopier : public Behaviour {
  public:
    Ref<Transform> target;
    Ref<Transform> source;

  protected:
    void Update() override {
        if (target && source) target->SetLocalPosition(source->localPosition());
    }
};

class ConstantRotator : public Behaviour {
  public:
    Vector3 speed;  // degrees per second about x, y and z
    Space space = Space::Self;

  protected:
    void Update() override;
};

class DestroyWhenChildless : public Behaviour {
  protected:
    void Update() override;
};

class FlagResetter : public Behaviour {
  public:
    bool flag = false;

  protected:
    void OnEnable() override { flag = false; }
};

// Scales between min and max by a step every frame (no frame-time factor: the pulse follows the frame
// rate), shrinking first; only x is tested against the bounds.
class ScalePulse : public Behaviour {
  public:
    float min = 0.9f;
    float max = 1.1f;
    Vector3 step{0.01f, 0.01f, 0.01f};
    Vector3 current = Vector3::one();
    int direction = -1;

  protected:
    void Start() override { current = Vector3(max, max, max); }
    void Update() override;
};

// A marker found by type in scene set-ups; nothing in it.
class EmptyMarkerBehaviour : public Behaviour {};

}  // namespace quorvel
