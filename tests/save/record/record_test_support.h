// Shared by the saved-record tests: a fixture that restores the platform value and the preset
// lookup, a fully populated record, and printing through the serializer for readable failures.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "model/log/game_log.h"
#include "platform/serializer/serializer.h"
#include "save/record/game_data.h"

namespace quorvel {

// GoogleTest finds this function by argument-dependent look-up, so it has to stay in the namespace
// of GameData. Missing members are left out of the printed text.
inline void PrintTo(const GameData& data, std::ostream* out) {
    *out << SerializeCompact(data);
}

namespace testing {

// The platform value and the preset lookup are static and would leak into the next test. TearDown
// also runs after a failed assertion; it restores the platform but simply clears the lookup.
class RecordTest : public ::testing::Test {
  protected:
    void SetUp() override { platform_ = PlatformInfo::Current(); }
    void TearDown() override {
        PlatformInfo::SetForTests(platform_);
        GameData::SetPresetInForce(nullptr);
    }

  private:
    std::optional<int> platform_;
};

// Every member present and every field away from its default, so a field that is dropped or
// swapped on the way through shows up.
inline GameData PopulatedRecord() {
    GameData data = GameData::CreateDefault();
    SettingsRecord& s = data.GetSettings();
    s.syncId = 4711;
    s.masterVolume = 0.0f;
    s.musicVolume = 0.3f;
    s.soundVolume = 0.75f;
    // The quotes need escaping, and the last two bytes are one UTF-8 character, so the text tests
    // both paths of the string writer.
    s.languageCode = "pt-BR \"quoted\" \xC3\xA9";
    s.hudFeedback = false;
    s.cloudSyncMode = 2;

    EffectsPreset preset;
    preset.kind = 1;
    preset.flag2 = false;
    preset.flag5 = false;
    preset.flag7 = false;
    data.effectsPreset = std::make_shared<EffectsPreset>(preset);

    PlayerStatsRecord& p = data.GetPlayerStats();
    p.coins = 123456;
    p.onboardingDone = true;
    p.selectedCharacter = 7;
    p.lastLevel = LevelKey(3, 2);
    p.ratingLinkOpened = true;
    // The two flags get opposite values: a swap shows, and one of them differs from its starting
    // value whether the platform starts them set or cleared.
    p.noAdsA = false;
    p.bundleOwned = true;
    p.noAdsB = true;
    p.spareFlag = true;
    p.allLevelsUnlocked = true;
    p.newDay = true;
    p.rewardCountdown = 2;
    p.gamesPlayed = 99;
    p.legacyValue = -5;
    p.achievementCounterA = 1;
    p.achievementCounterB = 2;
    p.achievementCounterC = 3;
    p.achievementCounterD = 2147483647;

    // The repeated 4 must survive, as this is a list and not a set; the save-copy test counts
    // three ids.
    data.GetSoundFileSet().foundSoundIds = {4, 9, 4};
    data.GetShopItems() = {ShopItemEntry(7), ShopItemEntry(7), ShopItemEntry(2)};
    data.GetMusicChoice().musicId = 23;
    data.GetSpare() = SpareRecord{"left over", -1};
    data.GetOwnedCharacters().push_back(OwnedCharacterEntry(12));
    data.GetUnlockedWorlds().insert(2);
    data.GetUnlockedWorlds().insert(0);

    LevelProgressRecord& a = data.GetLevelRecord(1, 4);
    a.completed = true;
    a.bestPickups = 3;
    a.playCount = 8;
    a.collectedPickups.insert(GridPoint(5, 1));
    a.collectedPickups.insert(GridPoint(-2, 7));
    a.lastScore = ScoreResult(900, 1);
    a.tierBests.insert_or_assign(1, ScoreResult(900, 1));
    // Tier 1 replaces a starting entry and tier 3 adds a fourth, while tiers 0 and 2 stay at (-1,
    // -1).
    a.tierBests.insert_or_assign(3, ScoreResult(50, 3));
    a.allPickups = true;
    a.progress = 0.125f;
    a.bestProgress = 1.0f;
    data.GetLevelRecord(0, 0).playCount = 1;

    DailyChallengeRecord& d = data.GetDailyChallenge();
    d.resetTime = -8585000000000000000LL;
    d.runRecord = LevelProgressRecord(true, 2, 3);
    d.runRecord.progress = 0.5f;
    d.playCount = 4;
    d.lastPercent = 87;
    d.streakDays = 6;
    // The largest signed 64-bit value: a detour through double would round it to 2^63 and the
    // round trip would fail.
    d.lastCompletionTime = 0x7FFFFFFFFFFFFFFFLL;
    d.dailyMarker = 2;

    data.GetScoreTotal(5).total = 31;
    data.GetMilestone(-1) = MilestoneEntry(10, true);
    return data;
}

}  // namespace testing
}  // namespace quorvel
