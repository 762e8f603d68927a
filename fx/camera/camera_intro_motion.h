// CameraIntroMotion: the camera's intro and outro move (from an offset onto its place, and away again).
// While it is busy the board camera leaves the camera alone.
#pragma once

#include "engine/coroutine/coroutine.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"

namespace quorvel {

class CameraIntroMotion : public Behaviour {
  public:
    Vector3 offset{0.0f, -600.0f, 0.0f};  // where the intro comes from and the outro goes to
    float duration = 1.0f;                // seconds of scaled time

    // The move starts on the next frame; until it ends the motion is busy.
    void PlayIntro() { Queue(true); }
    void PlayOutro() { Queue(false); }

    // Running, or queued to start.
    bool IsBusy() const { return running_ || pendingStart_; }

  protected:
    void Update() override;
    // A motion cut short by disabling must not keep the camera frozen.
    void OnDisable() override {
        running_ = false;
        pendingStart_ = false;
    }

  private:
    void Queue(bool intro);
    Coroutine MoveRoutine(Vector3 from, Vector3 to);

    bool running_ = false;
    bool pendingStart_ = false;
    bool intro_ = true;
    CoroutineHandle routine_;
};

}  // namespace quorvel
