// The rewarded-video prefetch: one request at a time, every 5 s while its owner is enabled.
#include "ui/play/rewarded_ad_prompt.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"
#include "ui/play/play_adverts.h"

namespace quorvel {
namespace {

class Owner : public Behaviour {};

class RewardedAdPromptTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayAdverts::offline() = {};
        PlayAdverts::offline().ready = false;
    }
    void TearDown() override {
        PlayAdverts::offline() = {};
        EngineTest::TearDown();
    }
    // 60 frames a second in the fixture.
    static void RunSeconds(double seconds) { Engine::RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
};

TEST_F(RewardedAdPromptTest, ARequestEveryFiveSecondsWhileNoVideoIsReadyAndTheOwnerIsEnabled) {
    Ref<Owner> owner = GameObject::Create("Button")->AddComponent<Owner>();
    auto state = std::make_shared<RewardedAdPrompt::Pending>();
    owner->StartCoroutine(RewardedAdPrompt::PrefetchRoutine(owner, state));

    RunSeconds(4.9);
    EXPECT_EQ(PlayAdverts::offline().requests, 0);
    RunSeconds(0.2);
    EXPECT_EQ(PlayAdverts::offline().requests, 1);
    EXPECT_FALSE(state->pending) << "the offline answer calls back at once";
    RunSeconds(5.0);
    EXPECT_EQ(PlayAdverts::offline().requests, 2);

    // A video ready, or a request still pending: nothing asked.
    PlayAdverts::offline().ready = true;
    RunSeconds(5.0);
    EXPECT_EQ(PlayAdverts::offline().requests, 2);
    PlayAdverts::offline().ready = false;
    state->pending = true;
    RunSeconds(10.0);
    EXPECT_EQ(PlayAdverts::offline().requests, 2);
    state->pending = false;

    // Disabled, the routine ends at its next check and asks no more, even enabled again.
    owner->SetEnabled(false);
    RunSeconds(5.1);
    owner->SetEnabled(true);
    RunSeconds(10.0);
    EXPECT_EQ(PlayAdverts::offline().requests, 2);
}

}  // namespace
}  // namespace quorvel
