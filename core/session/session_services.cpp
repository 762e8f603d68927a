// The play session's leaderboards and analytics stand-in (see the header).
#include "core/session/session_services.h"

#include <mutex>
#include <utility>

#include "engine/core/engine.h"

namespace quorvel {

namespace {

struct Slots {
    std::shared_ptr<Leaderboards> gameServices;
    std::shared_ptr<OnceEventLog> analytics;
};

Slots& Held() {
    static Slots slots;
    // A new engine is a new process for the services: nothing recorded by the last one survives.
    static std::once_flag hookOnce;
    std::call_once(hookOnce, [] { Engine::AddShutdownHook([] { SessionServices::Reset(); }); });
    return slots;
}

}  // namespace

Leaderboards* SessionServices::GameServices() {
    return Held().gameServices.get();
}

OnceEventLog& SessionServices::Analytics() {
    Slots& slots = Held();
    if (!slots.analytics) slots.analytics = std::make_shared<AnalyticsService>();
    return *slots.analytics;
}

void SessionServices::Install(std::shared_ptr<Leaderboards> gameServices,
                              std::shared_ptr<OnceEventLog> analytics) {
    Slots& slots = Held();
    if (gameServices) slots.gameServices = std::move(gameServices);
    if (analytics) slots.analytics = std::move(analytics);
}

void SessionServices::Reset() {
    Slots& slots = Held();
    slots.gameServices.reset();
    slots.analytics.reset();
}

}  // namespace quorvel
