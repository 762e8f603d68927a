// AchievementKey: the forty-seven achievements. Value names carry the thresholds: a category prefix and
// the threshold ("Jumps500"), the values of a category in ascending order; the level achievements are
// "Level" and the level number, from value 25 ("Level1"); value 46 is owning every character.
#pragma once

#include <array>
#include <string_view>

namespace quorvel {

enum class AchievementKey : int {
    GamesPlayed10, GamesPlayed50, GamesPlayed100, GamesPlayed500, GamesPlayed1000,
    Jumps100, Jumps500, Jumps1000, Jumps5000,
    Splashes1, Splashes10, Splashes50, Splashes100,
    Hazards10, Hazards50, Hazards100, Hazards500,
    Climbs10, Climbs50, Climbs100, Climbs500,
    Characters5, Characters10, Characters20, Characters30,
    Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8, Level9, Level10, Level11,
    Level12, Level13, Level14, Level15, Level16, Level17, Level18, Level19, Level20, Level21,
    AllCharacters,
};

inline constexpr int kAchievementKeyCount = 47;

inline constexpr std::array<std::string_view, kAchievementKeyCount> kAchievementKeyNames = {
    "GamesPlayed10", "GamesPlayed50", "GamesPlayed100", "GamesPlayed500", "GamesPlayed1000",
    "Jumps100", "Jumps500", "Jumps1000", "Jumps5000",
    "Splashes1", "Splashes10", "Splashes50", "Splashes100",
    "Hazards10", "Hazards50", "Hazards100", "Hazards500",
    "Climbs10", "Climbs50", "Climbs100", "Climbs500",
    "Characters5", "Characters10", "Characters20", "Characters30",
    "Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "Level8", "Level9", "Level10",
    "Level11", "Level12", "Level13", "Level14", "Level15", "Level16", "Level17", "Level18", "Level19",
    "Level20", "Level21",
    "AllCharacters",
};
static_assert(static_cast<int>(AchievementKey::AllCharacters) == kAchievementKeyCount - 1);
static_assert(static_cast<int>(AchievementKey::Level1) == 25);

// The category prefixes.
inline constexpr std::string_view kGamesPlayedPrefix = "GamesPlayed";
inline constexpr std::string_view kCounterAPrefix = "Jumps";
inline constexpr std::string_view kCounterBPrefix = "Splashes";
inline constexpr std::string_view kCounterCPrefix = "Hazards";
inline constexpr std::string_view kCounterDPrefix = "Climbs";
inline constexpr std::string_view kCharactersPrefix = "Characters";

inline constexpr std::string_view KeyName(AchievementKey key) {
    return kAchievementKeyNames[static_cast<std::size_t>(key)];
}

}  // namespace quorvel
