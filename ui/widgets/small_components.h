// Small components of the screens: a loading spinner that turns in fixed steps on unscaled time, a
// prefab attached as a child at start, and the orientation fixer a sign-in view may need afterwards.
#pragma once

#include "engine/coroutine/coroutine.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/scene/prefab.h"

namespace quorvel {

class LoadingStepSpinner : public Behaviour {
  public:
    int stepCount = 12;
    float stepInterval = 0.2f;
    float lastStepTime = 0.0f;
    float stepAngle = 0.0f;

  protected:
    void Start() override;
    // One step at most per frame: a long frame loses steps rather than catching up.
    void Update() override;
};

class ChildPrefabAttacher : public Behaviour {
  public:
    Ref<Prefab> prefab;
    Vector3 localPosition{};
    Vector3 localScale{1, 1, 1};

    // A copy of the prefab under host, at that local place and size, on host's layer; none when the
    // copy could not be made.
    static Ref<GameObject> Attach(const Ref<Prefab>& prefab, Component& host, Vector3 localPosition,
                                  Vector3 localScale);

  protected:
    void Start() override;
};

// Puts the picture back into landscape after a view that may have left it in portrait (a portrait
// window is one taller than wide); lives on its own object, which it removes once done.
class OrientationFixer : public Behaviour {
  public:
    static constexpr const char* kObjectName = "Orientation Fixer";

    static Ref<OrientationFixer> Create();
    void Run();

  private:
    Coroutine FixRoutine();
};

}  // namespace quorvel
