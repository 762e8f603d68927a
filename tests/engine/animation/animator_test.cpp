// Animator: triggers taking transitions, state time and ends, Play, and waiting on states in routines.
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using Kind = AnimatorCall::Kind;

// Idle loops; "Jump" leaves it for a half-second Jump that falls back to Idle; "Break" from anywhere.
Strong<RuntimeAnimatorController> BallController() {
    // The first state added becomes the default, so Idle has to stay first for a new animator to
    // start in it. Broken neither loops nor names a next state, which lets its time run past its
    // end.
    auto c = RuntimeAnimatorController::Create("ball");
    c->AddState({"Idle", 1.0f, true});
    c->AddState({"Jump", 0.5f, false, "Idle"});
    c->AddState({"Broken", 2.0f});
    c->AddTransition("Idle", "Jump", "Jump");
    c->AddAnyStateTransition("Break", "Broken");
    return c;
}

class AnimatorTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        animator_ = GameObject::Create("Ball")->AddComponent<Animator>(BallController());
    }
    // Picks the state entries out of the animator's call log in the order logged, so a test can
    // check the whole path of states and not just where it ended.
    std::vector<std::string> Entered() const {
        std::vector<std::string> names;
        for (const AnimatorCall& c : animator_->calls())
            if (c.kind == Kind::Entered) names.push_back(c.name);
        return names;
    }
    Ref<Animator> animator_;
};

TEST_F(AnimatorTest, TriggerTakesItsTransitionAndTheStateEndsIntoTheNext) {
    EXPECT_TRUE(animator_->IsInState("Idle"));
    animator_->SetTrigger("Jump");
    EXPECT_TRUE(animator_->GetTrigger("Jump"));  // used by the next animator update
    Engine::RunFrame();
    EXPECT_TRUE(animator_->IsInState("Jump"));
    EXPECT_FALSE(animator_->GetTrigger("Jump"));
    // The update that takes the transition also advances the new state by that frame: 1/60 s of a
    // half-second state is 1/30.
    EXPECT_NEAR(animator_->normalizedTime(), (1.0f / 60.0f) / 0.5f, 1e-4f);

    Engine::RunFrames(28);  // 29 frames: just short of half a second
    EXPECT_TRUE(animator_->IsInState("Jump"));
    // 31 frames are about 0.517 s. Going one frame beyond the nominal 30 keeps the check clear of
    // float rounding at exactly half a second.
    Engine::RunFrames(2);
    EXPECT_TRUE(animator_->IsInState("Idle"));
    // The first entry into the default state is logged as well, and falling back to Idle counts as
    // a fresh entry.
    EXPECT_EQ(Entered(), (std::vector<std::string>{"Idle", "Jump", "Idle"}));
    EXPECT_EQ(animator_->CountCalls(Kind::SetTrigger, "Jump"), 1);
}

TEST_F(AnimatorTest, TriggerWaitsForAStateThatListensAndCanBeReset) {
    animator_->Play("Broken");
    animator_->SetTrigger("Jump");  // Broken has no Jump transition
    Engine::RunFrames(3);
    EXPECT_TRUE(animator_->IsInState("Broken"));
    EXPECT_TRUE(animator_->GetTrigger("Jump"));
    animator_->Play("Idle");
    Engine::RunFrame();
    EXPECT_TRUE(animator_->IsInState("Jump"));  // the trigger was still set

    // Set and reset between two updates, the trigger leaves nothing for the next update to act on.
    animator_->SetTrigger("Break");
    animator_->ResetTrigger("Break");
    Engine::RunFrame();
    EXPECT_FALSE(animator_->IsInState("Broken"));
    animator_->SetTrigger("Break");  // any state goes
    Engine::RunFrame();
    EXPECT_TRUE(animator_->IsInState("Broken"));
}

TEST_F(AnimatorTest, PlayEntersAtTheGivenTimeAndRefusesUnknownStates) {
    // The last argument is a fraction of the state's length, not seconds: 0.5 is one second into
    // Broken. Play takes effect at once, without a frame in between.
    animator_->Play("Broken", 0, 0.5f);
    EXPECT_TRUE(animator_->IsInState("Broken"));
    EXPECT_FLOAT_EQ(animator_->normalizedTime(), 0.5f);
    Engine::RunSeconds(1.5);  // 2 s long: three quarters more; a state without a next stays past its end
    EXPECT_NEAR(animator_->normalizedTime(), 1.25f, 1e-3f);

    animator_->Play("Broken");  // again from the start
    EXPECT_FLOAT_EQ(animator_->normalizedTime(), 0.0f);

    // An unknown name and a layer the controller does not have each log one warning and leave the
    // current state alone.
    animator_->Play("Nowhere");
    animator_->Play("Idle", 3);
    EXPECT_TRUE(animator_->IsInState("Broken"));
    EXPECT_EQ(log_->Count(LogType::Warning), 2u);
    EXPECT_EQ(animator_->CountCalls(Kind::Play, "Broken"), 2);
}

