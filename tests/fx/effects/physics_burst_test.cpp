// PhysicsBurst: the five pushes along their directions with a strength of one or two times the scale,
// the optional spin, the shared fade, and the object gone when the alpha passes zero.
#include "fx/effects/physics_burst.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "engine/physics/physics2d.h"
#include "engine/random/random.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class PhysicsBurstTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        frameSeconds_ = 0.02;  // one fixed step per frame, and the fade's 0.01 s wait is one frame
        EngineTest::SetUp();
        Physics2D::SetGravity({0.0f, 0.0f});
        Random::InitState(3);
    }
    // A burst of n pieces (each a UI image with a body) under one root, not yet started.
    Ref<PhysicsBurst> Make(int n, float alpha = 1.0f) {
        Ref<GameObject> root = GameObject::Create("Burst");
        root->transform().SetPosition({400.0f, 300.0f, 0.0f});
        Ref<PhysicsBurst> burst = root->AddComponent<PhysicsBurst>();
        burst->forceScale = 100;
        burst->colour = Color(1.0f, 0.5f, 0.2f, alpha);
        for (int i = 0; i < n; ++i) {
            Ref<GameObject> piece = GameObject::Create("Piece");
            piece->transform().SetParent(&root->transform(), false);
            piece->AddComponent<Rigidbody2D>()->SetAngularDrag(0.0f);
            burst->pieces.push_back(piece->AddComponent<Image>());
        }
        return burst;
    }
};

TEST_F(PhysicsBurstTest, PiecesFlyAlongTheirDirectionsFadeTogetherAndTheObjectGoes) {
    // Strong: the burst's and a piece's last state are read after the object is gone.
    Strong<PhysicsBurst> burst = Make(6);
    Strong<Graphic> first = burst->pieces[0];
    Engine::RunFrame();  // start: forces, then the fixed step takes them
    ASSERT_EQ(burst->bodies().size(), 6u);
    for (std::size_t k = 0; k < 5; ++k) {
        // a = F / m over one 0.02 s step, F = direction × 100 × (1 or 2): speed 2 or 4 per axis pushed.
        const Vector2 v = burst->bodies()[k]->velocity();
        const Vector2 d = PhysicsBurst::kDirections[k];
        for (const auto& [speed, dir] : {std::pair{v.x, d.x}, std::pair{v.y, d.y}}) {
            if (dir == 0.0f) {
                EXPECT_FLOAT_EQ(speed, 0.0f) << k;
            } else {
                EXPECT_TRUE(std::abs(speed - 2.0f * dir) < 1e-3f || std::abs(speed - 4.0f * dir) < 1e-3f)
                    << k << ": " << speed;
            }
        }
        EXPECT_FLOAT_EQ(burst->bodies()[k]->angularVelocity(), 0.0f) << "no torque asked for";
    }
    EXPECT_EQ(burst->bodies()[5]->velocity(), Vector2()) << "a sixth piece only fades";

    Engine::RunFrames(10);
    const Vector3 moved = burst->pieces[2]->transform().position() - Vector3(400.0f, 300.0f, 0.0f);
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_FLOAT_EQ(moved.y, 0.0f);
    const Vector3 down = burst->pieces[4]->transform().position() - Vector3(400.0f, 300.0f, 0.0f);
    EXPECT_LT(down.x, 0.0f);
    EXPECT_LT(down.y, 0.0f);

    // Every piece carries the same colour; one step of 0.02 per frame from 1 below 0 takes 51 steps.
    Ref<GameObject> object = burst->gameObjectRef();
    for (const Ref<Graphic>& piece : burst->pieces)
        EXPECT_EQ(piece->color(), burst->colour);
    EXPECT_NEAR(burst->colour.a, 1.0f - 11 * 0.02f, 1e-4f);
    Engine::RunFrames(39);
    EXPECT_TRUE(object);
    Engine::RunFrames(2);
    EXPECT_FALSE(object);
    EXPECT_LT(burst->colour.a, 0.0f);
    EXPECT_LT(first->color().a, 0.0f);  // the last step was still shown
}

TEST_F(PhysicsBurstTest, TorqueSpinsEachPushedBodyWhenAskedFor) {
    Ref<PhysicsBurst> burst = Make(5);
    burst->addTorque = true;
    Engine::RunFrame();
    int spinning = 0;
    for (const Ref<Rigidbody2D>& body : burst->bodies()) {
        // ω = τ / I × 0.02 s with I = 1 and τ a whole number in [-200, 200).
        const float torque = body->angularVelocity() * Mathf::Deg2Rad / 0.02f;
        EXPECT_GE(torque, -200.5f);
        EXPECT_LT(torque, 199.5f);
        EXPECT_NEAR(torque, std::round(torque), 1e-2f);
        spinning += torque != 0.0f;
    }
    EXPECT_GE(spinning, 4);
}

TEST_F(PhysicsBurstTest, AStartingAlphaBelowZeroEndsOnTheFirstStep) {
    Ref<PhysicsBurst> burst = Make(5, -0.1f);
    Strong<Graphic> first = burst->pieces[0];  // read after the object is gone
    Ref<GameObject> object = burst->gameObjectRef();
    Engine::RunFrame();
    EXPECT_FALSE(object);
    EXPECT_FLOAT_EQ(first->color().a, 1.0f);  // no fade step ran
}

TEST_F(PhysicsBurstTest, FewerPiecesOrAPieceWithoutABodyArePushedAsFarAsTheyGo) {
    Ref<PhysicsBurst> burst = Make(2);
    Ref<GameObject> plain = GameObject::Create("Plain piece");
    burst->pieces.push_back(plain->AddComponent<Image>());
    Engine::RunFrame();
    ASSERT_EQ(burst->bodies().size(), 3u);
    EXPECT_GT(burst->bodies()[1]->velocity().x, 0.0f);
    EXPECT_FALSE(burst->bodies()[2]);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "without a 2-D rigid body"));
    EXPECT_EQ(plain->GetComponent<Image>()->color().a, burst->colour.a);
}

}  // namespace
}  // namespace quorvel
