// Beat clock events at 100 BPM and the tempo arithmetic.
#include "model/beat/beat_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Ticks a beat clock with frames of chosen length and compares the callbacks its listeners
// receive, written down as short strings in call order. At 100 BPM a beat lasts about 0.6 s, so
// the nearest beat changes at 0.3 s, 0.9 s and so on. When that index changes in a frame the clock
// raises a leave and an enter, and when the time reaches a beat it raises the beat after them.
// Listeners are added first, one engine frame lets the clock's Start run, and StartClock then
// begins the count from zero.
struct Recorder : BeatListener {
    std::vector<std::string> events;
    void Started(float) override { events.push_back("started"); }
    void Stopped() override { events.push_back("stopped"); }
    void Beat(int i, float) override { events.push_back("beat" + std::to_string(i)); }
    void BeatEntered(int i, float) override { events.push_back("enter" + std::to_string(i)); }
    void BeatLeft(int i, float) override { events.push_back("leave" + std::to_string(i)); }
};

// The lengths are compared bit for bit. 0.599999964f is the float just below 0.6f, so a rearranged
// formula that yields 0.6f fails, even though the difference could not be heard.
TEST(TempoInfo, BeatLengthAndNearestIndexKeepTheGamesPrecision) {
    EXPECT_EQ(TempoInfo(100).GetBeatLength(), 0.599999964f);
    EXPECT_EQ(TempoInfo(140).GetBeatLength(), 0.428571433f);
    EXPECT_EQ(TempoInfo(177).GetBeatLength(), 0.338983059f);
    struct Case {
        double time;
        int index;
    };
    TempoInfo t(100);
    // The values fit adding one half to time / length and cutting toward zero, not true rounding.
    // For -0.89 that is -1.48 + 0.5 = -0.98, which gives 0, and for -0.91 it is -1.02, which gives
    // -1. Beat 0 therefore covers a wider span than its neighbours.
    for (Case c : {Case{0.29, 0}, {0.31, 1}, {0.89, 1}, {0.91, 2}, {-0.5, 0}, {-0.89, 0}, {-0.91, -1}})
        EXPECT_EQ(t.NearestBeatIndex(c.time), c.index) << c.time;
    EXPECT_EQ(t.Snap(0.31), 0.599999964f);
    // 1.25 s is about 2.08 beats, so the nearest index is 2 and the point carries that beat's own
    // time, near 1.2 s, instead of the time passed in.
    BeatPoint p = t.GetBeatPoint(1.25);
    EXPECT_EQ(p.index, 2);
    EXPECT_EQ(p.time, 0.599999964f * 2);
}

// A clock at 100 BPM ticked by frames of a chosen length.
class BeatClockTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        clock_ = GameObject::Create("Clock")->AddComponent<BeatClock>();
        clock_->SetTempo(TempoInfo(100));
        clock_->AddListener(&first_);
        clock_->AddListener(&second_);
        Engine::RunFrame();  // Start runs; the clock is still stopped
    }
    // Clears both recorders just before the frame, so an expectation after it sees that frame's
    // events alone. Whatever StartClock raised has to be checked before the first call.
    void Frame(double seconds) {
        static_cast<HeadlessBackend&>(Engine::backend()).SetFrameSeconds(seconds);
        first_.events.clear();
        second_.events.clear();
        Engine::RunFrame();
    }
    Ref<BeatClock> clock_;
    Recorder first_, second_;
};

TEST_F(BeatClockTest, FirstUpdateRaisesBeatZeroAndNoEntered) {
    clock_->StartClock();
    // The start is raised inside StartClock itself, without waiting for a frame.
    EXPECT_EQ(first_.events, (std::vector<std::string>{"started"}));
    // Beat 0 lies at time zero and still counts as reached in the first frame. The nearest index
    // is already 0, so there is no change to report as a leave or an enter.
    Frame(0.1);
    EXPECT_EQ(first_.events, (std::vector<std::string>{"beat0"}));
    EXPECT_EQ(second_.events, (std::vector<std::string>{"beat0"}));
}

TEST_F(BeatClockTest, HalfBeatLeavesAndEntersListenerByListenerBeforeTheBeat) {
    clock_->StartClock();
    Frame(0.25);  // beat 0
    Frame(0.1);   // 0.35: past the half beat, nearest is now 1
    EXPECT_EQ(first_.events, (std::vector<std::string>{"leave0", "enter1"}));
    Frame(0.3);  // 0.65: beat 1 passed
    EXPECT_EQ(first_.events, (std::vector<std::string>{"beat1"}));
}

