// Cell effects: a burst on the tile of a collected pickup. The effects subsystem fills in the effect;
// the play scene needs the subscription.
#pragma once

#include <memory>

#include "engine/object/component.h"

namespace quorvel {

class BoardCell;
class GameDirectorBase;

class CellEffectSpawner : public Behaviour {
  public:
    // Adds the spawner's handler to the director's PickupReached (the director's start-up step).
    void Subscribe(GameDirectorBase& director);
    int bursts() const { return bursts_; }

  private:
    void OnPickupReached(const std::shared_ptr<BoardCell>& cell);
    int bursts_ = 0;
    bool subscribed_ = false;
};

}  // namespace quorvel
