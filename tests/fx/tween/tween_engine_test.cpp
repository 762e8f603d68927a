// A tween's life on the frame clock: delay, start, steps and completion, messages by name, repeats,
// conflicts with tweens of its kind, pause and resume, stopping and counting, and what a bad table gets.
#include "fx/tween/tween_engine.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "tests/fx/tween/tween_fixture.h"

namespace quorvel {
namespace {

using testing::MessageLog;
using testing::TweenTest;
namespace K = TweenKey;
using S = std::vector<std::string>;

class TweenLifeTest : public TweenTest {
  protected:
    void SetUp() override {
        TweenTest::SetUp();
        host_ = Make("Host");
        heard_ = host_->AddComponent<MessageLog>();
        for (const char* name : {"OnStart", "OnStep", "OnDone"})
            heard_->Listen(name);
    }
    float X() const { return host_->transform().position().x; }

    Ref<GameObject> host_;
    Ref<MessageLog> heard_;
};

TEST_F(TweenLifeTest, ADelayedTweenStartsStepsAndCompletesOnTheEndValueWithItsMessages) {
    Ref<GameObject> other = Make("Other");
    Ref<MessageLog> otherLog = other->AddComponent<MessageLog>();
    otherLog->Listen("OnDone");
    TweenArgs args =
        Args({"place", Vector3(4, 0, 0), "duration", 1.0f, "startdelay", 0.5f, "easing", TweenEase::Linear,
              "startmsg", "OnStart", "donemsg", "OnDone", "donemsghost", other, "donemsgarg", "shown"});
    TweenEngine::TravelTo(*host_, args);
    EXPECT_EQ(TweenEngine::CountTweens(), 1);
    Engine::RunFrames(2);  // waiting: 0.25 s of 0.5 done
    EXPECT_TRUE(heard_->calls.empty());
    EXPECT_EQ(TweenOn(*host_)->state(), TweenEngine::State::Waiting);
    Engine::RunFrame();
    EXPECT_EQ(heard_->calls, S{"OnStart"});
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        Engine::RunFrame();
        xs.push_back(X());
    }
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 3}));  // a frame applies the progress of the one before
    EXPECT_TRUE(otherLog->calls.empty());
    Engine::RunFrame();
    EXPECT_EQ(X(), 4.0f);
    EXPECT_EQ(otherLog->calls, S{"OnDone:shown"});  // to the receiver named, with the argument
    EXPECT_EQ(TweenEngine::CountTweens(), 0);       // off the list before its done message
    EXPECT_FALSE(TweenOn(*host_));
}

TEST_F(TweenLifeTest, CompletionLandsExactlyOnTheEndWhateverTheLastStepOvershot) {
    // 0.6 s in frames of 0.25: the progress runs 0, 0.42, 0.83, 1.25 and the ease would overshoot.
    TweenArgs args = Args({"place", Vector3(3, 0, 0), "duration", 0.6f, "easing", TweenEase::QuadraticIn});
    TweenEngine::TravelTo(*host_, args);
    Engine::RunFrames(3);
    EXPECT_LT(X(), 3.0f);
    Engine::RunFrame();
    EXPECT_EQ(X(), 3.0f);
}

TEST_F(TweenLifeTest, RepeatsRestartFromTheStartOrRunBackAndForth) {
    struct Case {
        TweenRepeatMode mode;
        std::vector<float> xs;
    };
    const Case cases[] = {
        // Each completion lands on the end; a restart is back at the start at once.
        {TweenRepeatMode::Restart, {0, 1, 0, 0, 1, 0, 0}},
        // The end is applied again by the first reversed step.
        {TweenRepeatMode::BackAndForth, {0, 1, 2, 2, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TweenRepeatModeName(c.mode));
        host_->transform().SetPosition({0, 0, 0});
        heard_->calls.clear();
        TweenArgs args = Args({"place", Vector3(2, 0, 0), "duration", 0.5f, "easing", TweenEase::Linear,
                               "repeat", c.mode, "startmsg", "OnStart", "donemsg", "OnDone"});
        TweenEngine::TravelTo(*host_, args);
        std::vector<float> xs;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            Engine::RunFrame();
            xs.push_back(X());
        }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(std::count(heard_->calls.begin(), heard_->calls.end(), "OnDone"), 2);
        EXPECT_EQ(std::count(heard_->calls.begin(), heard_->calls.end(), "OnStart"), 3);
        TweenEngine::Stop(*host_);
        Engine::RunFrame();
    }
}

