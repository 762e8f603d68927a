// BallBreakEffect: the pieces the ball breaks into. It hands each piece over once it lets go of it, so
// the ball view can sink it, and names the two parts the view tilts.
#pragma once

#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/object/game_object.h"

namespace quorvel {

class BallBreakEffect : public Behaviour {
  public:
    // Raised once per piece; the piece's parent object moves with it.
    Event<Component*> PieceReleased;
    Ref<GameObject> tiltPartA;
    Ref<GameObject> tiltPartB;
    std::vector<Ref<Component>> pieces;
    float releaseDelay = 0.3f;  // seconds after the effect starts

  protected:
    void Start() override { StartCoroutine(ReleaseRoutine()); }

  private:
    Coroutine ReleaseRoutine();
};

}  // namespace quorvel
