// ServiceKeys: placeholders, replaced by what the build's own settings file holds.
#include "services/root/service_keys.h"

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/io/application.h"
#include "engine/io/files.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// The single slot behind Current and ResetForTests. An empty pointer means nothing has been read
// yet, so the next Current starts over from the file.
std::unique_ptr<ServiceKeys>& Held() {
    static std::unique_ptr<ServiceKeys> keys;
    // Another engine may have another data folder: read again after a shutdown.
    static std::once_flag hookOnce;
    // The hook is registered on the first call only, so repeated calls do not pile up hooks.
    // Because keys is static, the inner lambda reaches it without a capture.
    std::call_once(hookOnce, [] { Engine::AddShutdownHook([] { keys.reset(); }); });
    return keys;
}

// Overwrites the target only with a non-empty string; a missing name, a number or an empty text
// leaves the placeholder already there.
void ReadText(const nlohmann::json& root, const char* name, std::string& into) {
    auto it = root.find(name);
    if (it != root.end() && it->is_string() && !it->get<std::string>().empty()) into = it->get<std::string>();
}

// Entries are judged one by one: {"a": "x", "b": 5} stores a and skips b, which then gets its
// placeholder on lookup.
void ReadTable(const nlohmann::json& root, const char* name, std::map<std::string, std::string>& into) {
    auto it = root.find(name);
    if (it == root.end() || !it->is_object()) return;
    for (const auto& [key, value] : it->items())
        if (value.is_string() && !value.get<std::string>().empty()) into[key] = value.get<std::string>();
}

}  // namespace

// With no entry for "daily" the result is "placeholder.leaderboard.daily", so a lookup never gives
// an empty identifier.
std::string ServiceKeys::LeaderboardId(const std::string& key) const {
    auto it = leaderboardIds.find(key);
    return it != leaderboardIds.end() ? it->second : kPlaceholderPrefix + std::string("leaderboard.") + key;
}

std::string ServiceKeys::AchievementId(const std::string& key) const {
    auto it = achievementIds.find(key);
    return it != achievementIds.end() ? it->second : kPlaceholderPrefix + std::string("achievement.") + key;
}

const ServiceKeys& ServiceKeys::Current() {
    std::unique_ptr<ServiceKeys>& held = Held();
    if (held) return *held;
    // Held before the file is touched, so each early return below leaves the placeholders in place
    // and the file is not tried again until a reset.
    held = std::make_unique<ServiceKeys>();
    const std::string path = Files::Combine(Application::persistentDataPath(), kFileName);
    if (!Files::Exists(path)) return *held;
    std::optional<std::string> text = Files::ReadAllText(path);
    // The false argument turns parse exceptions off: malformed text gives a discarded value, which
    // fails is_object just as the null of an unread file does.
    nlohmann::json root = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!root.is_object()) {
        // Its content is secret: only that it does not read is said.
        GameLog::Warning("service keys: the settings file does not read; placeholders are used");
        return *held;
    }
    ReadText(root, "analyticsKey", held->analyticsKey);
    ReadText(root, "mediationAppKey", held->mediationAppKey);
    ReadText(root, "rewardedPlacement", held->rewardedPlacement);
    ReadTable(root, "leaderboards", held->leaderboardIds);
    ReadTable(root, "achievements", held->achievementIds);
    GameLog::Info("service keys: read from the settings file");
    return *held;
}

// Destroys the held object, so a reference obtained from Current must not be used after this.
void ServiceKeys::ResetForTests() {
    Held().reset();
}

}  // namespace quorvel