TEST_F(TweenLifeTest, ASecondEqualTweenGivesWayAndAChangedOneReplacesTheRunningOne) {
    auto launch = [&](Vector3 place) {
        TweenArgs args = Args({"place", place, "duration", 2.0f, "easing", TweenEase::Linear});
        TweenEngine::TravelTo(*host_, args);
    };
    launch({4, 0, 0});
    Engine::RunFrames(2);
    Ref<TweenEngine> first = TweenOn(*host_);
    launch({4, 0, 0});  // the same again, as a caller launching every frame would
    Engine::RunFrames(2);
    EXPECT_TRUE(first);
    EXPECT_EQ(TweenEngine::CountTweens(*host_), 1);
    EXPECT_EQ(TweenEngine::CountTweens(), 1);

    launch({8, 0, 0});
    Engine::RunFrames(2);
    EXPECT_FALSE(first);
    ASSERT_EQ(TweenEngine::CountTweens(*host_), 1);
    Engine::RunSeconds(2.5);
    EXPECT_EQ(X(), 8.0f);

    // Another kind on the same object runs beside it.
    TweenEngine::TravelTo(*host_, Vector3(0, 0, 0), 1.0f);
    TweenEngine::ResizeTo(*host_, Vector3(2, 2, 2), 1.0f);
    Engine::RunFrames(2);
    EXPECT_EQ(TweenEngine::CountTweens(*host_), 2);
}

TEST_F(TweenLifeTest, APausedDelayKeepsWhatIsLeftAndPausingTwiceChangesNothing) {
    TweenArgs args = Args({"place", Vector3(1, 0, 0), "startdelay", 1.0f, "startmsg", "OnStart"});
    TweenEngine::TravelTo(*host_, args);
    TweenEngine::TravelTo(*Make("Second"), args);  // a second listed target: Pause() visits both
    Engine::RunFrames(2);                          // the wait began 0.25 s ago
    TweenEngine::Pause();
    TweenEngine::Pause(*host_);
    Ref<TweenEngine> tween = TweenOn(*host_);
    EXPECT_TRUE(tween->isPaused());
    EXPECT_FLOAT_EQ(tween->remainingDelay(), 0.75f);
    EXPECT_EQ(TweenEngine::CountTweens(), 2);  // a paused tween stays listed
    Engine::RunSeconds(3.0);
    EXPECT_TRUE(heard_->calls.empty());
    TweenEngine::Resume(*host_);
    Engine::RunFrames(2);
    EXPECT_TRUE(heard_->calls.empty());
    Engine::RunFrame();  // 0.75 s after the resume
    EXPECT_EQ(heard_->calls, S{"OnStart"});
    TweenEngine::Resume(*host_);  // not paused: nothing changes
    EXPECT_EQ(tween->state(), TweenEngine::State::Running);
}

// Pauses the tweens of its target in the Update of the first frame at or past a time.
class PauseAt : public Behaviour {
  public:
    double at = 0;
    Ref<GameObject> target;
    bool done = false;

  protected:
    void Update() override {
        if (done || Time::timeAsDouble() < at) return;
        done = true;
        TweenEngine::Pause(*target);
    }
};

TEST_F(TweenLifeTest, ATweenWhoseDelayRanOutWhilePausedStartsWhenResumed) {
    Ref<PauseAt> pauser = Make("Pauser")->AddComponent<PauseAt>();
    pauser->target = host_;
    pauser->at = 1.25;  // the frame the wait ends, before the wait is resumed
    TweenArgs args = Args({"place", Vector3(1, 0, 0), "startdelay", 1.0f, "startmsg", "OnStart"});
    TweenEngine::TravelTo(*host_, args);
    Engine::RunSeconds(1.5);
    ASSERT_TRUE(pauser->done);
    EXPECT_LE(TweenOn(*host_)->remainingDelay(), 0.0f);
    EXPECT_TRUE(heard_->calls.empty());
    TweenEngine::Resume(*host_);
    EXPECT_EQ(heard_->calls, S{"OnStart"});
}

TEST_F(TweenLifeTest, APausedRunningTweenGoesOnFromWhereItWas) {
    TweenArgs args = Args({"place", Vector3(4, 0, 0), "duration", 1.0f, "startdelay", 0.25f, "easing",
                           TweenEase::Linear, "repeat", "restart"});
    TweenEngine::TravelTo(*host_, args);
    Engine::RunFrames(4);  // waited, started, stepped twice
    EXPECT_EQ(X(), 1.0f);
    TweenEngine::Pause(*host_, "travel");
    Engine::RunSeconds(1.0);
    EXPECT_EQ(X(), 1.0f);
    TweenEngine::Resume(*host_, "TRAVEL");
    Engine::RunFrame();
    EXPECT_EQ(X(), 2.0f);
    EXPECT_FLOAT_EQ(TweenOn(*host_)->delay(), 0.25f);  // the pause left the repeat's delay alone
}

