// The rigid body's pending moves and the physics step that carries them out.
#include "engine/physics/rigidbody.h"

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/component_registry.h"

namespace quorvel {

// The registry keeps a weak pointer and drops destroyed entries on its next walk, so no matching
// removal is needed.
void Rigidbody::Awake() {
    ComponentRegistry<Rigidbody>::Add(*this);
}

Vector3 Rigidbody::position() const {
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::MovePosition(Vector3 position) {
    pendingPosition_ = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    pendingRotation_ = rotation;
}

// A request for rotation alone leaves the position as it is; both are cleared afterwards so that
// each is carried out once.
void Rigidbody::ApplyPendingMoves() {
    if (pendingPosition_) transform().SetPosition(*pendingPosition_);
    if (pendingRotation_) transform().SetRotation(*pendingRotation_);
    pendingPosition_.reset();
    pendingRotation_.reset();
}

void Rigidbody::SimulateStep() {
    ComponentRegistry<Rigidbody>::ForEach([](Rigidbody& body) {
        // A body that is inactive or disabled keeps its request, which is carried out in the first
        // step after it is back on.
        if (body.isActiveAndEnabled() && body.hasPendingMove()) body.ApplyPendingMoves();
    });
}

}  // namespace quorvel
