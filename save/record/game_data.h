// GameData: the one saved record of the player's progress. Members are created lazily by their
// getters, keyed look-ups add what they look up, and the save copy is a deep copy for the writer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/board/insertion_ordered.h"
#include "save/effects_preset/effects_preset.h"
#include "save/record/level_key.h"
#include "save/record/member_records.h"

namespace quorvel {

using LevelRecordMap = InsertionOrderedMap<LevelKey, LevelProgressRecord, LevelKeyHash>;
using ScoreTotalMap = InsertionOrderedMap<std::int32_t, ScoreTotalEntry>;
using MilestoneMap = InsertionOrderedMap<std::int32_t, MilestoneEntry>;
using WorldSet = InsertionOrderedSet<std::int32_t>;

class GameData {
  public:
    // What the save copy takes as the effects preset in force: the effects-preset setting's
    // current preset, or none when there is no setting.
    using PresetInForce = std::function<const EffectsPreset*()>;

    // A missing member is written as missing and reads back as missing; its getter creates it.
    std::optional<SettingsRecord> settings;
    // Held by pointer: the effects-preset setting stores the preset object it applied. No getter
    // creates it; every save copy carries one.
    std::shared_ptr<EffectsPreset> effectsPreset;
    std::optional<PlayerStatsRecord> playerStats;
    std::optional<SoundFileSetRecord> soundFileSet;
    std::optional<std::vector<ShopItemEntry>> shopItems;
    std::optional<MusicChoiceRecord> musicChoice;
    std::optional<SpareRecord> spare;
    std::optional<std::vector<OwnedCharacterEntry>> ownedCharacters;
    std::optional<WorldSet> unlockedWorlds;
    std::optional<LevelRecordMap> levelRecords;
    std::optional<DailyChallengeRecord> dailyChallenge;
    std::optional<ScoreTotalMap> scoreTotals;
    std::optional<MilestoneMap> milestones;

    // Empty: the save copy holds an empty level map, for a caller that shares the level records
    // with earlier copies instead of copying each one.
    enum class LevelRecordsCopy { Deep, Empty };

    // Every member missing; see CreateDefault for a fresh player's record.
    GameData() = default;

    // The save copy: a deep copy sharing nothing with the source, with syncId 0, no found sound
    // ids and the preset in force (a default preset when none is). Missing members are created in
    // the source through its getters, except the level records. Explicit and taking the source by
    // reference because it is not a value copy: it differs from its source and changes it.
    explicit GameData(GameData& source, LevelRecordsCopy levels = LevelRecordsCopy::Deep);
    GameData(GameData& source, const EffectsPreset* presetInForce,
             LevelRecordsCopy levels = LevelRecordsCopy::Deep);

    GameData(GameData&&) = default;
    GameData& operator=(GameData&&) = default;
    GameData& operator=(const GameData&) = delete;

    // Settings, player statistics, an empty level map, the spare record and the daily challenge.
    static GameData CreateDefault();

    // Installed by the effects-preset setting; an empty function means no setting.
    static void SetPresetInForce(PresetInForce lookup);

    SettingsRecord& GetSettings();
    PlayerStatsRecord& GetPlayerStats();
    SoundFileSetRecord& GetSoundFileSet();
    std::vector<ShopItemEntry>& GetShopItems();
    MusicChoiceRecord& GetMusicChoice();
    SpareRecord& GetSpare();
    // Created holding the starting character, id 0.
    std::vector<OwnedCharacterEntry>& GetOwnedCharacters();
    WorldSet& GetUnlockedWorlds();
    LevelRecordMap& GetLevelRecords();
    DailyChallengeRecord& GetDailyChallenge();
    ScoreTotalMap& GetScoreTotals();
    MilestoneMap& GetMilestones();

    // Keyed look-ups never come back empty-handed: a missing entry is added with its defaults
    // (and the next save writes it). Keys are stored as given; callers guard their ranges.
    LevelProgressRecord& GetLevelRecord(std::int32_t world, std::int32_t level);
    MilestoneEntry& GetMilestone(std::int32_t key);
    ScoreTotalEntry& GetScoreTotal(std::int32_t key);

    // Member by member; the effects presets compare by content.
    friend bool operator==(const GameData& a, const GameData& b);
};

template <class Archive>
void Describe(Archive& archive, GameData& data) {
    archive.Member("settings", data.settings);
    archive.Member("effectsPreset", data.effectsPreset);
    archive.Member("playerStats", data.playerStats);
    archive.Member("soundFileSet", data.soundFileSet);
    archive.Member("shopItems", data.shopItems);
    archive.Member("musicChoice", data.musicChoice);
    archive.Member("spare", data.spare);
    archive.Member("ownedCharacters", data.ownedCharacters);
    archive.Member("unlockedWorlds", data.unlockedWorlds);
    archive.Member("levelRecords", data.levelRecords);
    archive.Member("dailyChallenge", data.dailyChallenge);
    archive.Member("scoreTotals", data.scoreTotals);
    archive.Member("milestones", data.milestones);
}

}  // namespace quorvel
