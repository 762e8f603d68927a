// The records the game services hand to their callbacks: results, replies, leaderboard scores and the
// player wrapper. The callback owns what it receives.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/session/session_services.h"
#include "platform/gameservices/game_services_plugin.h"

namespace quorvel {

// Base of the records that wrap plug-in data.
class GameServiceDataRecord {
  public:
    virtual ~GameServiceDataRecord() = default;
};

struct LeaderboardScore {
    std::string playerId;
    std::int64_t value = 0;
    std::string displayText;
    std::int64_t dateUtcSeconds = 0;  // since 1970-01-01 00:00:00 UTC

    LeaderboardScore Copy() const { return *this; }
};

class LeaderboardScores : public GameServiceDataRecord {
  public:
    std::vector<LeaderboardScore> entries;

    // A copy of the first entry of that player, or none.
    std::optional<LeaderboardScore> FindPlayer(const std::string& playerId) const;
    // The nearest entries below and above value among the other players; ids of those below go to
    // `below` (emptied first).
    std::array<std::optional<LeaderboardScore>, 2> FindNeighbours(const std::string& playerId, std::int64_t value,
                                                                  std::vector<std::string>& below) const;
};

struct GameServiceReply {
    std::shared_ptr<GameServiceDataRecord> data;
    bool success = true;
    std::string message;

    explicit GameServiceReply(std::shared_ptr<GameServiceDataRecord> d) : data(std::move(d)) {}
    GameServiceReply(std::shared_ptr<GameServiceDataRecord> d, bool ok, std::string text)
        : data(std::move(d)), success(ok), message(std::move(text)) {}
};

// A player as the plug-in knows them, with the plug-in to ask for their photo.
class GameServicePlayer : public GameServiceDataRecord {
  public:
    using PhotoCallback = std::function<void(const std::optional<std::string>& imageFile)>;

    GameServicePlayer(PluginPlayer player, std::shared_ptr<GameServicesPlugin> plugin);

    const std::string& Id() const { return player_.id; }
    const std::string& Alias() const { return player_.alias; }

    // Asks for the player's profile image; the callback gets the image's file, or none on failure.
    void LoadPhoto(PhotoCallback callback);

  private:
    void OnPhotoLoaded(const std::string& text);
    void OnPhotoFailed(const std::string& error);

    PluginPlayer player_;
    std::shared_ptr<GameServicesPlugin> plugin_;
    std::shared_ptr<PhotoCallback> pending_ = std::make_shared<PhotoCallback>();
};

}  // namespace quorvel
