// CameraIntroMotion: moves its object up into place at the start of a level (from 1000 units below,
// slowing down), away upwards on leaving (speeding up until above height 1000) and down on a drop
// (until below height 90). Every step is one rendered frame, so the motion's length is counted in
// frames, not seconds. While it is busy the board camera leaves the camera alone.
#pragma once

#include "engine/coroutine/coroutine.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"

namespace quorvel {

class CameraIntroMotion : public Behaviour {
  public:
    static constexpr float kIntroDepth = 1000.0f;
    static constexpr float kIntroSpeed = 20.0f;  // units per frame at the start
    static constexpr float kIntroDamping = 0.999f;
    static constexpr float kExitSpeed = 0.1f;  // units per frame at the start, up or down
    static constexpr float kExitGrowth = 1.2f;
    static constexpr float kExitHeight = 1000.0f;
    static constexpr float kDropHeight = 90.0f;

    // The scene's motion: set when it wakes, none once it is destroyed.
    static Ref<CameraIntroMotion> Instance();

    // An intro is running, or an exit has been asked for and no intro has come since.
    bool IsBusy() const { return exiting_ || entering_; }
    // Starts the intro towards the rest position, unless one is running (the exit request is dropped
    // either way).
    void MoveIn();
    // Starts the exit, unless one was started since the last intro. The first exit of the component's
    // life takes the object's position as the rest position.
    void MoveOut();
    // MoveOut after a delay in scaled seconds.
    void MoveOutAfter(float delay);
    void Drop();

    // Where the intro ends: (0, 0, 0) until set or taken by the first exit, and fixed after that.
    Vector3 restPosition() const { return startPosition_; }
    // Sets the rest position; false (and nothing changes) once the first exit has taken it.
    bool SetRestPosition(Vector3 position);
    bool exitRequested() const { return exitRequested_; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    Coroutine IntroRoutine();
    // Speeds away along the starting velocity until the height test says it is done.
    Coroutine AwayRoutine(float startSpeed, bool up);
    Coroutine DelayedExitRoutine(float delay);

    bool exiting_ = false;
    bool entering_ = false;
    bool captureStart_ = true;
    Vector3 startPosition_;
    bool exitRequested_ = false;
};

}  // namespace quorvel
