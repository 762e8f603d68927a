// GameServiceIdTable's identifier tables, and the records' queries.
#include "services/gameservices/game_service_id_table.h"

#include <utility>

#include "model/log/game_log.h"
#include "services/gameservices/game_service_records.h"

namespace quorvel {

void GameServiceIdTable::AddLeaderboardId(const std::string& key, const std::string& identifier) {
    // emplace leaves an existing entry untouched: registering a key with "a" and then with "b"
    // keeps "a", without any message.
    leaderboardIds_.emplace(key, identifier);
}

void GameServiceIdTable::AddAchievementId(const std::string& key, const std::string& identifier) {
    achievementIds_.emplace(key, identifier);
}

// Returns a copy, so the result doesn't depend on the table afterwards. A missing key is logged at
// every lookup; HasLeaderboardKey tests for one without a warning.
std::optional<std::string> GameServiceIdTable::LeaderboardId(const std::string& key) const {
    auto it = leaderboardIds_.find(key);
    if (it != leaderboardIds_.end()) return it->second;
    GameLog::Warning("game services: no leaderboard registered under " + key);
    return std::nullopt;
}

std::optional<std::string> GameServiceIdTable::AchievementId(const std::string& key) const {
    auto it = achievementIds_.find(key);
    if (it != achievementIds_.end()) return it->second;
    GameLog::Warning("game services: no achievement registered under " + key);
    return std::nullopt;
}

// --- records -------------------------------------------------------------------------------------------

std::optional<LeaderboardScore> LeaderboardScores::FindPlayer(const std::string& playerId) const {
    // Entries are searched in stored order, so the first match wins if a player appears twice.
    for (const LeaderboardScore& entry : entries)
        if (entry.playerId == playerId) return entry.Copy();
    return std::nullopt;
}

// Finds the closest scores on either side of the value in one pass, without needing sorted
// entries. For value 50 and other players at 30, 45 and 70, slot 0 gets 45, slot 1 gets 70, and
// below lists the players at 30 and 45.
std::array<std::optional<LeaderboardScore>, 2> LeaderboardScores::FindNeighbours(
    const std::string& playerId, std::int64_t value, std::vector<std::string>& below) const {
    // The caller's vector is an output, so names from an earlier call are dropped first.
    below.clear();
    const LeaderboardScore* lower = nullptr;
    const LeaderboardScore* upper = nullptr;
    for (const LeaderboardScore& entry : entries) {
        // The player's own entry would otherwise tie with the value and be returned as its own
        // neighbour.
        if (entry.playerId == playerId) continue;
        if (entry.value < value) below.push_back(entry.playerId);
        // Candidates come only from their own side: an entry above the value is never "below" it.
        if (entry.value <= value && (!lower || entry.value > lower->value)) lower = &entry;
        // Ties count for both sides, so another player at exactly 50 fills both slots but is not
        // listed in below. The strict comparison with the current candidate keeps the first of
        // several equal scores.
        if (entry.value >= value && (!upper || entry.value < upper->value)) upper = &entry;
    }
    std::array<std::optional<LeaderboardScore>, 2> out;
    // A side with no candidate stays empty, as both do when there are no other players.
    if (lower) out[0] = lower->Copy();
    if (upper) out[1] = upper->Copy();
    return out;
}

GameServicePlayer::GameServicePlayer(PluginPlayer player, std::shared_ptr<GameServicesPlugin> plugin)
    : player_(std::move(player)), plugin_(std::move(plugin)) {}

// Keeps one waiting callback: a new request replaces the earlier one, which is then never called.
void GameServicePlayer::LoadPhoto(PhotoCallback callback) {
    *pending_ = std::move(callback);
    if (!plugin_) {
        // Uses the ordinary failure path, so the callback gets no image before LoadPhoto returns
        // and the slot is emptied.
        OnPhotoFailed("no game-services plug-in");
        return;
    }
    // The handlers live as long as this player's pending slot: a player dropped before the answer
    // leaves nothing behind in the plug-in.
    GameServicePlayer* self = this;
    plugin_->ProfileImageLoaded.AddOwned(pending_, [self](const std::string& text) { self->OnPhotoLoaded(text); });
    plugin_->ProfileImageFailed.AddOwned(pending_, [self](const std::string& error) { self->OnPhotoFailed(error); });
    // Who the player is stays out of the log unless the developer asks.
    if (DebugSwitches::IsDeveloperFlag())
        GameLog::Info("game services: loading the photo of " + player_.id + " (" + player_.alias + ")");
    else
        GameLog::Info("game services: loading a player's photo");
    // Comes after both handlers are added, so an answer raised during this call is not missed.
    plugin_->LoadPlayerData(player_.id, true, true);
}

void GameServicePlayer::OnPhotoLoaded(const std::string&) {
    GameLog::Info("game services: a profile image arrived");
    // An empty slot means the request was already answered or had no callback, so a further event
    // ends here.
    if (!*pending_) return;
    // Moved out and cleared before the call, so the callback may ask for the photo again without
    // its new request being wiped.
    PhotoCallback callback = std::move(*pending_);
    *pending_ = nullptr;
    // The event's text is not used: the image is looked up by this player's id, and the callback
    // must accept none.
    callback(plugin_ ? plugin_->ProfileImage(player_.id) : std::nullopt);
}

void GameServicePlayer::OnPhotoFailed(const std::string& error) {
    GameLog::Info("game services: the profile image failed: " + error);
    if (!*pending_) return;
    PhotoCallback callback = std::move(*pending_);
    *pending_ = nullptr;
    callback(std::nullopt);
}

}  // namespace quorvel
