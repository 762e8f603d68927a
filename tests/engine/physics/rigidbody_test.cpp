// Rigid bodies: moves asked for in FixedUpdate reach the transform in the physics step that follows.
#include "engine/physics/rigidbody.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Asks for a move each fixed step and notes where the body was then, and after the step.
class Pusher : public Behaviour {
  public:
    std::vector<float> seenInFixedUpdate;
    std::vector<float> seenAfterPhysics;

  protected:
    void Start() override {
        StartCoroutine([](Pusher& self) -> Coroutine {
            for (;;) {
                co_yield WaitForFixedUpdate();
                self.seenAfterPhysics.push_back(self.transform().position().x);
            }
        }(*this));
    }
    void FixedUpdate() override {
        seenInFixedUpdate.push_back(transform().position().x);
        Ref<Rigidbody> body = GetComponent<Rigidbody>();
        body->MovePosition(transform().position() + Vector3(1, 0, 0));
        body->MoveRotation(Quaternion::Euler(0, 90, 0));
    }
};

using RigidbodyTest = testing::EngineTest;

TEST_F(RigidbodyTest, MovesTakeEffectInThePhysicsStepAfterFixedUpdate) {
    Reboot(0.02);  // one fixed step a frame
    Ref<GameObject> go = GameObject::Create("Body");
    Ref<Rigidbody> body = go->AddComponent<Rigidbody>();
    Ref<Pusher> pusher = go->AddComponent<Pusher>();
    Engine::RunFrames(3);
    EXPECT_EQ(pusher->seenInFixedUpdate, (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(pusher->seenAfterPhysics, (std::vector<float>{1, 2, 3}));
    EXPECT_NEAR(go->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(body->hasPendingMove());

    // A disabled body keeps its request for the first step it is enabled again.
    body->SetEnabled(false);
    pusher->SetEnabled(false);
    body->MovePosition({0, 0, 0});
    EXPECT_FLOAT_EQ(go->transform().position().x, 3.0f);  // not before a physics step
    Engine::RunFrames(2);
    EXPECT_FLOAT_EQ(go->transform().position().x, 3.0f);
    body->SetEnabled(true);
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(go->transform().position().x, 0.0f);
}

}  // namespace
}  // namespace quorvel
