// GameCenterService: a recording stand-in for the game-services object's leaderboard reports. It
// keeps each report and its completion; the real service replaces it later.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

// The answer to a game-services request: 0 for success, else the service's code, with a message.
struct GameServiceResult {
    int code = 0;
    std::string message;
};

class GameCenterService {
  public:
    using Completion = std::function<void(const GameServiceResult&)>;

    struct ScoreReport {
        std::string leaderboardKey;
        int score = 0;
    };

    // Records the report and keeps the completion until Answer.
    void ReportScore(const std::string& leaderboardKey, int score, Completion completion);

    const std::vector<ScoreReport>& reports() const { return reports_; }
    // Completes every waiting report with this result, oldest first.
    void Answer(const GameServiceResult& result);

  private:
    std::vector<ScoreReport> reports_;
    std::vector<Completion> waiting_;
};

}  // namespace quorvel
