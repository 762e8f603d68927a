// Rigidbody2D on the Box2D world: forces, torque and gravity act on the fixed step and reach the
// transform; moves made through the transform are taken over; disabled and destroyed bodies drop out.
#include "engine/physics/rigidbody2d.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/physics/physics2d.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class Rigidbody2DTest : public testing::EngineTest {
  protected:
    // A weightless body (no gravity) at a place.
    Ref<Rigidbody2D> Body(Vector3 at = {}) {
        Ref<GameObject> go = GameObject::Create("body");
        go->transform().SetPosition(at);
        Ref<Rigidbody2D> body = go->AddComponent<Rigidbody2D>();
        body->SetGravityScale(0.0f);
        return body;
    }
};

TEST_F(Rigidbody2DTest, AForceActsOnTheNextFixedStepAndMovesTheTransform) {
    Reboot(0.02);  // one fixed step per frame
    Ref<Rigidbody2D> body = Body({10.0f, 20.0f, 5.0f});
    body->SetMass(2.0f);
    body->AddForce({200.0f, 0.0f});
    EXPECT_FLOAT_EQ(body->totalForce().x, 200.0f);
    EXPECT_FLOAT_EQ(body->transform().position().x, 10.0f);  // nothing before the step

    Engine::RunFrame();
    // a = F / m = 100 units/s², over 0.02 s: v = 2, and the position moves by v × dt.
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 1e-6f);
    EXPECT_NEAR(body->transform().position().x, 10.04f, 1e-4f);
    EXPECT_FLOAT_EQ(body->transform().position().y, 20.0f);
    EXPECT_FLOAT_EQ(body->transform().position().z, 5.0f);  // depth is the transform's own
    EXPECT_FLOAT_EQ(body->totalForce().x, 0.0f);            // forces last one step

    Engine::RunFrames(49);  // coasting: one more second at 2 units/s
    EXPECT_NEAR(body->transform().position().x, 10.04f + 49 * 0.04f, 1e-3f);
}

TEST_F(Rigidbody2DTest, ImpulseTorqueAndGravity) {
    Reboot(0.02);
    Ref<Rigidbody2D> kicked = Body();
    kicked->AddForce({0.0f, 30.0f}, ForceMode2D::Impulse);  // Δv = J / m at once
    EXPECT_NEAR(kicked->velocity().y, 30.0f, 1e-4f);
    EXPECT_FLOAT_EQ(kicked->totalForce().y, 0.0f);

    Ref<Rigidbody2D> spun = Body();
    spun->SetAngularDrag(0.0f);
    spun->AddTorque(200.0f);  // α = τ / I = 200 rad/s² for one step
    EXPECT_FLOAT_EQ(spun->totalTorque(), 200.0f);
    Engine::RunFrame();
    EXPECT_NEAR(spun->angularVelocity(), 4.0f * Mathf::Rad2Deg, 1e-2f);
    EXPECT_NEAR(spun->transform().eulerAngles().z, 0.08f * Mathf::Rad2Deg, 1e-2f);
    EXPECT_NEAR(spun->rotation(), 0.08f * Mathf::Rad2Deg, 1e-2f);

    Ref<Rigidbody2D> falling = Body();
    falling->SetGravityScale(1.0f);
    Engine::RunFrames(50);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
    Physics2D::SetGravity({0.0f, 0.0f});
    Engine::RunFrames(5);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
}

TEST_F(Rigidbody2DTest, SimulatesOnlyOnFixedSteps) {
    const long long before = Physics2D::stepCount();
    Engine::RunSeconds(1.0);  // 60 frames of 1/60 s hold 50 fixed steps
    EXPECT_EQ(Physics2D::stepCount() - before, 50);
}

TEST_F(Rigidbody2DTest, FastBodiesAreNotHeldToBox2DsPerStepLimit) {
    Reboot(0.02);
    Ref<Rigidbody2D> body = Body();
    body->SetVelocity({3000.0f, 0.0f});  // UI pieces cross a screen in under a second
    Engine::RunFrames(10);
    EXPECT_NEAR(body->transform().position().x, 600.0f, 0.1f);
}

TEST_F(Rigidbody2DTest, AMoveThroughTheTransformPlacesTheBody) {
    Reboot(0.02);
    Ref<Rigidbody2D> body = Body();
    body->SetVelocity({50.0f, 0.0f});
    Engine::RunFrame();
    body->transform().SetPosition({300.0f, -40.0f, 0.0f});
    body->transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    Engine::RunFrame();
    EXPECT_NEAR(body->position().x, 301.0f, 1e-3f);  // from the new place, one step at 50 units/s
    EXPECT_NEAR(body->position().y, -40.0f, 1e-3f);
    EXPECT_NEAR(body->rotation(), 90.0f, 1e-2f);
}

TEST_F(Rigidbody2DTest, DisabledBodiesStandStillAndDestroyedOnesLeaveTheWorld) {
    Reboot(0.02);
    const int before = Physics2D::bodyCount();
    Ref<Rigidbody2D> body = Body();
    EXPECT_EQ(Physics2D::bodyCount(), before + 1);
    body->SetVelocity({100.0f, 0.0f});
    body->SetEnabled(false);
    Engine::RunFrames(5);
    EXPECT_FLOAT_EQ(body->transform().position().x, 0.0f);
    body->SetEnabled(true);
    Engine::RunFrame();
    EXPECT_NEAR(body->transform().position().x, 2.0f, 1e-3f);

    Destroy(body->gameObjectRef());
    Engine::RunFrame();
    EXPECT_EQ(Physics2D::bodyCount(), before);
}

TEST_F(Rigidbody2DTest, BadValuesAreRefusedWithAWarning) {
    Ref<Rigidbody2D> body = Body();
    body->AddForce({std::numeric_limits<float>::infinity(), 0.0f});
    body->SetMass(0.0f);
    body->SetInertia(-1.0f);
    EXPECT_FLOAT_EQ(body->totalForce().x, 0.0f);
    EXPECT_FLOAT_EQ(body->mass(), 1.0f);
    EXPECT_FLOAT_EQ(body->inertia(), 1.0f);
    EXPECT_EQ(log_->Count(LogType::Warning), 3u);
}

}  // namespace
}  // namespace quorvel
