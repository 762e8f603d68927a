// Rigidbody: a body moved by the physics step. Minimal for now: moves asked for with MovePosition and
// MoveRotation take effect in the physics step that follows the fixed-step updates, so motion driven
// from FixedUpdate reaches the transform through the physics step, as a full simulation would have it.
#pragma once

#include <optional>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"

namespace quorvel {

class Rigidbody : public Behaviour {
  public:
    // The world placement of the body: its transform's.
    Vector3 position() const;
    Quaternion rotation() const;

    // The body is at this world position after the next physics step (the last request wins).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    bool hasPendingMove() const { return pendingPosition_.has_value() || pendingRotation_.has_value(); }

    // One physics step: every active, enabled body carries out its pending moves. The world calls it
    // after each round of FixedUpdate.
    static void SimulateStep();

  protected:
    // Joins the list the physics step walks.
    void Awake() final;

  private:
    void ApplyPendingMoves();

    std::optional<Vector3> pendingPosition_;
    std::optional<Quaternion> pendingRotation_;
};

}  // namespace quorvel