TEST_F(AnimatorTest, TimeFollowsTheClockChosen) {
    animator_->Play("Broken");
    Time::SetTimeScale(0.0f);
    Engine::RunFrames(30);
    EXPECT_FLOAT_EQ(animator_->normalizedTime(), 0.0f);
    animator_->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    // Half a second of unscaled time in a 2 s state is 0.25. The frames run at scale zero are not
    // made up for after the switch.
    Engine::RunFrames(30);
    EXPECT_NEAR(animator_->normalizedTime(), 0.25f, 1e-4f);

    animator_->SetEnabled(false);  // a disabled animator holds its state
    animator_->SetTrigger("Break");
    Engine::RunFrames(30);
    EXPECT_NEAR(animator_->normalizedTime(), 0.25f, 1e-4f);
    Time::SetTimeScale(1.0f);
}

TEST_F(AnimatorTest, RoutinesCanWaitOnStates) {
    struct Waiter : Behaviour {
        Ref<Animator> animator;
        bool back = false;
        Coroutine Run() {
            animator->SetTrigger("Jump");
            // The wait for Jump has to come first: the animator starts out in Idle, so a wait for
            // Idle alone would be over at once.
            co_yield WaitUntil([this] { return animator->IsInState("Jump"); });
            co_yield WaitUntil([this] { return animator->IsInState("Idle"); });
            back = true;
        }
    };
    auto waiter = animator_->gameObject().AddComponent<Waiter>();
    // Must be set before the routine starts, since its first statement already uses the animator.
    waiter->animator = animator_;
    waiter->StartCoroutine(waiter->Run());
    // 0.4 s is still inside the half-second Jump; the further 0.2 s passes its end, so the second
    // wait can finish.
    Engine::RunSeconds(0.4);
    EXPECT_FALSE(waiter->back);
    Engine::RunSeconds(0.2);
    EXPECT_TRUE(waiter->back);
}

using AnimatorWithoutController = testing::EngineTest;

// With no controller there is no list of states to check against, so Play accepts the name without
// a warning. The state then counts as one second long, as 0.5 s gives a normalized time of 0.5,
// and a trigger stays set because no transition uses it up.
TEST_F(AnimatorWithoutController, PlaysAnyStateAndKeepsTriggers) {
    auto animator = GameObject::Create("Marker")->AddComponent<Animator>();
    EXPECT_EQ(animator->currentStateName(), "");
    animator->SetTrigger("Pop");
    animator->Play("Shown");
    Engine::RunSeconds(0.5);
    EXPECT_TRUE(animator->IsInState("Shown"));
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-3f);
    EXPECT_TRUE(animator->GetTrigger("Pop"));
    EXPECT_EQ(log_->Count(LogType::Warning), 0u);
}

// Each refused call logs exactly one warning: duplicate name, empty name, zero length, negative
// speed, layer out of range, unknown transition source and unknown default, seven in all. A
// refusal changes nothing, so A stays the default and no layer is added for 99.
TEST(RuntimeAnimatorController, RefusesBadStates) {
    LogCapture log;
    auto c = RuntimeAnimatorController::Create("c");
    EXPECT_TRUE(c->AddState({"A"}));
    EXPECT_FALSE(c->AddState({"A"}));
    EXPECT_FALSE(c->AddState({""}));
    EXPECT_FALSE(c->AddState({"B", 0.0f}));
    AnimatorState backwards("C");
    backwards.speed = -1.0f;
    EXPECT_FALSE(c->AddState(backwards));
    EXPECT_FALSE(c->AddState({"D"}, 99));
    EXPECT_FALSE(c->AddTransition("Nope", "t", "A"));
    EXPECT_FALSE(c->SetDefaultState("Nope"));
    EXPECT_EQ(log.Count(LogType::Warning), 7u);
    EXPECT_EQ(c->defaultState(), "A");
    EXPECT_EQ(c->layerCount(), 1);
}

}  // namespace
}  // namespace quorvel
