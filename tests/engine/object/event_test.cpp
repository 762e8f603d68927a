// Multicast events: removal by identity, assign, and raising over a snapshot.
#include "engine/object/event.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

struct Listener {
    std::vector<int> got;
    void On(int v) { got.push_back(v); }
    void Other(int v) { got.push_back(-v); }
};

TEST(Event, RemoveTakesTheFirstMatchingHandlerOnly) {
    Event<int> e;
    Listener a;
    e.Add(&a, &Listener::On);
    e.Add(&a, &Listener::Other);
    e.Add(&a, &Listener::On);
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
    e.Assign(&b, &Listener::On);
    e.Raise(2);
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(b.got, (std::vector<int>{2}));
}

TEST(Event, HandlerAddedDuringARaiseIsCalledFromTheNextRaiseOn) {
    Event<> e;
    int late = 0;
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
    e.Add([&] { e.Remove(second); });
    second = e.Add([&] { ++calls; });
    e.Raise();
    e.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Event, TokensAndOwnersRemoveFreeHandlers) {
    Event<int> e;
    int sum = 0;
    HandlerKey k = e.Add([&](int v) { sum += v; });
    int owner = 0;
    e.AddOwned(&owner, [&](int v) { sum += 100 * v; });
    e.Raise(1);
    e.Remove(k);
    e.Raise(1);
    e.RemoveAll(&owner);
    e.Raise(1);
    EXPECT_EQ(sum, 1 + 100 + 100);
    EXPECT_TRUE(e.empty());
}

}  // namespace
}  // namespace quorvel
