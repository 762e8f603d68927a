// ServiceKeys: the keys and identifiers the outside services need (analytics key, mediation app key,
// rewarded placement, game-service identifiers). The source holds placeholders only; a real build
// puts its own in service_keys.json in the data folder. None of them is ever logged.
#pragma once

#include <map>
#include <string>

namespace quorvel {

struct ServiceKeys {
    static constexpr const char* kFileName = "service_keys.json";
    static constexpr const char* kPlaceholderPrefix = "placeholder.";

    std::string analyticsKey = "placeholder.analytics-key";
    std::string mediationAppKey = "placeholder.mediation-app-key";
    std::string rewardedPlacement = "placeholder.rewarded-placement";
    // Game-service identifiers by key name; a key without one gets kPlaceholderPrefix + its name.
    std::map<std::string, std::string> leaderboardIds;
    std::map<std::string, std::string> achievementIds;

    std::string LeaderboardId(const std::string& key) const;
    std::string AchievementId(const std::string& key) const;

    // Read once from the data folder's settings file (placeholders where it is missing or says
    // nothing); a file that does not read is reported without its content.
    static const ServiceKeys& Current();
    // Forget what was read (tests, another data folder).
    static void ResetForTests();
};

}  // namespace quorvel
