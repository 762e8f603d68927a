// Camera intro, exit and drop: frame-stepped motion with a velocity damped or grown per frame.
#include "fx/camera/camera_intro_motion.h"

#include "engine/object/transform.h"

namespace quorvel {

namespace {

Ref<CameraIntroMotion>& Current() {
    static Ref<CameraIntroMotion> current;
    return current;
}

}  // namespace

Ref<CameraIntroMotion> CameraIntroMotion::Instance() {
    Ref<CameraIntroMotion>& current = Current();
    if (!current) current.Reset();
    return current;
}

void CameraIntroMotion::Awake() {
    Current() = Ref<CameraIntroMotion>::FromThis(this);
}

void CameraIntroMotion::OnDestroy() {
    if (Current().get() == this) Current().Reset();
}

bool CameraIntroMotion::SetRestPosition(Vector3 position) {
    if (!captureStart_) return false;
    startPosition_ = position;
    return true;
}

void CameraIntroMotion::MoveIn() {
    exiting_ = false;
    exitRequested_ = false;
    if (entering_) return;
    entering_ = true;
    // An inactive object runs no routine: the intro would never arrive, so it is not busy either.
    if (!StartCoroutine(IntroRoutine())) entering_ = false;
}

void CameraIntroMotion::MoveOut() {
    exitRequested_ = true;
    if (exiting_) return;
    exiting_ = true;
    if (captureStart_) {
        startPosition_ = transform().position();
        captureStart_ = false;
    }
    StartCoroutine(AwayRoutine(kExitSpeed, true));
}

void CameraIntroMotion::MoveOutAfter(float delay) {
    StartCoroutine(DelayedExitRoutine(delay));
}

void CameraIntroMotion::Drop() {
    StartCoroutine(AwayRoutine(-kExitSpeed, false));
}

Coroutine CameraIntroMotion::IntroRoutine() {
    Transform& t = transform();
    t.SetPosition(startPosition_ - Vector3(0.0f, kIntroDepth, 0.0f));
    Vector3 velocity(0.0f, kIntroSpeed, 0.0f);
    for (;;) {
        if (!enabled()) break;
        t.SetPosition(t.position() + velocity);
        velocity = velocity * kIntroDamping;
        co_yield nullptr;
        // The next step would pass the rest height: arrive instead.
        if (t.position().y + velocity.y > startPosition_.y) break;
        // An exit asked for meanwhile pushes upwards on every frame the request stands; the intro's
        // own arrival still ends the intro.
        if (exitRequested_) StartCoroutine(AwayRoutine(kExitSpeed, true));
    }
    t.SetPosition(startPosition_);
    entering_ = false;
}

Coroutine CameraIntroMotion::AwayRoutine(float startSpeed, bool up) {
    Transform& t = transform();
    Vector3 velocity(0.0f, startSpeed, 0.0f);
    for (;;) {
        // Disabled: stop where it is. An exit leaves IsBusy set until the next intro.
        if (!enabled()) co_return;
        t.SetPosition(t.position() + velocity);
        velocity = velocity * kExitGrowth;
        co_yield nullptr;
        const float y = t.position().y;
        if (up ? y > kExitHeight : y < kDropHeight) co_return;
    }
}

Coroutine CameraIntroMotion::DelayedExitRoutine(float delay) {
    co_yield WaitForSeconds(delay);
    MoveOut();
}

}  // namespace quorvel
