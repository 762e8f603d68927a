// Where the play session reaches the leaderboards and the analytics service. The leaderboards are the
// game services of the services layer, which installs itself here (the play scene's wiring does);
// until then a report goes nowhere. The analytics service is a process-wide stand-in for now.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "model/analytics/analytics_events.h"

namespace quorvel {

// The answer to a game-services request: 0 for success, else the service's code, with a message.
struct GameServiceResult {
    int code = 0;
    std::string message;
};

// What the session reports scores to.
class Leaderboards {
  public:
    using Completion = std::function<void(const GameServiceResult&)>;
    virtual ~Leaderboards() = default;
    virtual void ReportScore(const std::string& leaderboardKey, int score, Completion completion) = 0;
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
