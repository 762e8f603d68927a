// Where the play session reaches the leaderboards and the analytics service: the services root installs
// its game services and analytics service here when it is set up; until then a report goes nowhere and
// the analytics service is a do-nothing one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/analytics/analytics_events.h"

namespace quorvel {

// The answer to a game-services request: success, or the service's error text.
struct GameServiceResult {
    bool success = false;
    std::string message;
};

// What the session reports scores to.
class Leaderboards {
  public:
    using Completion = std::function<void(const GameServiceResult&)>;
    virtual ~Leaderboards() = default;
    virtual void ReportScore(const std::string& leaderboardKey, std::int64_t score, Completion completion) = 0;
};

class SessionServices {
  public:
    SessionServices() = delete;

    // None until the game services are installed.
    static Leaderboards* GameServices();
    // Never fails: a stand-in is created on first use and lives until the engine shuts down.
    static OnceEventLog& Analytics();

    // Replaces either service (a null pointer keeps the current one). Tests install recorders here.
    static void Install(std::shared_ptr<Leaderboards> gameServices, std::shared_ptr<OnceEventLog> analytics);
    // Back to none and a fresh analytics stand-in on next use.
    static void Reset();
};

}  // namespace quorvel
