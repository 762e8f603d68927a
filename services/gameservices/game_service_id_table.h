// GameServiceIdTable: the abstract game services held by the services root. Callers name leaderboards
// and achievements by key (the name of a LeaderboardKey or AchievementKey value); the table turns a key
// into the platform's identifier registered for it. Answers come through callbacks, which may be empty.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/session/session_services.h"
#include "services/gameservices/game_service_records.h"

namespace quorvel {

class GameServiceIdTable : public Leaderboards {
  public:
    using ResultCallback = std::function<void(const GameServiceResult&)>;
    using PlayerCallback = std::function<void(std::shared_ptr<GameServicePlayer>)>;
    using PlayerMessageCallback = std::function<void(std::shared_ptr<GameServicePlayer>, const std::string&)>;
    using ReplyCallback = std::function<void(const GameServiceReply&)>;

    // Time scopes of the leaderboard views and loads.
    static constexpr int kToday = 0;
    static constexpr int kThisWeek = 1;
    static constexpr int kAllTime = 2;

    ~GameServiceIdTable() override = default;

    virtual void Init() {}
    virtual void Authenticate(ResultCallback callback) = 0;
    // Before a cloud sync starts; nothing to do in either service.
    virtual void BeforeCloudSync() {}
    virtual bool IsAuthenticated() = 0;
    virtual void LoadLocalPlayer(PlayerCallback callback) = 0;
    virtual void LoadPlayer(const std::string& playerId, PlayerMessageCallback callback) = 0;
    // The argument is not used (callers pass 2).
    virtual void ShowLeaderboards(int unused) = 0;
    virtual void ShowLeaderboard(const std::string& key, int timeScope) = 0;
    virtual void ShowAchievements() = 0;
    virtual void LoadScores(const std::string& key, int timeScope, bool friendsOnly, int unused,
                            ReplyCallback callback) = 0;
    void ReportScore(const std::string& key, std::int64_t score, Completion callback) override = 0;
    // Reports the achievement complete.
    virtual void ReportAchievement(const std::string& key, ResultCallback callback) = 0;
    virtual void ReportAchievementProgress(const std::string& key, int current, int target,
                                           ResultCallback callback) = 0;
    virtual void SpareOperation() {}

    // The first registration of a key wins.
    void AddLeaderboardId(const std::string& key, const std::string& identifier);
    void AddAchievementId(const std::string& key, const std::string& identifier);
    // None, with a warning naming the key, for a key never registered.
    std::optional<std::string> LeaderboardId(const std::string& key) const;
    std::optional<std::string> AchievementId(const std::string& key) const;

    std::size_t LeaderboardIdCount() const { return leaderboardIds_.size(); }
    std::size_t AchievementIdCount() const { return achievementIds_.size(); }
    bool HasLeaderboardKey(const std::string& key) const { return leaderboardIds_.count(key) != 0; }
    bool HasAchievementKey(const std::string& key) const { return achievementIds_.count(key) != 0; }

  protected:
    GameServiceIdTable() = default;

  private:
    std::map<std::string, std::string> leaderboardIds_;
    std::map<std::string, std::string> achievementIds_;
};

}  // namespace quorvel
