// Physics2D: the 2-D physics world (Box2D) that every Rigidbody2D lives in, stepped once per fixed step.
//
// Units: world units as the game uses them (a board cell is 100 wide, UI is in pixels). Box2D works best
// with bodies a few metres across and moves a body at most 2 metres per step, so the world is handed to
// it at kUnitsPerMetre world units per metre: bodies may then travel up to 2 × kUnitsPerMetre units per
// step (10 000 units per second at 50 steps). Every value that crosses the seam is converted here and in
// Rigidbody2D; callers only ever see world units, degrees and seconds.
#pragma once

#include "engine/math/vector.h"

class b2World;

namespace quorvel {

class Physics2D {
  public:
    static constexpr float kUnitsPerMetre = 100.0f;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    // World units per second squared; (0, -9.81) until set.
    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);

    // One step of the simulation: bodies whose transform was moved since the last step are placed there
    // first, then the world steps and every awake body writes its pose back to its transform. The world
    // calls it after each round of FixedUpdate; a non-positive or non-finite step does nothing.
    static void Simulate(float seconds);
    // Steps simulated since start-up (tests).
    static long long stepCount();
    // Bodies in the world.
    static int bodyCount();

    // Back to a fresh world and the default gravity (engine boot). Bodies still alive keep their world.
    static void Reset();

    // The Box2D world, made on first use. Only Rigidbody2D reaches into it.
    static b2World& World();
};

}  // namespace quorvel
