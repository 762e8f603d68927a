// The member records of the saved game data: settings, player statistics, level and daily
// progress, shop and character entries and the small counters, with their defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/board/grid_point.h"
#include "model/board/insertion_ordered.h"
#include "save/record/level_key.h"

namespace quorvel {

struct SettingsRecord {
    // Id of the last cloud backup; copies written to the files carry 0.
    std::int32_t syncId = 0;
    float masterVolume = 1.0f;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    // Empty: the player has not chosen a language.
    std::string languageCode;
    // The play screen shows its tap-timing marker.
    bool hudFeedback = true;
    // 0 not chosen, 1 off, 2 on.
    std::int32_t cloudSyncMode = 0;

    friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};

struct PlayerStatsRecord {
    std::int32_t coins = 0;
    bool onboardingDone = false;
    std::int32_t selectedCharacter = 0;
    LevelKey lastLevel;
    bool ratingLinkOpened = false;
    // Both ads-off flags start set on the phone player only.
    bool noAdsA = DefaultNoAds();
    bool bundleOwned = false;
    bool noAdsB = DefaultNoAds();
    bool spareFlag = false;
    bool allLevelsUnlocked = false;
    // Set by the daily reset, cleared once the menu has shown its notice.
    bool newDay = false;
    std::int32_t rewardCountdown = 5;
    // Level-mode runs started.
    std::int32_t gamesPlayed = 0;
    // Only the import of an older save fills it.
    std::int32_t legacyValue = 0;
    std::int32_t achievementCounterA = 0;
    std::int32_t achievementCounterB = 0;
    std::int32_t achievementCounterC = 0;
    std::int32_t achievementCounterD = 0;

    static bool DefaultNoAds();

    friend bool operator==(const PlayerStatsRecord&, const PlayerStatsRecord&) = default;
};

struct SoundFileSetRecord {
    // Music-clip ids whose files were found in the persistent data folder; rebuilt at run time,
    // so copies written to the files carry none.
    std::vector<std::int32_t> foundSoundIds;

    friend bool operator==(const SoundFileSetRecord&, const SoundFileSetRecord&) = default;
};

struct ShopItemEntry {
    std::int32_t id = 0;

    ShopItemEntry() = default;
    explicit ShopItemEntry(std::int32_t itemId) : id(itemId) {}

    friend bool operator==(const ShopItemEntry&, const ShopItemEntry&) = default;
};

struct OwnedCharacterEntry {
    std::int32_t id = 0;

    OwnedCharacterEntry() = default;
    explicit OwnedCharacterEntry(std::int32_t characterId) : id(characterId) {}

    friend bool operator==(const OwnedCharacterEntry&, const OwnedCharacterEntry&) = default;
};

struct MusicChoiceRecord {
    static constexpr std::int32_t kDefaultMusicId = 21;

    std::int32_t musicId = kDefaultMusicId;

    friend bool operator==(const MusicChoiceRecord&, const MusicChoiceRecord&) = default;
};

// Kept for the file's sake; nothing reads or writes it.
struct SpareRecord {
    std::string spareText;
    std::int32_t spareNumber = 0;

    friend bool operator==(const SpareRecord&, const SpareRecord&) = default;
};

using ScoreTierMap = InsertionOrderedMap<std::int32_t, ScoreResult>;
using PickupSet = InsertionOrderedSet<GridPoint>;

// Progress on one level, and on the daily run.
struct LevelProgressRecord {
    bool completed = false;
    std::int32_t bestPickups = 0;
    std::int32_t playCount = 0;
    PickupSet collectedPickups;
    ScoreResult lastScore = kNoScoreResult;
    // Best result per score tier; tiers 0 to 2 start with no result.
    ScoreTierMap tierBests = DefaultTierBests();
    bool allPickups = false;
    // Run progress, 0 to 1.
    float progress = 0.0f;
    float bestProgress = 0.0f;

    LevelProgressRecord() = default;
    LevelProgressRecord(bool isCompleted, std::int32_t pickups, std::int32_t plays)
        : completed(isCompleted), bestPickups(pickups), playCount(plays) {}

    static ScoreTierMap DefaultTierBests();

    friend bool operator==(const LevelProgressRecord&, const LevelProgressRecord&) = default;
};

struct DailyChallengeRecord {
    // Last daily reset, as the 64-bit binary form of a local date-time.
    std::int64_t resetTime = 0;
    LevelProgressRecord runRecord;
    std::int32_t playCount = 0;
    // Progress percent of the last daily run that improved on the one before.
    std::int32_t lastPercent = 0;
    std::int32_t streakDays = 0;
    // Binary date-time form of the last completion that counted for the streak.
    std::int64_t lastCompletionTime = 0;
    // Daily run variant the player chose; 0 none since the last reset.
    std::int32_t dailyMarker = 0;

