// PhysicsBurst: forces and spin on start, then the shared fade and the end of the object.
#include "fx/effects/physics_burst.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "model/log/game_log.h"

namespace quorvel {

void PhysicsBurst::Start() {
    for (const Ref<Graphic>& piece : pieces) {
        Ref<Rigidbody2D> body = piece ? piece->GetComponent<Rigidbody2D>() : Ref<Rigidbody2D>();
        if (!body)
            GameLog::Warning("physics burst '" + name() +
                             "': a piece without a 2-D rigid body is not pushed");
        bodies_.push_back(body);
    }
    StartCoroutine(BurstSequence());
}

Coroutine PhysicsBurst::BurstSequence() {
    // Fewer than five pieces: only those there are get pushed.
    const std::size_t pushed = std::min(kDirections.size(), bodies_.size());
    for (std::size_t k = 0; k < pushed; ++k) {
        const int strength = Random::Range(1, 3);  // 1 or 2
        const float f = static_cast<float>(forceScale) * static_cast<float>(strength);
        if (bodies_[k]) bodies_[k]->AddForce(Vector2(kDirections[k].x * f, kDirections[k].y * f));
    }
    if (addTorque) {
        for (std::size_t k = 0; k < pushed; ++k) {
            const int torque = Random::Range(-200, 200);
            if (bodies_[k]) bodies_[k]->AddTorque(static_cast<float>(torque));
        }
    }
    // The step that takes the alpha below zero is still shown before the object goes.
    while (colour.a >= 0.0f) {
        colour.a -= kFadeStep;
        for (const Ref<Graphic>& piece : pieces)
            if (piece) piece->SetColor(colour);
        co_yield WaitForSeconds(kFadeWait);
    }
    Destroy(gameObjectRef());
}

}  // namespace quorvel
