// GameCenterService stand-in: records score reports and answers them when told.
#include "services/gameservices/game_center_service.h"

#include <utility>

namespace quorvel {

void GameCenterService::ReportScore(const std::string& leaderboardKey, int score, Completion completion) {
    reports_.push_back({leaderboardKey, score});
    if (completion) waiting_.push_back(std::move(completion));
}

void GameCenterService::Answer(const GameServiceResult& result) {
    // A completion may report again; those wait for the next answer.
    std::vector<Completion> waiting = std::move(waiting_);
    waiting_.clear();
    for (const Completion& done : waiting)
        done(result);
}

}  // namespace quorvel
