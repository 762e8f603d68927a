// CameraIntroMotion: the intro's 51 damped steps into the rest position, the exit's and the drop's
// growing steps, the busy flag the board camera waits on, and the rest position taken once.
#include "fx/camera/camera_intro_motion.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class CameraIntroMotionTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        motion_ = GameObject::Create("Camera")->AddComponent<CameraIntroMotion>();
    }
    float Height() const { return motion_->transform().position().y; }
    // Frames until the motion is no longer busy (at most max).
    int FramesUntilIdle(int max = 200) {
        for (int frames = 1; frames <= max; ++frames) {
            Engine::RunFrame();
            if (!motion_->IsBusy()) return frames;
        }
        return -1;
    }
    // Frames until the height passes the bound, upwards or downwards.
    int FramesUntil(bool above, float bound, int max = 200) {
        for (int frames = 1; frames <= max; ++frames) {
            Engine::RunFrame();
            if (above ? Height() > bound : Height() < bound) return frames;
        }
        return -1;
    }

    Ref<CameraIntroMotion> motion_;
};

TEST_F(CameraIntroMotionTest, TheIntroRisesFromAThousandBelowAndArrivesAfterItsSteps) {
    EXPECT_EQ(CameraIntroMotion::Instance().get(), motion_.get());
    EXPECT_FALSE(motion_->IsBusy());
    motion_->MoveIn();
    EXPECT_TRUE(motion_->IsBusy());
    EXPECT_FLOAT_EQ(Height(), -980.0f);  // placed 1000 below and the first step taken at once
    Engine::RunFrames(25);
    const float midway = Height();
    motion_->MoveIn();  // no restart
    EXPECT_FLOAT_EQ(Height(), midway);
    // 51 steps in all, the first taken at the call: the 51st frame finds the next step would pass.
    EXPECT_EQ(FramesUntilIdle(), 51 - 25);
    EXPECT_EQ(motion_->transform().position(), Vector3::zero());  // the first rest position
}

TEST_F(CameraIntroMotionTest, AnExitTakesTheRestPositionOnceAndStaysBusyUntilTheNextIntro) {
    motion_->transform().SetPosition({40.0f, 0.0f, -10.0f});
    motion_->MoveOut();
    motion_->MoveOut();  // one sequence: the second only repeats the request
    EXPECT_TRUE(motion_->exitRequested());
    EXPECT_EQ(FramesUntil(true, CameraIntroMotion::kExitHeight), 42 - 1);  // 42 steps from height 0
    EXPECT_EQ(motion_->restPosition(), Vector3(40.0f, 0.0f, -10.0f));
    Engine::RunFrames(10);
    EXPECT_TRUE(motion_->IsBusy());

    EXPECT_FALSE(motion_->SetRestPosition({0.0f, 500.0f, 0.0f}));  // taken: fixed for good
    motion_->MoveIn();
    EXPECT_FALSE(motion_->exitRequested());
    EXPECT_EQ(FramesUntilIdle(), 51);
    EXPECT_EQ(motion_->transform().position(), Vector3(40.0f, 0.0f, -10.0f));

    motion_->transform().SetPosition({0.0f, 300.0f, 0.0f});
    motion_->MoveOut();
    EXPECT_EQ(motion_->restPosition(), Vector3(40.0f, 0.0f, -10.0f));
}

TEST_F(CameraIntroMotionTest, ARestPositionSetBeforeTheFirstExitIsWhereTheIntroEnds) {
    EXPECT_TRUE(motion_->SetRestPosition({400.0f, 290.0f, -10.0f}));
    motion_->MoveIn();
    EXPECT_EQ(motion_->transform().position(), Vector3(400.0f, -690.0f, -10.0f));
    EXPECT_EQ(FramesUntilIdle(), 51);
    EXPECT_EQ(motion_->transform().position(), Vector3(400.0f, 290.0f, -10.0f));
}

TEST_F(CameraIntroMotionTest, TheDropFallsBelowNinetyWithoutMakingTheMotionBusy) {
    motion_->transform().SetPosition({0.0f, 100.0f, 0.0f});
    motion_->Drop();
    EXPECT_FALSE(motion_->IsBusy());
    // 0.5 × (1.2^n − 1) > 10 first at n = 17.
    EXPECT_EQ(FramesUntil(false, CameraIntroMotion::kDropHeight), 17 - 1);
    const float stopped = Height();
    Engine::RunFrames(3);
    EXPECT_FLOAT_EQ(Height(), stopped);
}

TEST_F(CameraIntroMotionTest, DisablingDuringTheIntroArrivesAtTheNextStep) {
    motion_->SetRestPosition({0.0f, 50.0f, 0.0f});
    motion_->MoveIn();
    Engine::RunFrames(5);
    motion_->SetEnabled(false);
    Engine::RunFrame();
    EXPECT_FALSE(motion_->IsBusy());
    EXPECT_EQ(motion_->transform().position(), Vector3(0.0f, 50.0f, 0.0f));
}

TEST_F(CameraIntroMotionTest, AnExitAskedForDuringTheIntroLeavesUpwardsAndStaysBusy) {
    motion_->MoveIn();
    Engine::RunFrames(10);
    motion_->MoveOut();  // takes the intro's current place as the rest position
    EXPECT_LT(motion_->restPosition().y, -700.0f);
    Engine::RunFrames(120);
    EXPECT_TRUE(motion_->IsBusy());
    EXPECT_GT(Height(), CameraIntroMotion::kExitHeight);
}

TEST_F(CameraIntroMotionTest, MoveOutAfterWaitsItsDelayInScaledTime) {
    motion_->MoveOutAfter(0.5f);
    Engine::RunSeconds(0.45);
    EXPECT_FALSE(motion_->IsBusy());
    Engine::RunSeconds(0.1);
    EXPECT_TRUE(motion_->IsBusy());
    EXPECT_GT(Height(), 0.0f);
}

TEST_F(CameraIntroMotionTest, TheInstanceGoesWithTheComponent) {
    Destroy(motion_->gameObjectRef());
    Engine::RunFrame();
    EXPECT_FALSE(CameraIntroMotion::Instance());
}

}  // namespace
}  // namespace quorvel
