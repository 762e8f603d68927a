// GameCenterService: a recording stand-in for the game-services object's leaderboard reports. It
// keeps each report and its completion; the real service replaces it later.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/session/session_services.h"

namespace quorvel {

class GameCenterService : public Leaderboards {
  public:
    struct ScoreReport {
        std::string leaderboardKey;
        int score = 0;
    };

    // Records the report and keeps the completion until Answer.
    void ReportScore(const std::string& leaderboardKey, int score, Completion completion) override;

    const std::vector<ScoreReport>& reports() const { return reports_; }
    // Completes every waiting report with this result, oldest first.
    void Answer(const GameServiceResult& result);

  private:
    std::vector<ScoreReport> reports_;
    std::vector<Completion> waiting_;
};

}  // namespace quorvel
