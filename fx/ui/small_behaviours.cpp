/*
 * Runs small per-object effects from two triggers, director events and the frame update.
 * Components that need the director keep the one they were given or look one up in the scene, then
 * subscribe, and their handlers do the work. The rest act in Update on their own object.
 */
#include "fx/ui/small_behaviours.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {
Ref<GameDirectorBase> SceneDirector(const Ref<GameDirectorBase>& given) {
    return given ? given : FindObjectOfType<GameDirectorBase>();
}
}  // namespace

void RevealAnimation::Start() {
    director = SceneDirector(director);
    if (director) director->LevelFailed.Add(this, &RevealAnimation::Show);
}

void RevealAnimation::Show() {
    if (!target) {
        GameLog::Warning("RevealAnimation '" + gameObject().name() + "': no target to reveal");
        return;
    }
    if (ball && playCamera && uiCamera) {
        // The two cameras share only the screen, so the ball's place goes through screen
        // coordinates. kOffset is added afterwards, in the UI camera's world space.
        const Vector3 screen = playCamera->WorldToScreenPoint(ball->position());
        target->transform().SetPosition(uiCamera->ScreenToWorldPoint(screen) + kOffset);
    }
    target->gameObject().SetActive(true);
    const Strong<RuntimeAnimatorController>& controller = target->runtimeAnimatorController();
    target->Play(controller ? controller->defaultState() : clip);
}

void RevealAnimation::Hide() {
    if (target) target->gameObject().SetActive(false);
}

void DelayedSelfDestroy::OnEnable() {
    director = SceneDirector(director);
    if (director) director->PlayFinished.Add(this, &DelayedSelfDestroy::OnPlayFinished);
}

void DelayedSelfDestroy::OnDisable() {
    // Pairs with OnEnable, so switching the object off and on does not leave two subscriptions.
    if (director) director->PlayFinished.Remove(this, &DelayedSelfDestroy::OnPlayFinished);
}

void DelayedSelfDestroy::OnPlayFinished(bool) { StartCoroutine(DestroyLater()); }

Coroutine DelayedSelfDestroy::DestroyLater() {
    co_yield WaitForSeconds(kDelay);
    Destroy(gameObjectRef());
}

void ConstantRotator::Update() { transform().Rotate(speed * Time::deltaTime(), space); }

void DestroyWhenChildless::Update() {
    if (transform().childCount() == 0) Destroy(gameObjectRef());
}

void ScalePulse::Update() {
    transform().SetLocalScale(current);
    current += step * static_cast<float>(direction);
    // Tested after the step, so the scale goes a little past a bound before it turns: from 0.9
    // with a step of 0.01 it reaches about 0.89.
    if (current.x < min || current.x > max) direction = -direction;
}

}  // namespace quorvel