TEST_F(TweenLifeTest, StopByTargetKindPatternAndLabelAndCountFollows) {
    Ref<GameObject> parent = Make("Parent");
    Ref<GameObject> child = Make("Child");
    child->transform().SetParent(&parent->transform());
    TweenEngine::TravelTo(*host_, Vector3(1, 0, 0), 5.0f);
    TweenEngine::ResizeTo(*host_, Vector3(2, 2, 2), 5.0f);
    TweenArgs spin = Args({"extent", Vector3(0, 1, 0), "duration", 5.0f, "label", "spin"});
    TweenEngine::TurnMultiple(*child, spin);
    TweenEngine::TurnOffset(*parent, Vector3(0, 90, 0), 5.0f);
    Engine::RunFrame();
    EXPECT_EQ(TweenEngine::CountTweens(), 4);
    EXPECT_EQ(TweenEngine::CountTweens("turn"), 2);
    EXPECT_EQ(TweenEngine::CountTweens("TURNmul"), 1);
    EXPECT_EQ(TweenEngine::CountTweens(*host_, ""), 2);

    TweenEngine::Stop(*host_, "resizeAbsoluteAndMore");  // longer than kind and variant: no match
    TweenEngine::Stop(*host_, "TRAVEL");
    EXPECT_EQ(TweenEngine::CountTweens(), 3);  // off the list at once
    EXPECT_EQ(TweenEngine::CountTweens(*host_, "resize"), 1);

    TweenEngine::StopNamed(*parent, "spin");  // the child's, not looked at without children
    TweenEngine::StopNamed("Spin");           // letter case counts for labels
    EXPECT_EQ(TweenEngine::CountTweens(), 3);
    TweenEngine::StopNamed(std::nullopt);  // the unlabelled ones
    EXPECT_EQ(TweenEngine::CountTweens(), 1);
    TweenEngine::Stop(*parent, true);
    EXPECT_EQ(TweenEngine::CountTweens(), 0);
    Engine::RunFrame();
    EXPECT_EQ(TweenEngine::CountTweens(*child), 0);

    for (int i = 0; i < 3; ++i)
        TweenEngine::JitterScale(*host_, Vector3(0.1f * (i + 1), 0, 0), 5.0f);
    TweenEngine::KickScale(*child, Vector3(1, 0, 0), 5.0f);
    TweenEngine::Pause();
    EXPECT_EQ(TweenEngine::CountTweens(), 4);  // pausing changes no count
    TweenEngine::Stop();
    EXPECT_EQ(TweenEngine::CountTweens(), 0);
    EXPECT_TRUE(TweenEngine::runningTweens.empty());
    Engine::RunFrame();
    EXPECT_EQ(TweenEngine::CountTweens(*host_) + TweenEngine::CountTweens(*child), 0);
}

TEST_F(TweenLifeTest, TweensLaunchedOnAnInactiveObjectEachKeepTheirOwnTable) {
    host_->SetActive(false);
    TweenEngine::TravelTo(*host_, Vector3(2, 0, 0), 0.5f);
    TweenEngine::ResizeTo(*host_, Vector3(3, 3, 3), 0.5f);
    Engine::RunFrames(3);
    EXPECT_EQ(X(), 0.0f);
    host_->SetActive(true);
    Engine::RunFrames(4);
    EXPECT_EQ(X(), 2.0f);
    EXPECT_EQ(host_->transform().localScale(), Vector3(3, 3, 3));
    EXPECT_EQ(TweenEngine::CountTweens(), 0);
}

TEST_F(TweenLifeTest, FreeValueStepsDeliverEveryValueAndTheEndOnceMore) {
    heard_->Listen("OnValue");
    TweenArgs args = Args({"startvalue", 0, "endvalue", 10.0, "duration", 1, "stepmsg", "OnValue", "easing",
                           TweenEase::Linear});
    TweenEngine::FreeValue(*host_, args);
    EXPECT_TRUE(std::holds_alternative<float>(*args.Find("startvalue")));  // converted in the caller's table
    Engine::RunSeconds(2.0);
    EXPECT_EQ(heard_->values, (std::vector<float>{0, 2.5f, 5, 7.5f, 10}));
}

