// OffDeviceGameService: the game services where there is no device service. Every answer comes at once.
// What a player would otherwise lose is kept in the data folder (one small JSON file, written
// atomically): the achievements reported, with the best percent of each, and the best score per
// leaderboard, so a later run has something true to show.
#pragma once

#include <map>
#include <string>

#include "services/gameservices/game_service_id_table.h"

namespace quorvel {

class OffDeviceGameService : public GameServiceIdTable {
  public:
    // The last reported score, cut to 32 bits, in the player preferences.
    static constexpr const char* kScoreKey = "gameservices.last_score";
    static constexpr const char* kNoPlayerText = "no player off the device";
    static constexpr const char* kNoAchievementsText = "no achievements service off the device";
    static constexpr const char* kStoreFileName = "game_services.json";

    void Authenticate(ResultCallback callback) override;
    bool IsAuthenticated() override { return true; }
    void LoadLocalPlayer(PlayerCallback callback) override;
    void LoadPlayer(const std::string& playerId, PlayerMessageCallback callback) override;
    void ShowLeaderboards(int) override {}
    void ShowLeaderboard(const std::string&, int) override {}
    void ShowAchievements() override {}
    void LoadScores(const std::string& key, int timeScope, bool friendsOnly, int unused,
                    ReplyCallback callback) override;
    void ReportScore(const std::string& key, std::int64_t score, Completion callback) override;
    void ReportAchievement(const std::string& key, ResultCallback callback) override;
    void ReportAchievementProgress(const std::string& key, int current, int target,
                                   ResultCallback callback) override;

    // What the store holds: achievement key to best percent (100 once complete), leaderboard key to
    // best score. Read from the file on first use.
    const std::map<std::string, float>& Achievements();
    const std::map<std::string, std::int64_t>& BestScores();
    static std::string StorePath();

  private:
    void Load();
    void Write();

    bool loaded_ = false;
    std::map<std::string, float> achievements_;
    std::map<std::string, std::int64_t> bestScores_;
};

}  // namespace quorvel
