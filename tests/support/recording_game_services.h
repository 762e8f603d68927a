// Game services for tests: every report is written down as a line ("progress Jumps100 510/100",
// "complete Level3", "score games_played 4"), answered at once with success.
#pragma once

#include <string>
#include <vector>

#include "services/gameservices/game_service_id_table.h"

namespace quorvel::testing {

// Writes one line per sign-in, score, completion and progress report into a shared list, in call
// order, and then runs the caller's callback, if there is one, before the method returns. A test
// can therefore compare the list straight after the code it exercises, with no waiting. Player
// loads answer with null, and the calls that show a screen do nothing and leave no line.
class RecordingGameServices : public GameServiceIdTable {
  public:
    // Nothing here clears the list; a test that cares only about later reports empties it first.
    std::vector<std::string> reports;

    void Authenticate(ResultCallback callback) override {
        reports.push_back("sign-in");
        if (callback) callback({true, ""});
    }
    bool IsAuthenticated() override { return true; }
    void LoadLocalPlayer(PlayerCallback callback) override {
        if (callback) callback(nullptr);
    }
    void LoadPlayer(const std::string&, PlayerMessageCallback callback) override {
        if (callback) callback(nullptr, "");
    }
    void ShowLeaderboards(int) override {}
    void ShowLeaderboard(const std::string&, int) override {}
    void ShowAchievements() override {}
    void LoadScores(const std::string&, int, bool, int, ReplyCallback) override {}
    void ReportScore(const std::string& key, std::int64_t score, Completion callback) override {
        reports.push_back("score " + key + " " + std::to_string(score));
        if (callback) callback({true, ""});
    }
    void ReportAchievement(const std::string& key, ResultCallback callback) override {
        reports.push_back("complete " + key);
        if (callback) callback({true, ""});
    }
    void ReportAchievementProgress(const std::string& key, int current, int target, ResultCallback callback) override {
        // The count is written as given, not capped at the target.
        reports.push_back("progress " + key + " " + std::to_string(current) + "/" + std::to_string(target));
        if (callback) callback({true, ""});
    }
};

}  // namespace quorvel::testing