TEST_F(TweenLifeTest, ATweenOnARigidBodyStepsWithThePhysicsStep) {
    Reboot(0.01);  // a fixed step of 0.02 s every other frame
    Ref<GameObject> body = Make("Body");
    body->AddComponent<Rigidbody>();
    TweenArgs args = Args({"place", Vector3(1, 0, 0), "duration", 0.1f, "easing", TweenEase::Linear});
    TweenEngine::TravelTo(*body, args);
    std::vector<float> xs;
    for (int i = 0; i < 8; ++i) {
        Engine::RunFrame();
        xs.push_back(body->transform().position().x);
    }
    EXPECT_TRUE(TweenOn(*body)->usesPhysics());
    for (std::size_t i = 1; i + 1 < xs.size(); i += 2)
        EXPECT_EQ(xs[i], xs[i + 1]) << "moved in a frame without a fixed step";
    EXPECT_NEAR(xs[7], 0.6f, 1e-5f);  // 0.02 s of 0.1 a fixed step, the first applying 0
}

TEST_F(TweenLifeTest, ARealTimeTweenRunsWhileTimeStandsStillAndCountsOnlyItsOwnTime) {
    Time::SetTimeScale(0.0f);
    TweenArgs args = Args({"place", Vector3(4, 0, 0), "duration", 1.0f, "startdelay", 0.5f, "realtime", true,
                           "easing", TweenEase::Linear, "startmsg", "OnStart"});
    TweenEngine::TravelTo(*host_, args);
    Engine::RunFrames(3);
    EXPECT_EQ(heard_->calls, S{"OnStart"});
    Engine::RunFrames(2);
    EXPECT_EQ(X(), 1.0f);  // the wait before the start is not part of the pass
    TweenEngine::Pause(*host_);
    Engine::RunSeconds(2.0);
    TweenEngine::Resume(*host_);
    Engine::RunFrame();
    EXPECT_EQ(X(), 2.0f);  // nor is the time spent paused
    Engine::RunFrames(3);
    EXPECT_EQ(X(), 4.0f);
}

TEST_F(TweenLifeTest, EaseAndRepeatValuesOutsideTheirNamesFallBackWithAWarning) {
    struct Case {
        TweenValue easing;
        TweenEase expected;
        bool warned;
    };
    const Case cases[] = {
        {TweenEase::CircularInOut, TweenEase::CircularInOut, false},
        {std::string("circularinout"), TweenEase::CircularInOut, false},
        {static_cast<TweenEase>(40), TweenEase::SineInOut, true},
        {TweenEase::None, TweenEase::SineInOut, true},  // a travel must ease
        {22, TweenEase::SineInOut, true},               // a bare number is not an ease
        {std::string("wobbly"), TweenEase::SineInOut, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        TweenArgs args = Args({"place", Vector3(1, 0, 0), "easing", c.easing, "repeat", "sideways"});
        TweenEngine::TravelTo(*host_, args);
        Ref<TweenEngine> tween = TweenOn(*host_);
        ASSERT_TRUE(tween);
        EXPECT_EQ(tween->easeKind(), c.expected) << TweenValueText(c.easing);
        EXPECT_EQ(
            log.Contains(LogType::Warning, "'easing'") || log.Contains(LogType::Warning, "selects no curve"),
            c.warned)
            << TweenValueText(c.easing);
        EXPECT_EQ(tween->repeatMode(), TweenRepeatMode::Once);
        TweenEngine::Stop(*host_);
        Engine::RunFrame();
    }
    // Kicks carry no curve and need none.
    LogCapture log;
    TweenEngine::KickPosition(*host_, Vector3(1, 0, 0), 1.0f);
    EXPECT_EQ(TweenOn(*host_)->easeKind(), TweenEase::None);
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

TEST_F(TweenLifeTest, AKindWithoutAnApplyStepIsRefusedWhenItStarts) {
    TweenArgs args = Args({"kind", "wobble", "variant", "absolute"});
    ASSERT_TRUE(TweenEngine::Enlist(*host_, args));
    Engine::RunFrame();
    EXPECT_TRUE(log_->Contains(LogType::Error, "'wobble'"));
    EXPECT_EQ(TweenEngine::CountTweens(), 0);
    Engine::RunFrame();
    EXPECT_FALSE(TweenOn(*host_));
}

TEST_F(TweenLifeTest, AnObjectDestroyedMidTweenTakesItsTablesOffTheList) {
    TweenEngine::TravelTo(*host_, Vector3(1, 0, 0), 5.0f);
    Ref<GameObject> asleep = Make("Asleep");
    asleep->SetActive(false);
    TweenEngine::TravelTo(*asleep, Vector3(1, 0, 0), 5.0f);  // never woken
    Engine::RunFrame();
    EXPECT_EQ(TweenEngine::CountTweens(), 2);
    Destroy(host_);
    Destroy(asleep);
    Engine::RunFrame();
    EXPECT_EQ(TweenEngine::CountTweens(), 0);
    TweenEngine::Stop();  // nothing to act on
}

}  // namespace
}  // namespace quorvel
