// The Box2D world behind Physics2D and the step that ties it to the transforms.
#include "engine/physics/physics2d.h"

#include <box2d/box2d.h>

#include <cmath>
#include <memory>

#include "engine/physics/rigidbody2d.h"

namespace quorvel {

namespace {

// Keeps one lazily created Box2D world and steps it in sync with the transforms. Simulate reads
// the transforms of enabled bodies, steps the world, then writes back those that are awake and not
// static. Gravity is stored in world units beside the world, so it can be set before the world
// exists and is converted when handed over.
struct WorldState {
    Vector2 gravity{0.0f, -9.81f};
    std::unique_ptr<b2World> world;
    long long steps = 0;
};

WorldState& State() {
    static WorldState state;
    return state;
}

b2Vec2 ToMetres(Vector2 v) {
    // The default gravity of -9.81 units becomes -0.0981 metres per second squared.
    return b2Vec2(v.x / Physics2D::kUnitsPerMetre, v.y / Physics2D::kUnitsPerMetre);
}

// Simulate uses the result without a null check, so every body must carry its Rigidbody2D in its
// user data.
Rigidbody2D* Owner(b2Body* body) {
    return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
}

}  // namespace

Vector2 Physics2D::gravity() {
    return State().gravity;
}

void Physics2D::SetGravity(Vector2 gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) return;
    WorldState& s = State();
    s.gravity = gravity;
    if (s.world) s.world->SetGravity(ToMetres(gravity));
}

b2World& Physics2D::World() {
    WorldState& s = State();
    if (!s.world) s.world = std::make_unique<b2World>(ToMetres(s.gravity));
    return *s.world;
}

void Physics2D::Simulate(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    WorldState& s = State();
    // Counted even when there is no world or no body to step.
    ++s.steps;
    if (!s.world || s.world->GetBodyCount() == 0) return;
    for (b2Body* b = s.world->GetBodyList(); b; b = b->GetNext())
        if (b->IsEnabled()) Owner(b)->ReadTransform();
    s.world->Step(seconds, kVelocityIterations, kPositionIterations);
    for (b2Body* b = s.world->GetBodyList(); b; b = b->GetNext()) {
        Rigidbody2D* owner = Owner(b);
        // Cleared on every body, sleeping and disabled ones included, so force totals cover one
        // step only.
        owner->totalForce_ = Vector2();
        owner->totalTorque_ = 0.0f;
        if (b->IsEnabled() && b->IsAwake() && b->GetType() != b2_staticBody) owner->WriteTransform();
    }
}

void Physics2D::Reset() {
    WorldState& s = State();
    s.gravity = Vector2(0.0f, -9.81f);
    // Destroying the world would free bodies that are still in use, so a populated world is kept
    // and only its gravity is reset. The step count carries on.
    if (s.world && s.world->GetBodyCount() == 0) s.world.reset();
    if (s.world) s.world->SetGravity(ToMetres(s.gravity));
}

long long Physics2D::stepCount() {
    return State().steps;
}

int Physics2D::bodyCount() {
    const WorldState& s = State();
    return s.world ? s.world->GetBodyCount() : 0;
}

}  // namespace quorvel
