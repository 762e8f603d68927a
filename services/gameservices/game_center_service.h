// GameCenterService: the device's game services over the game-services plug-in. Each kind of request
// keeps one pending callback (a newer request replaces it; the answer goes to the latest), and the
// achievements known complete are remembered so that a complete one is reported once.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gameservices/game_services_plugin.h"
#include "services/gameservices/game_service_id_table.h"

namespace quorvel {

class GameCenterService : public GameServiceIdTable {
  public:
    explicit GameCenterService(std::shared_ptr<GameServicesPlugin> plugin);
    ~GameCenterService() override;
    GameCenterService(const GameCenterService&) = delete;
    GameCenterService& operator=(const GameCenterService&) = delete;

    void Init() override;
    void Authenticate(ResultCallback callback) override;
    bool IsAuthenticated() override;
    void LoadLocalPlayer(PlayerCallback callback) override;
    void LoadPlayer(const std::string& playerId, PlayerMessageCallback callback) override;
    void ShowLeaderboards(int unused) override;
    void ShowLeaderboard(const std::string& key, int timeScope) override;
    void ShowAchievements() override;
    void LoadScores(const std::string& key, int timeScope, bool friendsOnly, int unused,
                    ReplyCallback callback) override;
    void ReportScore(const std::string& key, std::int64_t score, Completion callback) override;
    void ReportAchievement(const std::string& key, ResultCallback callback) override;
    void ReportAchievementProgress(const std::string& key, int current, int target,
                                   ResultCallback callback) override;

    // 0 and 1 stay, anything else is all time.
    static int ToPluginTimeScope(int scope);
    static std::shared_ptr<LeaderboardScores> ToLeaderboardScores(const std::vector<PluginScore>& scores);

    bool IsReported(const std::string& identifier) const { return reported_.count(identifier) != 0; }

  private:
    void OnAuthenticated();
    void OnAuthenticationFailed(const std::string& error);
    void OnAchievementsLoaded(const std::vector<PluginAchievement>& achievements);
    void OnPlayersLoaded(const std::vector<std::optional<PluginPlayer>>& players);
    void OnCategoriesLoaded();
    void OnScoresLoaded(const std::vector<PluginScore>& scores);
    void OnScoresLoadFailed(const std::string& error);
    void OnScoreReported();
    void OnScoreReportFailed(const std::string& error);
    void OnAchievementReported(const std::string& identifier);
    void OnAchievementReportFailed(const std::string& error);
    void FixOrientation();

    std::shared_ptr<GameServicesPlugin> plugin_;
    PlayerMessageCallback pendingPlayer_;
    ResultCallback pendingSignIn_;
    std::set<std::string> reported_;
    PlayerCallback pendingLocalPlayer_;
    std::string pendingLeaderboardKey_;
    int pendingTimeScope_ = kAllTime;
    bool showAll_ = false;
    ReplyCallback pendingScores_;
    Completion pendingScoreReport_;
    ResultCallback pendingAchievementReport_;
    bool subscribed_ = false;
    // What was asked of the plug-in and not answered yet: an answer nobody asked for (out of order,
    // twice, or unprompted) changes nothing and is logged.
    bool awaitingSignIn_ = false;
    bool awaitingAchievementList_ = false;
    int awaitingPlayers_ = 0;
    int awaitingTitles_ = 0;
    int awaitingScores_ = 0;
    int awaitingScoreReports_ = 0;
    std::deque<std::string> awaitingAchievements_;  // oldest first
};

}  // namespace quorvel
