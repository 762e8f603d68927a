// OffDeviceGameService: immediate answers and the small store of achievements and best scores.
#include "services/gameservices/off_device_game_service.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/io/application.h"
#include "engine/io/files.h"
#include "engine/io/player_prefs.h"
#include "model/log/game_log.h"

namespace quorvel {

// The callback runs inside the call, before Authenticate returns, so the caller's state must be
// ready beforehand. The other answers in this class work the same way.
void OffDeviceGameService::Authenticate(ResultCallback callback) {
    if (callback) callback(GameServiceResult{true, ""});
}

void OffDeviceGameService::LoadLocalPlayer(PlayerCallback callback) {
    if (callback) callback(nullptr);
}

void OffDeviceGameService::LoadPlayer(const std::string&, PlayerMessageCallback callback) {
    if (callback) callback(nullptr, kNoPlayerText);
}

// The one-argument reply leaves success at true, so the callback gets an empty score list and not
// an error.
void OffDeviceGameService::LoadScores(const std::string&, int, bool, int, ReplyCallback callback) {
    if (callback) callback(GameServiceReply(std::make_shared<LeaderboardScores>()));
}

void OffDeviceGameService::ReportScore(const std::string& key, std::int64_t score, Completion callback) {
    PlayerPrefs::SetInt(kScoreKey, static_cast<int>(static_cast<std::int32_t>(score)));
    Load();
    // A key without an entry takes its first score whatever it is, even 0 or a negative one. After
    // that only a strictly higher score counts, so repeating the best one does not touch the file.
    auto it = bestScores_.find(key);
    if (it == bestScores_.end() || score > it->second) {
        bestScores_[key] = score;
        Write();
    }
    if (callback) callback(GameServiceResult{true, ""});
}

void OffDeviceGameService::ReportAchievement(const std::string& key, ResultCallback callback) {
    Load();
    // The lookup creates a missing entry at 0, which is below 100 and therefore gets completed and
    // written. An achievement already at 100 causes no write.
    float& best = achievements_[key];
    if (best < 100.0f) {
        best = 100.0f;
        Write();
    }
    // There is no service to tell: the answer says so, while the store keeps the achievement.
    if (callback) callback(GameServiceResult{false, kNoAchievementsText});
}

void OffDeviceGameService::ReportAchievementProgress(const std::string& key, int current, int target,
                                                     ResultCallback callback) {
    // A zero target would divide by zero below. The progress is dropped, but the callback is still
    // answered.
    if (target == 0) {
        GameLog::Warning("game services: progress of " + key + " has no target; not kept");
    } else {
        // 3 of 8 gives 37.5; 12 of 8 gives 150 and is cut to 100.
        const float percent =
            std::clamp(static_cast<float>(current) / static_cast<float>(target) * 100.0f, 0.0f, 100.0f);
        Load();
        auto it = achievements_.find(key);
        // Progress only ever rises: after 50, a report of 40 changes nothing. Zero progress makes
        // no entry, so a key in the map means that something was achieved.
        if (percent > 0.0f && (it == achievements_.end() || percent > it->second)) {
            achievements_[key] = percent;
            Write();
        }
    }
    if (callback) callback(GameServiceResult{false, kNoAchievementsText});
}

// The reference is to the live map, so later reports show through it. Copy the map to keep a
// snapshot.
const std::map<std::string, float>& OffDeviceGameService::Achievements() {
    Load();
    return achievements_;
}

const std::map<std::string, std::int64_t>& OffDeviceGameService::BestScores() {
    Load();
    return bestScores_;
}

std::string OffDeviceGameService::StorePath() {
    return Files::Combine(Application::persistentDataPath(), kStoreFileName);
}

void OffDeviceGameService::Load() {
    if (loaded_) return;
    // Set before the file is read, so a missing or unreadable file is not tried again. From here
    // on the maps in memory are what counts, and a second read cannot overwrite newer results.
    loaded_ = true;
    const std::string path = StorePath();
    if (!Files::Exists(path)) return;
    std::optional<std::string> text = Files::ReadAllText(path);
    // A failed read becomes a null value and takes the same path as text that does not parse.
    nlohmann::json root = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!root.is_object()) {
        // Kept aside rather than written over: the next write would otherwise lose it for good.
        GameLog::Warning("game services: " + path + " does not read; kept as .bad, starting empty");
        Files::Copy(path, path + ".bad", true);
        return;
    }
    if (const auto a = root.find("achievements"); a != root.end() && a->is_object())
        for (const auto& [key, value] : a->items())
            if (value.is_number() && std::isfinite(value.get<double>()))
                achievements_[key] = std::clamp(value.get<float>(), 0.0f, 100.0f);
    if (const auto l = root.find("leaderboards"); l != root.end() && l->is_object())
        for (const auto& [key, value] : l->items())
            if (value.is_number_integer()) bestScores_[key] = value.get<std::int64_t>();
}

// Replaces the whole file with both maps, so Load must have run first; otherwise entries known
// only to the file would be lost. If the write fails, the maps keep the new values and the next
// successful write includes them.
void OffDeviceGameService::Write() {
    nlohmann::json root;
    root["achievements"] = nlohmann::json::object();
    // A later run compares against the rounded value. 2 of 3 is stored as 66.67, so the same
    // report is then no improvement; 1 of 3 is stored as 33.33, so 33.33333 counts as higher once
    // more and is written again.
    for (const auto& [key, percent] : achievements_)
        root["achievements"][key] = std::round(static_cast<double>(percent) * 100.0) / 100.0;  // 0.01 percent
    root["leaderboards"] = nlohmann::json::object();
    for (const auto& [key, best] : bestScores_)
        root["leaderboards"][key] = best;
    const std::string path = StorePath();
    if (!Files::AtomicWrite(path, root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)))
        GameLog::Warning("game services: cannot write " + path);
}

}  // namespace quorvel
