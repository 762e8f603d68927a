// Camera intro and outro move.
#include "fx/camera/camera_intro_motion.h"

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/object/transform.h"

namespace quorvel {

void CameraIntroMotion::Queue(bool intro) {
    if (routine_) StopCoroutine(routine_);
    running_ = false;
    intro_ = intro;
    pendingStart_ = true;
}

void CameraIntroMotion::Update() {
    if (!pendingStart_) return;
    pendingStart_ = false;
    const Vector3 place = transform().position();
    running_ = true;
    routine_ = intro_ ? StartCoroutine(MoveRoutine(place + offset, place))
                      : StartCoroutine(MoveRoutine(place, place + offset));
    // An inactive object runs no routine: do not stay busy for ever.
    if (!routine_) running_ = false;
}

Coroutine CameraIntroMotion::MoveRoutine(Vector3 from, Vector3 to) {
    const float t0 = Time::time();
    for (;;) {
        const float f = duration > 0.0f ? Mathf::InverseLerp(t0, t0 + duration, Time::time()) : 1.0f;
        transform().SetPosition(Vector3::Lerp(from, to, f));
        if (f >= 1.0f) break;
        co_yield nullptr;
    }
    running_ = false;
}

}  // namespace quorvel