TEST_F(BeatClockTest, ListenersAreCalledInOrderAndLeaveEnterPairsPrecedeBeats) {
    std::vector<std::string> order;
    // Both listeners write into one shared list, which shows how their calls interleave; two
    // separate recorders would hide that.
    struct Tagged : BeatListener {
        std::vector<std::string>* order;
        std::string tag;
        void Started(float) override {}
        void Stopped() override {}
        void Beat(int, float) override { order->push_back(tag + ".beat"); }
        void BeatEntered(int, float) override { order->push_back(tag + ".enter"); }
        void BeatLeft(int, float) override { order->push_back(tag + ".leave"); }
    } a, b;
    a.order = b.order = &order;
    a.tag = "a";
    b.tag = "b";
    auto clock = GameObject::Create("Clock2")->AddComponent<BeatClock>();
    clock->SetTempo(TempoInfo(100));
    clock->AddListener(&a);
    clock->AddListener(&b);
    Engine::RunFrame();
    clock->StartClock();
    Frame(0.1);
    // Drops the two calls for beat 0 from the first frame.
    order.clear();
    Frame(0.5);  // 0.6: crosses the half beat and reaches beat 1 in one frame
    EXPECT_EQ(order,
              (std::vector<std::string>{"a.leave", "a.enter", "b.leave", "b.enter", "a.beat", "b.beat"}));
}

TEST_F(BeatClockTest, LongFrameSkipsIntermediateIndices) {
    clock_->StartClock();
    Frame(0.1);
    // The nearest index jumps from 0 straight to 4. Beats 1 to 3 are not made up for, so a
    // listener must not count calls to learn the beat number and should use the index it is given.
    Frame(2.3);  // 2.4 s: nearest beat 4, exactly on it (4 × 0.6)
    EXPECT_EQ(first_.events, (std::vector<std::string>{"leave0", "enter4", "beat4"}));
}

TEST_F(BeatClockTest, BeatOnTheCurrentTimeIsRaisedAndOnThePreviousIsNot) {
    // 120 BPM and quarter-second frames keep every time exact in binary.
    Reboot(0.25);
    auto clock = GameObject::Create("Exact")->AddComponent<BeatClock>();
    clock->SetTempo(TempoInfo(120));
    Recorder r;
    clock->AddListener(&r);
    Engine::RunFrame();
    clock->StartClock();
    // A beat lasts 0.5 s here, and 0.25 s is exactly half of it, which already belongs to beat 1.
    Engine::RunFrame();  // 0.25: beat 0 passed, nearest is 1 from 0.25 on
    r.events.clear();
    Engine::RunFrame();  // 0.5: exactly beat 1
    EXPECT_EQ(clock->GetCurrentTime(), 0.5f);
    EXPECT_EQ(r.events, (std::vector<std::string>{"beat1"}));
    r.events.clear();
    // A beat is raised when it lies after the previous time and at or before the current one. At
    // 0.75 s beat 1 falls out of that span, while 0.75 / 0.5 + 0.5 = 2 moves the nearest index on
    // to 2.
    Engine::RunFrame();  // previous time 0.5 equals beat 1: not raised again
    EXPECT_EQ(r.events, (std::vector<std::string>{"leave1", "enter2"}));
}

TEST_F(BeatClockTest, StopKeepsListenersAndFreezesTheTimes) {
    clock_->StartClock();
    Frame(0.4);
    float t = clock_->GetCurrentTime();
    clock_->StopClock();
    EXPECT_EQ(first_.events.back(), "stopped");
    Frame(1.0);
    EXPECT_TRUE(first_.events.empty());
    EXPECT_EQ(clock_->GetCurrentTime(), t);
    // The listeners are not added again, so the events after this start also prove that the stop
    // kept them.
    clock_->StartClock();
    Frame(0.05);
    EXPECT_EQ(first_.events, (std::vector<std::string>{"beat0"})) << "a restart counts from beat 0 again";
}

TEST_F(BeatClockTest, AListenerThatIsDestroyedDropsOutWithoutARemoval) {
    struct Counting : Behaviour, BeatListener {
        int beats = 0;
        void Started(float) override {}
        void Stopped() override {}
        void Beat(int, float) override { ++beats; }
        void BeatEntered(int, float) override {}
        void BeatLeft(int, float) override {}
    };
    Ref<Counting> listener = GameObject::Create("Listener")->AddComponent<Counting>();
    clock_->AddListener(listener.get());
    clock_->StartClock();
    Frame(0.1);
    ASSERT_EQ(listener->beats, 1);
    // The destroy is deferred: the object goes away during the next frame, the same one in which
    // beat 1 falls due at 0.7 s.
    Destroy(listener->gameObjectRef());
    Frame(0.6);  // beat 1 comes in the frame that frees the listener, after its destroy
    EXPECT_TRUE(listener.IsNull());
    Frame(0.6);  // beat 2: a listener that was still called would be freed memory
    EXPECT_EQ(first_.events, (std::vector<std::string>{"leave1", "enter2", "beat2"}));
}

TEST_F(BeatClockTest, InstanceRefindsAfterTheCachedClockIsDestroyed) {
    EXPECT_EQ(BeatClock::Instance().get(), clock_.get());
    // Destroys at once rather than at the end of a frame, so the cached reference is dead by the
    // next lookup and Instance has to search for the new clock.
    DestroyImmediate(clock_->gameObjectRef());
    auto next = GameObject::Create("Clock3")->AddComponent<BeatClock>();
    EXPECT_EQ(BeatClock::Instance().get(), next.get());
}

}  // namespace
}  // namespace quorvel