    friend bool operator==(const DailyChallengeRecord&, const DailyChallengeRecord&) = default;
};

struct ScoreTotalEntry {
    std::int32_t total = 0;

    friend bool operator==(const ScoreTotalEntry&, const ScoreTotalEntry&) = default;
};

struct MilestoneEntry {
    std::int32_t count = 0;
    bool reached = false;

    MilestoneEntry() = default;
    MilestoneEntry(std::int32_t c, bool r) : count(c), reached(r) {}

    friend bool operator==(const MilestoneEntry&, const MilestoneEntry&) = default;
};

// --- Serializer descriptions -----------------------------------------------------------------------
// Records that repeat per level or entry go under short names to keep the save file small.

template <class Archive>
void Describe(Archive& archive, SettingsRecord& settings) {
    archive.Member("syncId", settings.syncId);
    archive.Member("masterVolume", settings.masterVolume);
    archive.Member("musicVolume", settings.musicVolume);
    archive.Member("soundVolume", settings.soundVolume);
    archive.Member("languageCode", settings.languageCode);
    archive.Member("hudFeedback", settings.hudFeedback);
    archive.Member("cloudSyncMode", settings.cloudSyncMode);
}

template <class Archive>
void Describe(Archive& archive, PlayerStatsRecord& stats) {
    archive.Member("coins", stats.coins);
    archive.Member("onboardingDone", stats.onboardingDone);
    archive.Member("selectedCharacter", stats.selectedCharacter);
    archive.Member("lastLevel", stats.lastLevel);
    archive.Member("ratingLinkOpened", stats.ratingLinkOpened);
    archive.Member("noAdsA", stats.noAdsA);
    archive.Member("bundleOwned", stats.bundleOwned);
    archive.Member("noAdsB", stats.noAdsB);
    archive.Member("spareFlag", stats.spareFlag);
    archive.Member("allLevelsUnlocked", stats.allLevelsUnlocked);
    archive.Member("newDay", stats.newDay);
    archive.Member("rewardCountdown", stats.rewardCountdown);
    archive.Member("gamesPlayed", stats.gamesPlayed);
    archive.Member("legacyValue", stats.legacyValue);
    archive.Member("achievementCounterA", stats.achievementCounterA);
    archive.Member("achievementCounterB", stats.achievementCounterB);
    archive.Member("achievementCounterC", stats.achievementCounterC);
    archive.Member("achievementCounterD", stats.achievementCounterD);
}

template <class Archive>
void Describe(Archive& archive, SoundFileSetRecord& set) {
    archive.Member("foundSoundIds", set.foundSoundIds);
}

template <class Archive>
void Describe(Archive& archive, ShopItemEntry& entry) {
    archive.Member("i", entry.id);
}

template <class Archive>
void Describe(Archive& archive, OwnedCharacterEntry& entry) {
    archive.Member("i", entry.id);
}

template <class Archive>
void Describe(Archive& archive, MusicChoiceRecord& choice) {
    archive.Member("musicId", choice.musicId);
}

template <class Archive>
void Describe(Archive& archive, SpareRecord& spare) {
    archive.Member("spareText", spare.spareText);
    archive.Member("spareNumber", spare.spareNumber);
}

template <class Archive>
void Describe(Archive& archive, LevelProgressRecord& record) {
    archive.Member("d", record.completed);
    archive.Member("p", record.bestPickups);
    archive.Member("n", record.playCount);
    archive.Member("f", record.collectedPickups);
    archive.Member("r", record.lastScore);
    archive.Member("t", record.tierBests);
    archive.Member("ac", record.allPickups);
    archive.Member("prc", record.progress);
    archive.Member("bprc", record.bestProgress);
}

template <class Archive>
void Describe(Archive& archive, DailyChallengeRecord& daily) {
    archive.Member("resetTime", daily.resetTime);
    archive.Member("runRecord", daily.runRecord);
    archive.Member("playCount", daily.playCount);
    archive.Member("lastPercent", daily.lastPercent);
    archive.Member("streakDays", daily.streakDays);
    archive.Member("lastCompletionTime", daily.lastCompletionTime);
    archive.Member("dailyMarker", daily.dailyMarker);
}

template <class Archive>
void Describe(Archive& archive, ScoreTotalEntry& entry) {
    archive.Member("t", entry.total);
}

template <class Archive>
void Describe(Archive& archive, MilestoneEntry& entry) {
    archive.Member("c", entry.count);
    archive.Member("h", entry.reached);
}

}  // namespace quorvel
