// The connectivity probe: the lookup on a detached thread, the answer taken up by a routine on the main
// thread, which also enforces the time limit.
#include "ui/framework/connectivity_probe.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/core/world.h"
#include "model/log/game_log.h"
#include "platform/network/host_resolver.h"

namespace quorvel {

namespace {
Ref<ConnectivityProbe> g_probe;
}

// Shared by the main thread and the lookup thread, which may outlive the probe (a lookup that never
// returns is abandoned, not waited for).
struct ConnectivityProbe::Lookup {
    std::atomic<bool> done{false};
    std::mutex mutex;
    HostLookup result;  // written under the mutex before done is set
};

Ref<ConnectivityProbe> ConnectivityProbe::Instance() {
    if (!g_probe) g_probe = FindObjectOfType<ConnectivityProbe>();
    return g_probe;
}

void ConnectivityProbe::Awake() {
    g_probe = Ref<ConnectivityProbe>::FromThis(this);
}

void ConnectivityProbe::OnDestroy() {
    if (g_probe.get() == this) g_probe = nullptr;
}

void ConnectivityProbe::Check(std::function<void(bool)> callback) {
    auto lookup = std::make_shared<Lookup>();
    std::shared_ptr<HostResolver> resolver = HostResolvers::Current();
    std::thread([lookup, resolver, name = host] {
        HostLookup result;
        try {
            result = resolver ? resolver->Resolve(name) : HostLookup{{}, "no resolver"};
        } catch (const std::exception& e) {
            result.error = e.what();
        } catch (...) {
            result.error = "unknown failure";
        }
        std::lock_guard lock(lookup->mutex);
        lookup->result = std::move(result);
        lookup->done = true;
    }).detach();
    ++pending_;
    if (!StartCoroutine(Await(lookup, std::move(callback)))) {
        --pending_;
        GameLog::Error("connectivity check on an inactive probe: no answer");
    }
}

Coroutine ConnectivityProbe::Await(std::shared_ptr<Lookup> lookup, std::function<void(bool)> callback) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(timeoutSeconds));
    Lookup* l = lookup.get();
    const Clock::time_point* until = &deadline;
    co_yield WaitUntil([l, until] { return l->done.load() || Clock::now() >= *until; });
    --pending_;
    bool reachable = false;
    if (l->done.load()) {
        std::lock_guard lock(l->mutex);
        reachable = l->result.ok();
        if (!reachable)
            GameLog::Warning("connectivity: '" + host + "' did not resolve" +
                             (l->result.error.empty() ? std::string() : ": " + l->result.error));
    } else {
        GameLog::Warning("connectivity: the lookup of '" + host + "' ran out of time");
    }
    if (!callback) co_return;
    try {
        callback(reachable);
    } catch (const std::exception& e) {
        GameLog::Exception(e);
    } catch (...) {
        GameLog::Error("connectivity: the answer's handler failed");
    }
}

}  // namespace quorvel
