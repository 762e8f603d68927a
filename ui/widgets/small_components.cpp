// The small components.
#include "ui/widgets/small_components.h"

#include <string>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "model/log/game_log.h"

namespace quorvel {

void LoadingStepSpinner::Start() {
    lastStepTime = Time::unscaledTime();
    // Twelve steps give -30 degrees each. The angle is worked out once, so a later change to
    // stepCount has no effect, and stepCount must not be 0.
    stepAngle = -360.0f / static_cast<float>(stepCount);
}

void LoadingStepSpinner::Update() {
    const float now = Time::unscaledTime();
    if (now <= lastStepTime + stepInterval) return;
    // The next wait counts from this frame, not from when the step was due, so a full turn of 12
    // steps takes at least 12 * 0.2 = 2.4 s.
    lastStepTime = now;
    transform().Rotate(Vector3(0, 0, 1), stepAngle, Space::Self);
}

void ChildPrefabAttacher::Start() {
    if (!prefab) {
        GameLog::Error("ChildPrefabAttacher: '" + gameObject().name() + "' has no prefab to attach");
        return;
    }
    Attach(prefab, *this, localPosition, localScale);
}

Ref<GameObject> ChildPrefabAttacher::Attach(const Ref<Prefab>& prefab, Component& host, Vector3 localPosition,
                                            Vector3 localScale) {
    Ref<GameObject> copy = Instantiate(prefab);
    if (!copy) return {};
    copy->transform().SetParent(&host.transform(), true);
    // Place and scale are set after the parent because they are relative to it.
    copy->transform().SetLocalPosition(localPosition);
    copy->transform().SetLocalScale(localScale);
    copy->SetLayer(host.gameObject().layer());
    return copy;
}

Ref<OrientationFixer> OrientationFixer::Create() {
    Ref<GameObject> go = GameObject::Create(kObjectName);
    // The fixer outlives a scene change, so it can finish its work. Creating it starts nothing;
    // the caller must call Run.
    DontDestroyOnLoad(*go);
    return go->AddComponent<OrientationFixer>();
}

void OrientationFixer::Run() {
    StartCoroutine(FixRoutine());
}

Coroutine OrientationFixer::FixRoutine() {
    // The size is read one frame after Run, not at the call itself.
    co_yield nullptr;
    const int w = Screen::width();
    const int h = Screen::height();
    const bool portrait = h > w;
    GameLog::Info(std::string("orientation: ") + (portrait ? "portrait" : "landscape") + ", " +
                  std::to_string(w) + " x " + std::to_string(h));
    if (portrait) {
        GameLog::Info("orientation: back to landscape");
        // Swapping the sides turns 1080 x 1920 into 1920 x 1080 and keeps the full-screen setting.
        // A square window counts as landscape and is left alone.
        Screen::SetResolution(h, w, Screen::fullScreen());
        co_yield nullptr;
    }
    // Reached in either orientation, so each fixer serves for a single run.
    Destroy(gameObjectRef());
}

}  // namespace quorvel
