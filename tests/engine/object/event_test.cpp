// Multicast events: removal by identity, assign, and raising over a snapshot.
#include "engine/object/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/debug.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Drives events through their whole life: handlers are added, raised in the order they were added,
// and dropped by method, key or owner, or because their owner has died. Listeners record what they
// hear, so both the calls and their order can be compared. A raise works on the handlers present
// when it began, yet it still skips one whose engine object was destroyed meanwhile. The tests
// with engine objects need the engine fixture, as objects are freed by running a frame.
struct Listener {
    std::vector<int> got;
    void On(int v) { got.push_back(v); }
    // Stores the negated value, so the record tells which of the two methods ran.
    void Other(int v) { got.push_back(-v); }
};

TEST(Event, RemoveTakesTheFirstMatchingHandlerOnly) {
    Event<int> e;
    Listener a;
    e.Add(&a, &Listener::On);
    e.Add(&a, &Listener::Other);
    e.Add(&a, &Listener::On);
    // Leaves Other and the second On, hence -1 then 1; dropping the last match instead would give
    // 1 then -1.
    e.Remove(&a, &Listener::On);
    e.Raise(1);
    EXPECT_EQ(a.got, (std::vector<int>{-1, 1}));
    Listener b;
    e.Remove(&b, &Listener::On);  // not subscribed: nothing happens
    EXPECT_EQ(e.size(), 2u);
}

TEST(Event, AssignReplacesEveryHandler) {
    Event<int> e;
    Listener a, b;
    e.Add(&a, &Listener::On);
    e.Add([&](int v) { b.On(v * 10); });
    // Clears both the method handler and the lambda; a surviving lambda would add 20 to b.
    e.Assign(&b, &Listener::On);
    e.Raise(2);
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(b.got, (std::vector<int>{2}));
}

TEST(Event, HandlerAddedDuringARaiseIsCalledFromTheNextRaiseOn) {
    Event<> e;
    int late = 0;
    // Each raise adds one more inner handler, so the second raise runs just the one added by the
    // first, and late is 1.
    e.Add([&] { e.Add([&] { ++late; }); });
    e.Raise();
    EXPECT_EQ(late, 0);
    e.Raise();
    EXPECT_EQ(late, 1);
}

TEST(Event, HandlerRemovedDuringARaiseStillRunsThatOnce) {
    Event<> e;
    int calls = 0;
    HandlerKey second;
    // Captures the key by reference because it is only assigned by the next Add; it is read when
    // the event is raised.
    e.Add([&] { e.Remove(second); });
    second = e.Add([&] { ++calls; });
    e.Raise();
    e.Raise();
    EXPECT_EQ(calls, 1);
}

// A throwing listener in the middle: it is logged, the ones after it still hear this raise and the
// next, and nothing escapes to the raiser.
TEST(Event, AThrowingHandlerIsLoggedAndTheRestStillRun) {
    LogCapture log;
    Event<int> e;
    Listener before, after;
    e.Add(&before, &Listener::On);
    e.Add([](int v) { throw std::out_of_range("no decoration " + std::to_string(v)); });
    // An int is not a std::exception, so it is logged as Error rather than Exception; two raises
    // give two entries of each type.
    e.Add([](int) { throw 7; });
    e.Add(&after, &Listener::On);
    EXPECT_NO_THROW(e.Raise(1));
    EXPECT_NO_THROW(e.Raise(2));
    EXPECT_EQ(before.got, (std::vector<int>{1, 2}));
    EXPECT_EQ(after.got, (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.Contains(LogType::Exception, "no decoration 2"));
    EXPECT_EQ(log.Count(LogType::Exception), 2u);
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}

TEST(Event, TokensAndOwnersRemoveFreeHandlers) {
    Event<int> e;
    int sum = 0;
    HandlerKey k = e.Add([&](int v) { sum += v; });
    int owner = 0;
    // The address serves as the owner's identity, which RemoveAll matches later.
    e.AddOwned(&owner, [&](int v) { sum += 100 * v; });
    e.Raise(1);
    e.Remove(k);
    e.Raise(1);
    e.RemoveAll(&owner);
    e.Raise(1);
    EXPECT_EQ(sum, 1 + 100 + 100);
    EXPECT_TRUE(e.empty());
}

// Subscribers that are engine objects need no unsubscribe: their handlers drop once they are destroyed.
struct Subscriber : Behaviour {
    int calls = 0;
    void On(int) { ++calls; }
};

using BoundEventTest = testing::EngineTest;

TEST_F(BoundEventTest, ADestroyedSubscriberIsSkippedAtOnceAndPrunedOnTheNextRaise) {
    Event<int> e;
    Ref<Subscriber> kept = GameObject::Create("Kept")->AddComponent<Subscriber>();
    Ref<Subscriber> gone = GameObject::Create("Gone")->AddComponent<Subscriber>();
    e.Add(kept.get(), &Subscriber::On);
    e.Add(gone.get(), &Subscriber::On);
    int ownedCalls = 0;
    e.AddOwned(gone.get(), [&](int) { ++ownedCalls; });
    e.Raise(1);
    Destroy(gone->gameObjectRef());
    Engine::RunFrame();
    ASSERT_TRUE(gone.IsNull()) << "freed: a handler that still called it would read freed memory";
    e.Raise(2);
    EXPECT_EQ(kept->calls, 2);
    EXPECT_EQ(ownedCalls, 1);
    EXPECT_EQ(e.size(), 1u);
}

TEST_F(BoundEventTest, AHandlerOfADestroyedSubscriberIsSkippedInTheRaiseThatDestroysIt) {
    Event<int> e;
    Ref<Subscriber> first = GameObject::Create("First")->AddComponent<Subscriber>();
    Ref<Subscriber> second = GameObject::Create("Second")->AddComponent<Subscriber>();
    // The second handler is already part of this raise when its object is destroyed. Unlike a
    // handler merely removed, it must not run.
    e.AddOwned(first.get(), [&](int) { DestroyImmediate(Ref<Object>(second->gameObjectRef())); });
    e.Add(second.get(), &Subscriber::On);
    e.Raise(1);
    // The -1 makes the check fail if the component were already freed, so it must still be
    // readable here, with no calls.
    EXPECT_EQ(second.IsNull() ? -1 : second->calls, 0);
}

TEST(Event, AHandlerOwnedByASharedObjectDropsOnceItIsFreed) {
    Event<> e;
    int calls = 0;
    auto owner = std::make_shared<int>(0);
    e.AddOwned(owner, [&] { ++calls; });
    e.Raise();
    // Drops the last strong reference. If the event held one of its own, the handler would run
    // again and calls would reach 2.
    owner.reset();
    e.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(e.empty());
}

}  // namespace
}  // namespace quorvel
