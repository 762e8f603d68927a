// Saved record: packed keys, the default record and lazy members, keyed look-ups that add what
// they look up, and the save copy (what it drops, what it takes from the preset in force, what it
// creates in its source, and that it shares nothing with it).
#include "save/record/game_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "tests/save/record/record_test_support.h"

namespace quorvel {
namespace {

using testing::PopulatedRecord;
using testing::RecordTest;

// Each case is checked in both directions and for both pair types, LevelKey and ScoreResult, which
// share one layout. For (3, 2) the packed value is 2 * 2^32 + 3.
TEST(PackedPairTest, PacksFirstIntLowSecondHigh) {
    struct Case {
        std::int32_t first, second;
        // Unsigned, because constants with the top bit set do not fit a signed 64-bit integer and
        // would be refused as narrowing inside the braces. They are converted to the signed type
        // below.
        std::uint64_t packed;
    };
    // The negative cases guard the halves against each other. For (-1, 0) the low half must be
    // widened without its sign; otherwise the high half would fill with ones and the second number
    // would read back as -1.
    const Case cases[] = {
        {3, 2, 0x0000000200000003ull},
        {0, 0, 0},
        {-1, 0, 0x00000000FFFFFFFFull},
        {0, -1, 0xFFFFFFFF00000000ull},
        {INT_MIN, INT_MAX, 0x7FFFFFFF80000000ull},
        {-2, -3, 0xFFFFFFFDFFFFFFFEull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << ", " << c.second);
        const auto packed = static_cast<std::int64_t>(c.packed);
        EXPECT_EQ(LevelKey(c.first, c.second).Pack(), packed);
        EXPECT_EQ(LevelKey(packed), LevelKey(c.first, c.second));
        // The fields are also compared with the plain numbers, so the check does not rest on the
        // equality operator alone.
        EXPECT_EQ(LevelKey(packed).world, c.first);
        EXPECT_EQ(LevelKey(packed).level, c.second);
        EXPECT_EQ(ScoreResult(c.first, c.second).Pack(), packed);
        EXPECT_EQ(ScoreResult(packed), ScoreResult(c.first, c.second));
    }
    EXPECT_NE(LevelKey(3, 2), LevelKey(2, 3));
    // Swapped pairs must hash differently; a symmetric mix, such as the exclusive or of the two
    // halves, would give both the same value.
    EXPECT_NE(LevelKeyHash{}(LevelKey(3, 2)), LevelKeyHash{}(LevelKey(2, 3)));
}

TEST_F(RecordTest, DefaultRecordHoldsOnlyItsFiveMembers) {
    GameData data = GameData::CreateDefault();
    // The members are tested through the fields and not the getters, since a getter would create a
    // missing member and hide that it was missing.
    EXPECT_TRUE(data.settings && data.playerStats && data.spare && data.dailyChallenge);
    ASSERT_TRUE(data.levelRecords);
    EXPECT_TRUE(data.levelRecords->empty());
    EXPECT_FALSE(data.effectsPreset);
    EXPECT_FALSE(data.soundFileSet || data.shopItems || data.musicChoice || data.ownedCharacters ||
                 data.unlockedWorlds || data.scoreTotals || data.milestones);

    const SettingsRecord& s = *data.settings;
    EXPECT_EQ(s.syncId, 0);
    EXPECT_EQ(s.masterVolume, 1.0f);
    EXPECT_EQ(s.musicVolume, 1.0f);
    EXPECT_EQ(s.soundVolume, 1.0f);
    EXPECT_EQ(s.languageCode, "");
    EXPECT_TRUE(s.hudFeedback);
    EXPECT_EQ(s.cloudSyncMode, 0);
    EXPECT_EQ(data.playerStats->rewardCountdown, 5);
    EXPECT_EQ(data.playerStats->lastLevel, LevelKey(0, 0));
    EXPECT_EQ(*data.dailyChallenge, DailyChallengeRecord{});
    EXPECT_EQ(data.dailyChallenge->runRecord, LevelProgressRecord(false, 0, 0));
}

TEST_F(RecordTest, GettersCreateMissingMembersOnceWithTheirContent) {
    GameData data;  // every member missing
    // Two members do not start out blank: the owned characters hold one entry for character 0, and
    // the music choice is 21.
    EXPECT_EQ(data.GetOwnedCharacters(), std::vector<OwnedCharacterEntry>{OwnedCharacterEntry(0)});
    EXPECT_EQ(data.GetMusicChoice().musicId, 21);
    EXPECT_TRUE(data.GetSoundFileSet().foundSoundIds.empty());
    EXPECT_TRUE(data.GetShopItems().empty());
    EXPECT_TRUE(data.GetUnlockedWorlds().empty());
    EXPECT_EQ(data.GetSpare(), SpareRecord{});
    EXPECT_EQ(data.GetSettings(), SettingsRecord{});
    EXPECT_TRUE(data.ownedCharacters && data.musicChoice && data.soundFileSet && data.shopItems &&
                data.unlockedWorlds && data.spare && data.settings);

    // Existing members are handed back as they are, not re-created.
    data.GetOwnedCharacters().push_back(OwnedCharacterEntry(4));
    // 22 differs from the 21 a fresh choice starts with, so a getter that created the member again
    // would be noticed. Likewise the character list must hold the starting entry plus the one just
    // added.
    data.GetMusicChoice().musicId = 22;
    EXPECT_EQ(data.GetOwnedCharacters().size(), 2u);
    EXPECT_EQ(data.GetMusicChoice().musicId, 22);
    EXPECT_FALSE(data.effectsPreset);  // nothing here creates the preset
}

TEST_F(RecordTest, NoAdsFlagsStartSetOnThePhonePlayerOnly) {
    const struct {
        int platform;
        bool noAds;
    } cases[] = {{PlatformInfo::kPhone, true},
                 {PlatformInfo::kAndroid, false},
                 {PlatformInfo::kController, false},
                 {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        // The constructor reads the platform, so it must be set before the record is created. The
        // fixture puts the earlier value back afterwards.
        PlatformInfo::SetForTests(c.platform);
        // Taken as a copy on purpose: the getter returns a reference into a temporary record that
        // is gone at the end of this statement.
        const PlayerStatsRecord stats = GameData::CreateDefault().GetPlayerStats();
        EXPECT_EQ(stats.noAdsA, c.noAds);
        EXPECT_EQ(stats.noAdsB, c.noAds);
    }
}

TEST_F(RecordTest, NewLevelRecordHasNoScoresForTiersZeroToTwo) {
    const LevelProgressRecord record;
    EXPECT_EQ(record, LevelProgressRecord(false, 0, 0));
    // (-1, -1) stands for no score yet, which keeps it apart from a real result of 0. The three
    // tier entries exist from the start with this value, while tier 3 has no entry.
    EXPECT_EQ(record.lastScore, ScoreResult(-1, -1));
    ASSERT_EQ(record.tierBests.size(), 3u);
    for (int tier = 0; tier < 3; ++tier) {
        ASSERT_TRUE(record.tierBests.contains(tier));
        EXPECT_EQ(record.tierBests.find(tier)->second, ScoreResult(-1, -1));
    }
    EXPECT_FALSE(record.tierBests.contains(3));
    EXPECT_TRUE(record.collectedPickups.empty());
}

TEST_F(RecordTest, KeyedLookupsAddOneEntryAndReturnItAfterwards) {
    GameData data;  // not even a level map
    // One call does two things here: it creates the missing level map and then adds the entry for
    // (0, 0).
    LevelProgressRecord& first = data.GetLevelRecord(0, 0);
    ASSERT_TRUE(data.levelRecords);
    EXPECT_EQ(first, LevelProgressRecord(false, 0, 0));
    first.playCount = 3;
    LevelProgressRecord& again = data.GetLevelRecord(0, 0);
    // Comparing addresses shows that the second look-up returned the stored entry itself and not
    // an equal copy, so writes through either reference reach the record.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.playCount, 3);
    EXPECT_EQ(data.levelRecords->size(), 1u);

    // (3, 2) and (2, 3) are different levels; negative keys are kept as given.
    data.GetLevelRecord(3, 2).completed = true;
    EXPECT_FALSE(data.GetLevelRecord(2, 3).completed);
    data.GetLevelRecord(-1, -4);
    // The look-ups inside the expectations count too: (0, 0), (3, 2), (2, 3) and (-1, -4) make
    // four entries, although (2, 3) was only read.
    EXPECT_EQ(data.levelRecords->size(), 4u);
    EXPECT_TRUE(data.levelRecords->contains(LevelKey(-1, -4)));
    // A reference stays good while later look-ups add entries.
    EXPECT_EQ(data.GetLevelRecord(0, 0).playCount, 3);
    EXPECT_EQ(&data.GetLevelRecord(0, 0), &first);

    EXPECT_EQ(data.GetMilestone(9), MilestoneEntry(0, false));
    // The write goes through the returned reference. Three look-ups of key 9 still leave a single
    // milestone.
    data.GetMilestone(9).count = 2;
    EXPECT_EQ(data.GetMilestone(9).count, 2);
    EXPECT_EQ(data.milestones->size(), 1u);

    EXPECT_EQ(data.GetScoreTotal(5).total, 0);
    EXPECT_EQ(data.scoreTotals->size(), 1u);
    EXPECT_TRUE(data.scoreTotals->contains(5));
}

TEST_F(RecordTest, SaveCopyEqualsSourceExceptSyncIdSoundIdsAndPreset) {
    GameData source = PopulatedRecord();
    // This preset differs from the default one and from the source's own, which has kind 1, so the
    // comparison below tells which of the three the copy took.
    EffectsPreset inForce;
    inForce.kind = 2;
    inForce.flag3 = false;

    GameData copy(source, &inForce);

    EXPECT_EQ(copy.GetSettings().syncId, 0);
    EXPECT_EQ(source.GetSettings().syncId, 4711);
    EXPECT_TRUE(copy.GetSoundFileSet().foundSoundIds.empty());
    EXPECT_EQ(source.GetSoundFileSet().foundSoundIds.size(), 3u);
    ASSERT_TRUE(copy.effectsPreset);
    EXPECT_EQ(*copy.effectsPreset, inForce);  // the preset in force, not the source's own
    EXPECT_NE(copy.effectsPreset.get(), &inForce);

    // With those three put back, nothing else differs.
    copy.GetSettings().syncId = 4711;
    // Assigned through the reference, so the content of the copy's own member changes while the
    // member stays a separate object from the source's.
    copy.GetSoundFileSet() = source.GetSoundFileSet();
    *copy.effectsPreset = *source.effectsPreset;
    EXPECT_EQ(copy, source);
}

TEST_F(RecordTest, SaveCopyTakesThePresetInForceOrADefaultOne) {
    EffectsPreset sceneKind1;
    sceneKind1.kind = 1;
    sceneKind1.flag1 = false;
    sceneKind1.flag4 = false;
    GameData source = GameData::CreateDefault();

    // No effects-preset setting: a default preset, even though none was ever stored.
    GameData withoutSetting(source);
    ASSERT_TRUE(withoutSetting.effectsPreset);
    EXPECT_EQ(*withoutSetting.effectsPreset, EffectsPreset{});
    EXPECT_EQ(withoutSetting.effectsPreset->kind, 0);
    EXPECT_TRUE(withoutSetting.effectsPreset->flag1 && withoutSetting.effectsPreset->flag7);

    // The lookup captures the preset by reference and hands out its address, which is what makes
    // the pointer comparison below meaningful. The local must outlive each copy made while this
    // lookup is registered.
    GameData::SetPresetInForce([&] { return &sceneKind1; });
    GameData withSetting(source);
    ASSERT_TRUE(withSetting.effectsPreset);
    EXPECT_EQ(*withSetting.effectsPreset, sceneKind1);
    EXPECT_NE(withSetting.effectsPreset.get(), &sceneKind1);  // a new object, not the scene's
    // Changed after the copy was made: flag2 is still true in the copy, so later changes in the
    // scene do not reach a record already prepared for saving.
    sceneKind1.flag2 = false;
    EXPECT_TRUE(withSetting.effectsPreset->flag2);
    EXPECT_FALSE(source.effectsPreset);  // the source is not given one

    // A setting whose lookup finds nothing counts as no setting.
    GameData::SetPresetInForce([] { return static_cast<const EffectsPreset*>(nullptr); });
    EXPECT_EQ(*GameData(source).effectsPreset, EffectsPreset{});

    EXPECT_EQ(EffectsPreset(nullptr), EffectsPreset{});
    EXPECT_EQ(EffectsPreset(&sceneKind1), sceneKind1);
}

TEST_F(RecordTest, SaveCopyCreatesMissingMembersInTheSourceButNotTheLevelMap) {
    GameData source;  // every member missing
    // Making a save copy writes to its source, because the copy reads most members through the
    // creating getters. Code that tests a member for null can therefore see a different answer
    // after a save.
    GameData copy(source, nullptr);

    // The copy carries every member.
    EXPECT_TRUE(copy.settings && copy.effectsPreset && copy.playerStats && copy.soundFileSet &&
                copy.shopItems && copy.musicChoice && copy.spare && copy.ownedCharacters &&
                copy.unlockedWorlds && copy.levelRecords && copy.dailyChallenge && copy.scoreTotals &&
                copy.milestones);
    EXPECT_TRUE(copy.levelRecords->empty());
    EXPECT_EQ(*copy.ownedCharacters, std::vector<OwnedCharacterEntry>{OwnedCharacterEntry(0)});
    EXPECT_EQ(copy.musicChoice->musicId, 21);

    // The source got its members from the getters the copy used, except those read directly.
    EXPECT_TRUE(source.settings && source.playerStats && source.shopItems && source.musicChoice &&
                source.spare && source.ownedCharacters && source.unlockedWorlds && source.dailyChallenge &&
                source.scoreTotals && source.milestones);
    EXPECT_EQ(*source.ownedCharacters, std::vector<OwnedCharacterEntry>{OwnedCharacterEntry(0)});
    // These three are read straight from the fields, so they stay missing here even though the
    // copy has them, the level map as an empty one.
    EXPECT_FALSE(source.levelRecords);
    EXPECT_FALSE(source.soundFileSet);
    EXPECT_FALSE(source.effectsPreset);
}

TEST_F(RecordTest, SaveCopySharesNothingWithItsSource) {
    GameData source = PopulatedRecord();
    GameData copy(source, nullptr);
    // A copy of the copy can serve as the reference value: the sync id, the sound ids and the
    // preset are already in the state a save copy gives them, so copying again changes nothing.
    const GameData untouched(copy, nullptr);  // what the copy held before the source changed

    // From here on nearly every kind of member is changed in the source, including the nested sets
    // and maps of a level, where a shallow copy would show first.
    LevelProgressRecord& level = source.GetLevelRecord(1, 4);
    level.completed = false;
    level.collectedPickups.insert(GridPoint(9, 9));
    level.tierBests.insert_or_assign(0, ScoreResult(1, 0));
    source.GetLevelRecord(8, 8);
    source.GetDailyChallenge().runRecord.collectedPickups.insert(GridPoint(1, 1));
    source.GetSettings().languageCode = "de";
    source.GetPlayerStats().coins = 0;
    source.GetShopItems().clear();
    source.GetOwnedCharacters().clear();
    source.GetUnlockedWorlds().insert(5);
    source.GetMilestone(-1).reached = false;
    source.GetScoreTotal(5).total = 0;

    const LevelProgressRecord& copied = copy.levelRecords->find(LevelKey(1, 4))->second;
    EXPECT_TRUE(copied.completed);
    EXPECT_EQ(copied.collectedPickups.size(), 2u);
    // The populated record sets tiers 1 and 3 and leaves tier 0 without a score, so (1, 0) here
    // would mean that the map is shared.
    EXPECT_EQ(copied.tierBests.find(0)->second, ScoreResult(-1, -1));
    // Asked with contains, because GetLevelRecord would add the level to the copy and spoil the
    // comparison that follows.
    EXPECT_FALSE(copy.levelRecords->contains(LevelKey(8, 8)));
    EXPECT_EQ(copy, untouched);
}

}  // namespace
}  // namespace quorvel
