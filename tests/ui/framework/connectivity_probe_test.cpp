// The connectivity probe with resolvers of our own: each check answers once on the main thread; a lookup
// that never returns times out to false; a failing lookup or a throwing handler is logged, not repeated.
#include "ui/framework/connectivity_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "platform/network/host_resolver.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Answers from a fixed table; `hold` keeps every lookup waiting until released.
class FakeResolver : public HostResolver {
  public:
    // Set by the test before Check starts a lookup and copied into the answer. An empty list makes
    // Resolve answer with the error text "no such host" instead of throwing.
    std::vector<std::string> addresses;
    bool fail = false;
    bool hold = false;
    // The thread that ran the latest lookup, kept so that a test can compare it with the main
    // thread.
    std::thread::id caller;

    // Notes the calling thread before it waits, so the caller is known even for a held lookup.
    // `fail` is looked at only after the wait, and the throw gives the mutex back through the
    // lock's destructor.
    HostLookup Resolve(const std::string&) override {
        std::unique_lock lock(mutex_);
        caller = std::this_thread::get_id();
        // Waiting gives up the mutex, which is what lets Release get in. With `hold` off the
        // predicate is already true and the lookup goes straight on; a spurious wake-up goes back
        // to waiting.
        released_.wait(lock, [this] { return !hold; });
        if (fail) throw std::runtime_error("resolver broke");
        return {addresses, addresses.empty() ? "no such host" : ""};
    }
    void Release() {
        {
            // The flag changes under the mutex the waiter tests it with, so a lookup about to wait
            // cannot miss the release. The scope ends before the notify, so the woken thread need
            // not queue for the lock.
            std::lock_guard lock(mutex_);
            hold = false;
        }
        released_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable released_;
};

// Gives each test a fresh probe and a fake resolver installed in place of the real one, so no test
// depends on a network.
class ConnectivityProbeTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        resolver_ = std::make_shared<FakeResolver>();
        HostResolvers::Set(resolver_);
        probe_ = GameObject::Create("Probe")->AddComponent<ConnectivityProbe>();
    }
    void TearDown() override {
        // Comes first because a test may end with a lookup still held; nothing else would wake
        // that thread. With nothing held it does no harm.
        resolver_->Release();
        HostResolvers::Set(nullptr);
        EngineTest::TearDown();
    }
    // Frames until every check answered, for at most a few seconds of wall time.
    void Answer() {
        // A limit for a hung check only: the loop ends as soon as no check is pending.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (probe_->pendingChecks() > 0 && std::chrono::steady_clock::now() < give_up) {
            Engine::RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT leaves this helper only; the calling test still runs its own
        // expectations.
        ASSERT_EQ(probe_->pendingChecks(), 0);
    }
    std::shared_ptr<FakeResolver> resolver_;
    Ref<ConnectivityProbe> probe_;
};

// The throwing case keeps a usable address, so its false can come only from the exception.
// Comparing the whole vector checks the value and the number of calls together.
TEST_F(ConnectivityProbeTest, EachCheckAnswersOnceOnTheMainThread) {
    const struct {
        const char* name;
        std::vector<std::string> addresses;
        bool fail;
        bool expected;
    } cases[] = {{"resolves", {"192.0.2.1"}, false, true},
                 {"no address", {}, false, false},
                 {"lookup throws", {"192.0.2.1"}, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resolver_->addresses = c.addresses;
        resolver_->fail = c.fail;
        std::vector<bool> answers;
        std::thread::id answeredOn;
        // The callback writes to locals of this pass through references, so Answer has to drain
        // the check before the pass ends.
        probe_->Check([&](bool ok) {
            answers.push_back(ok);
            answeredOn = std::this_thread::get_id();
        });
        EXPECT_TRUE(answers.empty()) << "never inside Check";
        Answer();
        EXPECT_EQ(answers, std::vector<bool>{c.expected});
        EXPECT_EQ(answeredOn, std::this_thread::get_id());
        EXPECT_NE(resolver_->caller, std::this_thread::get_id()) << "the lookup is off the main thread";
    }
    EXPECT_TRUE(log_->Contains(LogType::Warning, "resolver broke"));
}

TEST_F(ConnectivityProbeTest, ALookupThatNeverReturnsTimesOutToFalse) {
    resolver_->hold = true;
    // A usable address makes the late answer a true, which would show up as a second entry after
    // the false.
    resolver_->addresses = {"192.0.2.1"};
    probe_->timeoutSeconds = 0.2f;
    std::vector<bool> answers;
    probe_->Check([&](bool ok) { answers.push_back(ok); });
    Answer();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(log_->Contains(LogType::Warning, "ran out of time"));
    // The late answer changes nothing.
    resolver_->Release();
    // The released lookup needs real time to return on its own thread; the frames after it would
    // then deliver any answer it still had.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Engine::RunFrames(3);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(ConnectivityProbeTest, AHandlerThatThrowsIsCalledOnceAndTheFaultLogged) {
    resolver_->addresses = {"192.0.2.1"};
    int calls = 0;
    probe_->Check([&](bool) {
        ++calls;
        throw std::runtime_error("handler broke");
    });
    Answer();
    // Two more frames give a repeated call the chance to show itself.
    Engine::RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log_->Contains(LogType::Exception, "handler broke") ||
                log_->Contains(LogType::Error, "handler broke"));
}

// Both checks are pending at once on one probe, so a mixed-up callback would leave one counter at
// 0 and the other at 2.
TEST_F(ConnectivityProbeTest, TwoChecksEachCallOnlyTheirOwnCallback) {
    resolver_->addresses = {"192.0.2.1"};
    int first = 0, second = 0;
    probe_->Check([&](bool) { ++first; });
    probe_->Check([&](bool) { ++second; });
    Answer();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(ConnectivityProbe::Instance(), probe_);
}

}  // namespace
}  // namespace quorvel
