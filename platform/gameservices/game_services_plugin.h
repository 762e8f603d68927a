// GameServicesPlugin: what the game uses of the device's game-services platform (sign-in, leaderboards,
// achievements, players), as calls and the events that answer them. Nothing stands behind it on this
// machine: the off-device game service is installed instead, and tests drive a scripted plug-in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/event.h"

namespace quorvel {

struct PluginAchievement {
    std::string identifier;
    bool completed = false;
    std::string description;  // what the achievements list logs of it
};

struct PluginPlayer {
    std::string id;
    std::string alias;
};

struct PluginScore {
    std::string playerId;
    std::int64_t value = 0;
    std::string formattedValue;
    std::int64_t dateSeconds = 0;  // since 1970-01-01 00:00:00 UTC
};

class GameServicesPlugin {
  public:
    virtual ~GameServicesPlugin() = default;

    virtual void AuthenticateLocalPlayer(bool showSignInView) = 0;
    virtual bool IsAuthenticated() = 0;
    virtual std::string LocalPlayerId() = 0;
    // Ids joined with ",".
    virtual void LoadPlayerData(const std::string& playerIds, bool profileImages, bool largeImages) = 0;
    virtual void LoadLeaderboardTitles() = 0;
    // None for the view of all leaderboards.
    virtual void ShowView(int viewState, int timeScope, const std::optional<std::string>& leaderboardId) = 0;
    virtual void ShowAchievements() = 0;
    virtual void RetrieveScores(bool friendsOnly, int timeScope, int rangeStart, int rangeLength,
                                const std::optional<std::string>& leaderboardId) = 0;
    virtual void ReportScore(std::int64_t score, const std::optional<std::string>& leaderboardId) = 0;
    virtual void GetAchievements() = 0;
    virtual void ReportAchievement(const std::string& identifier, float percent) = 0;
    virtual void ShowCompletionBanner() = 0;
    // The file of the player's loaded profile image, or none when it is missing or unreadable.
    virtual std::optional<std::string> ProfileImage(const std::string& playerId) = 0;

    // The answers, raised on the main thread.
    Event<> PlayerAuthenticated;
    Event<const std::string&> AuthenticationFailed;
    Event<const std::vector<PluginAchievement>&> AchievementsLoaded;
    Event<const std::string&> AchievementsFailed;
    // An entry may be none: the platform could not read that player.
    Event<const std::vector<std::optional<PluginPlayer>>&> PlayersLoaded;
    Event<> LeaderboardTitlesLoaded;
    Event<const std::string&> LeaderboardTitlesFailed;
    Event<const std::vector<PluginScore>&> ScoresLoaded;
    Event<const std::string&> ScoresFailed;
    Event<> ScoreReported;
    Event<const std::string&> ScoreReportFailed;
    Event<const std::string&> AchievementReported;
    Event<const std::string&> AchievementReportFailed;
    Event<const std::string&> ProfileImageLoaded;
    Event<const std::string&> ProfileImageFailed;
};

// The plug-in the device build links in; none on this machine.
class GameServicesPlugins {
  public:
    static std::shared_ptr<GameServicesPlugin> Installed() { return installed_; }
    static void Install(std::shared_ptr<GameServicesPlugin> plugin) { installed_ = std::move(plugin); }

  private:
    static inline std::shared_ptr<GameServicesPlugin> installed_;
};

}  // namespace quorvel
