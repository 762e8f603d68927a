// Coroutine waits, nesting, stopping and their ties to the host object.
#include "engine/coroutine/coroutine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Starts coroutines on a host behaviour and checks in which frame each of them goes on. The
// routines write to the host's log, so the order of entries shows when each step ran relative to
// frames and to other routines. The fixture makes a fresh host for each test after the engine is
// set up. A routine runs up to its first wait inside StartCoroutine and then moves only while
// frames are run, so the tests alternate between RunFrame or RunSeconds and a look at the log.
class Host : public Behaviour {
  public:
    std::vector<std::string> log;
};

class CoroutineTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        host_ = GameObject::Create("Host")->AddComponent<Host>();
    }
    Ref<Host> host_;
};

// Two waits split the body into three steps: "a" is logged inside StartCoroutine, "b" and "c" in
// the two frames after it.
Coroutine Steps(Host& h) {
    h.log.push_back("a");
    co_yield nullptr;
    h.log.push_back("b");
    co_yield nullptr;
    h.log.push_back("c");
}

TEST_F(CoroutineTest, StartRunsSynchronouslyToTheFirstWaitThenOneStepPerFrame) {
    CoroutineHandle handle = host_->StartCoroutine(Steps(*host_));
    EXPECT_EQ(host_->log, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(handle.IsRunning());
    Engine::RunFrame();
    EXPECT_EQ(host_->log, (std::vector<std::string>{"a", "b"}));
    Engine::RunFrame();
    EXPECT_EQ(host_->log, (std::vector<std::string>{"a", "b", "c"}));
    // The routine counts as done in the same frame in which its last step ran; no extra frame is
    // needed to notice the end.
    EXPECT_TRUE(handle.IsDone());
}

Coroutine Sleep(Host& h, float seconds) {
    co_yield WaitForSeconds(seconds);
    h.log.push_back("scaled");
}
Coroutine SleepReal(Host& h, float seconds) {
    co_yield WaitForSecondsRealtime(seconds);
    h.log.push_back("real");
}

TEST_F(CoroutineTest, TimeScaleZeroStallsScaledWaitsWhileUnscaledOnesRun) {
    Time::SetTimeScale(0.0f);
    host_->StartCoroutine(Sleep(*host_, 0.5f));
    host_->StartCoroutine(SleepReal(*host_, 0.5f));
    // Two seconds are well past both 0.5 second waits, but at scale 0 scaled time stands still and
    // only the realtime wait ends.
    Engine::RunSeconds(2.0);
    EXPECT_EQ(host_->log, (std::vector<std::string>{"real"}));
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-4f);
    Time::SetTimeScale(1.0f);
    Engine::RunSeconds(0.51);
    EXPECT_EQ(host_->log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(CoroutineTest, ZeroSecondWaitEndsNextFrame) {
    host_->StartCoroutine(Sleep(*host_, 0.0f));
    // A wait of zero seconds still suspends the routine, so nothing is logged until a frame has
    // run.
    EXPECT_TRUE(host_->log.empty());
    Engine::RunFrame();
    EXPECT_EQ(host_->log, (std::vector<std::string>{"scaled"}));
}

// The tag is taken by value because the routine resumes after the caller's temporary string is
// gone; a reference would dangle. The host is a reference and must outlive the routine.
Coroutine EndOfFrame(Host& h, std::string tag) {
    co_yield WaitForEndOfFrame();
    h.log.push_back(tag);
}

TEST_F(CoroutineTest, EndOfFrameWaitsResumeFirstInFirstOutAfterLateUpdate) {
    struct Late : Behaviour {
        Host* h = nullptr;
        void LateUpdate() override { h->log.push_back("late"); }
    };
    Engine::RunFrame();
    host_->gameObject().AddComponent<Late>()->h = host_.get();
    Engine::RunFrame();  // Late starts
    host_->log.clear();
    for (const char* tag : {"1", "2", "3"})
        host_->StartCoroutine(EndOfFrame(*host_, tag));
    Engine::RunFrame();
    EXPECT_EQ(host_->log, (std::vector<std::string>{"late", "1", "2", "3"}));
}

Coroutine Child(Host& h) {
    h.log.push_back("child-start");
    co_yield nullptr;
    co_yield nullptr;
    h.log.push_back("child-end");
}
Coroutine Parent(Host& h) {
    h.log.push_back("parent-start");
    // The child is started in the same step, so "child-start" is logged before StartCoroutine
    // returns. The parent goes on only when the child has ended.
    co_yield Child(h);
    h.log.push_back("parent-end");
}

TEST_F(CoroutineTest, YieldingARoutineWaitsForIt) {
    host_->StartCoroutine(Parent(*host_));
    EXPECT_EQ(host_->log, (std::vector<std::string>{"parent-start", "child-start"}));
    // The child waits twice and ends in the second frame. The checks look only at the order of the
    // last two entries, not at the frame in which the parent resumed.
    Engine::RunFrames(3);
    EXPECT_EQ(host_->log.back(), "parent-end");
    EXPECT_EQ(host_->log[host_->log.size() - 2], "child-end");
}

Coroutine Forever(Host& h) {
    for (;;) {
        h.log.push_back("tick");
        co_yield nullptr;
    }
}

TEST_F(CoroutineTest, DeactivatingStopsRoutinesButDisablingDoesNot) {
    host_->StartCoroutine(Forever(*host_));
    host_->SetEnabled(false);
    Engine::RunFrames(2);
    // One tick at the start and one in each of the two frames, although the host is disabled.
    EXPECT_EQ(host_->log.size(), 3u);
    host_->gameObject().SetActive(false);
    host_->gameObject().SetActive(true);
    Engine::RunFrames(2);
    // Deactivating the object ends the routine for good: activating it again does not resume it,
    // so the count stays at 3.
    EXPECT_EQ(host_->log.size(), 3u);
}

TEST_F(CoroutineTest, StopByHandleAndStopAll) {
    CoroutineHandle a = host_->StartCoroutine(Forever(*host_));
    host_->StartCoroutine(Steps(*host_));
    host_->StopCoroutine(a);
    EXPECT_FALSE(a.IsRunning());
    host_->log.clear();
    Engine::RunFrame();
    // Steps logged "a" before the log was cleared and now goes on alone; a "tick" here would mean
    // the stopped routine still ran.
    EXPECT_EQ(host_->log, (std::vector<std::string>{"b"}));
    host_->StopAllCoroutines();
    Engine::RunFrames(2);
    EXPECT_EQ(host_->log, (std::vector<std::string>{"b"}));
}

Coroutine Tag(Host& h, std::string tag, float seconds) {
    co_yield WaitForSeconds(seconds);
    h.log.push_back(tag);
}

TEST_F(CoroutineTest, NamedRoutinesStartAndStopByNameAndCanBeWaitedOn) {
    Host& h = *host_;
    // What is registered is a function that makes a new routine on each start, which is why "Slow"
    // can run twice at once below.
    h.RegisterRoutine("Slow", [&h] { return Tag(h, "slow", 0.5f); });
    h.RegisterRoutine("Quick", [&h] { return Tag(h, "quick", 0.1f); });
    // A routine waiting on a named one goes on when that one ends.
    h.StartCoroutine([](Host& host) -> Coroutine {
        co_yield host.StartCoroutine("Quick");
        host.log.push_back("after quick");
    }(h));
    h.StartCoroutine("Slow");
    h.StartCoroutine("Slow");
    EXPECT_TRUE(h.log.empty());
    Engine::RunSeconds(0.2);
    EXPECT_EQ(h.log, (std::vector<std::string>{"quick", "after quick"}));
    h.StopCoroutine("Slow");  // both of that name, and only those
    h.StartCoroutine("Quick");
    // By now 0.8 seconds have passed since "Slow" was started, enough for its 0.5 second wait. Its
    // absence from the log shows that both were stopped.
    Engine::RunSeconds(0.6);
    EXPECT_EQ(h.log, (std::vector<std::string>{"quick", "after quick", "quick"}));

    // An unknown name is no exception: the handle tests false and the error log names the missing
    // routine.
    EXPECT_FALSE(h.StartCoroutine("Missing"));
    EXPECT_TRUE(log_->Contains(LogType::Error, "Missing"));
}

TEST_F(CoroutineTest, WaitUntilAndWhileFollowTheCondition) {
    bool ready = false;
    // Host and flag are passed as parameters, not captured. The closure is a temporary that is
    // gone after this statement, while parameters live on in the coroutine's own frame.
    host_->StartCoroutine([](Host& h, bool& r) -> Coroutine {
        co_yield WaitUntil([&r] { return r; });
        h.log.push_back("until");
        co_yield WaitWhile([&r] { return r; });
        h.log.push_back("while");
    }(*host_, ready));
    Engine::RunFrames(3);
    EXPECT_TRUE(host_->log.empty());
    ready = true;
    Engine::RunFrame();
    // The first wait ends in this frame, and the second holds because the flag is still true.
    EXPECT_EQ(host_->log, (std::vector<std::string>{"until"}));
    ready = false;
    Engine::RunFrames(2);
    EXPECT_EQ(host_->log, (std::vector<std::string>{"until", "while"}));
}

TEST_F(CoroutineTest, DestroyedHostEndsItsRoutinesAndAThrowingRoutineIsLogged) {
    // The log is a local of the test because the host's own log goes away with the host.
    std::vector<std::string> log;
    host_->StartCoroutine([](std::vector<std::string>& out) -> Coroutine {
        co_yield nullptr;
        out.push_back("never");
    }(log));
    auto other = GameObject::Create("Other")->AddComponent<Host>();
    other->StartCoroutine([]() -> Coroutine {
        // The wait moves the throw out of StartCoroutine into a later frame, where the engine has
        // to catch and log it instead of letting it leave RunFrames.
        co_yield nullptr;
        throw std::runtime_error("routine failed");
    }());
    DestroyImmediate(host_->gameObjectRef());
    Engine::RunFrames(2);
    EXPECT_TRUE(host_.IsNull());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(log_->Contains(LogType::Exception, "routine failed"));
}

}  // namespace
}  // namespace quorvel
