// Where the play session reaches the leaderboard service and the analytics service.
// ADAPTER: the services root does not hold these two services yet, so the session keeps its own
// process-wide stand-ins here; once the root hands them out, only this file changes.
#pragma once

#include <memory>

#include "model/analytics/analytics_events.h"
#include "services/gameservices/game_center_service.h"

namespace quorvel {

class SessionServices {
  public:
    SessionServices() = delete;

    // Never fails: a stand-in is created on first use and lives until the engine shuts down.
    static GameCenterService& GameServices();
    static OnceEventLog& Analytics();

    // Replaces either service (a null pointer keeps the current one). Tests install recorders here.
    static void Install(std::shared_ptr<GameCenterService> gameServices,
                        std::shared_ptr<OnceEventLog> analytics);
    // Back to fresh stand-ins on next use.
    static void Reset();
};

}  // namespace quorvel
