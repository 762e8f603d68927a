// The older-save import: a whole older save, the value texts the older build wrote, a save that breaks
// off midway, and the keys going only once the imported record is on disk.
#include "save/legacy/legacy_save_importer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>

#include "engine/clock/date_time.h"
#include "engine/io/files.h"
#include "engine/io/player_prefs.h"
#include "engine/io/resources.h"
#include "engine/object/game_object.h"
#include "model/board/board_grid.h"
#include "model/catalog/content_catalog.h"
#include "model/level/level_codec.h"
#include "platform/analytics/analytics_plugin.h"
#include "save/cipher/save_cipher.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "tests/support/dates.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using L = LegacySaveImporter;

// All the int keys an import may hand back for deletion. InstallOlderSave leaves kRatingKey unset,
// so a loop that expects every key to be stored has to skip it.
const char* const kIntKeys[] = {L::kOnboardingKey, L::kLastLevelKey, L::kRatingKey,
                                L::kKeptValueKey,  L::kCounter1Key,  L::kCounter2Key,
                                L::kCounter3Key,   L::kCounter4Key,  L::kCounter5Key};

class LegacyImportTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The tests assert which events were and were not logged, so events of an earlier test
        // must not remain.
        AnalyticsPlugin::ClearRecorded();
        Ref<ContentCatalog> catalog = GameObject::Create("Catalog")->AddComponent<ContentCatalog>();
        // One world of nine levels. The position in this list is the second index of
        // GetLevelRecord, and the lists in the older save follow the same order.
        catalog->worlds = {WorldEntry{"First", {"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8"}}};
        const char* names[] = {"Pip", "Bramble", "Ember", "Tide", "Glimmer", "Nimbus", "Quill"};
        // Ids follow the order of the names, which makes Bramble id 1. The expected owned and
        // selected characters rest on this, so reordering the names would break them.
        for (int id = 0; id < 7; ++id) {
            CharacterEntry entry;
            entry.id = id;
            entry.character.name = names[id];
            catalog->characters.push_back(entry);
        }
        // Every level has this board: column 3 is solid in rows 0 to 2, the others only in row 0.
        auto grid = BoardGrid::FromValues(
            {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 0}, {1, 1, 1, 1, 1, 1}});
        // FromValues takes the top row first: the full line written last is row 0, and the stack
        // in column 3 reaches up to row 2.
        ASSERT_TRUE(grid);
        auto record = LevelCodec().Encode(*grid);
        ASSERT_TRUE(record);
        std::filesystem::create_directories(assets_.path() / "levels");
        for (const std::string& level : catalog->worlds[0].levels)
            ASSERT_TRUE(Files::WriteAllText(assets_.path() / "levels" / (level + ".txt"),
                                            *LevelCodec().ToText(*record)));
        // The expected landing rows depend on the boards just written, so resources have to be
        // read from this temporary folder.
        Resources::SetRoot(assets_.str());
    }

    // An older save as the older build left it: the JSON text and the nine ints.
    static void InstallOlderSave(const std::string& json) {
        PlayerPrefs::SetString(L::LegacyTextKey(), json);
        PlayerPrefs::SetInt(L::kOnboardingKey, 1);
        PlayerPrefs::SetInt(L::kLastLevelKey, 20);
        PlayerPrefs::SetInt(L::kKeptValueKey, 42);
        // The counters get 11 to 15 in key order. All differ, so two swapped fields cannot go
        // unnoticed.
        int counter = 11;
        for (const char* key :
             {L::kCounter1Key, L::kCounter2Key, L::kCounter3Key, L::kCounter4Key, L::kCounter5Key})
            PlayerPrefs::SetInt(key, counter++);
    }
    // Tells whether the import names this key for deletion. Import only returns the list; removing
    // the keys is left to whoever calls it.
    static bool Lists(const LegacyImportResult& result, const char* key) {
        return std::find(result.keysToDelete.begin(), result.keysToDelete.end(), key) !=
               result.keysToDelete.end();
    }

    // Values are held as texts, even numbers and flags. Lists are JSON arrays inside a string,
    // hence the escaped quotes, and need a second parse. Entry i of levelPercents, levelPlays and
    // levelBests belongs to level i, so only the first three levels have data here.
    static constexpr const char* kFullSave =
        R"({"saveVersion":"3","playerNumber":"17","playerTag":"abc","dailyPlays":"4","dailyLevel":"2",)"
        R"("dailyPercent":"80","dailyResetDate":"2019-03-05 06:07:08","levelPercents":"[\"100\",\"0\",\"55\"]",)"
        R"("levelPlays":"[\"3\",\"1\",\"7\"]","levelBests":"[\"2.4\",\"0\",\"1\"]","adsOff":"0","allLevels":"1",)"
        R"("soundOn":"0","musicOn":"1","everythingOff":"1","selectedCharacter":"2",)"
        R"("ownedCharacters":"[\"2\",\"5\"]","coins":"1234"})";

    testing::TempFolder assets_;
};

TEST_F(LegacyImportTest, AWholeOlderSaveImportsIntoTheExpectedRecordAndDeletesNothingItself) {
    InstallOlderSave(kFullSave);
    LegacyImportResult result = L::Import();
    ASSERT_FALSE(result.failed);
    GameData& data = result.data;

    LevelProgressRecord& first = data.GetLevelRecord(0, 0);
    EXPECT_FLOAT_EQ(first.progress, 1.0f);
    EXPECT_FLOAT_EQ(first.bestProgress, 1.0f);
    EXPECT_EQ(first.playCount, 3);
    EXPECT_EQ(first.tierBests[0], ScoreResult(3, 2)) << "column ceil(2.4), landing on top of its stack";
    EXPECT_EQ(data.GetLevelRecord(0, 1), LevelProgressRecord()) << "a level at 0 percent gets nothing";
    // Percent 55 becomes the fraction 0.55. The best value 1 rounds up to column 1, which is solid
    // only in row 0, hence ScoreResult(1, 0).
    LevelProgressRecord& third = data.GetLevelRecord(0, 2);
    EXPECT_FLOAT_EQ(third.progress, 0.55f);
    EXPECT_EQ(third.playCount, 7);
    EXPECT_EQ(third.tierBests[0], ScoreResult(1, 0));

    const DailyChallengeRecord& daily = data.GetDailyChallenge();
    EXPECT_EQ(daily.lastPercent, 80);
    EXPECT_EQ(daily.runRecord.playCount, 4);
    EXPECT_EQ(daily.resetTime, testing::Stamp(2019, 3, 5, 6, 7, 8));

    const PlayerStatsRecord& stats = data.GetPlayerStats();
    EXPECT_TRUE(stats.allLevelsUnlocked);
    // adsOff is "0" in this save, so these flags can come only from everythingOff.
    EXPECT_TRUE(stats.noAdsA && stats.noAdsB && stats.spareFlag) << "everything-off sets all three";
    // soundOn "0" mutes the master volume, and musicOn "1" does not raise it again.
    EXPECT_EQ(data.GetSettings().masterVolume, 0.0f);
    EXPECT_EQ(stats.selectedCharacter, 1) << "older Bramble is id 1 now";
    // The older numbers 2 and 5 become 1 and 5: ids are translated, not copied.
    EXPECT_EQ(data.GetOwnedCharacters(),
              (std::vector<OwnedCharacterEntry>{OwnedCharacterEntry(1), OwnedCharacterEntry(5)}));
    EXPECT_EQ(stats.coins, 1234);
    EXPECT_TRUE(stats.onboardingDone);
    // The stored int is one running number. 20 matches 2 * 9 + 2 with nine levels to a world,
    // giving world 2, level 2.
    EXPECT_EQ(stats.lastLevel, LevelKey(2, 2));
    EXPECT_TRUE(stats.ratingLinkOpened) << "no rating int: the link was taken";
    EXPECT_EQ(stats.legacyValue, 42);
    EXPECT_EQ(stats.gamesPlayed, 11);
    // The counters do not map in letter order: the second key feeds A, the third D, the fourth B
    // and the fifth C.
    EXPECT_EQ(stats.achievementCounterA, 12);
    EXPECT_EQ(stats.achievementCounterD, 13);
    EXPECT_EQ(stats.achievementCounterB, 14);
    EXPECT_EQ(stats.achievementCounterC, 15);

    EXPECT_TRUE(Lists(result, L::LegacyTextKey().c_str()));
    // This includes the rating key, which was never stored: an absent int is still listed once its
    // step has been reached.
    for (const char* key : kIntKeys)
        EXPECT_TRUE(Lists(result, key)) << key;
    EXPECT_TRUE(L::HasLegacySave()) << "the import itself deletes nothing";
    EXPECT_TRUE(PlayerPrefs::HasKey(L::kCounter1Key));
    EXPECT_TRUE(AnalyticsPlugin::WasLogged(L::kImportFinishedEvent));
    EXPECT_FALSE(AnalyticsPlugin::WasLogged(L::kImportFailedEvent));
}

TEST_F(LegacyImportTest, ValueTextsReadAsTheOlderBuildWroteThem) {
    struct Case {
        const char* json;
        // A plain function pointer is enough, because the lambdas capture nothing and get the
        // record as their argument.
        void (*check)(GameData&);
    };
    const Case cases[] = {
        {R"({})",
         [](GameData& d) {
             // Without a stored date the reset time falls back to the first of January 1950.
             EXPECT_EQ(d.GetDailyChallenge().resetTime, testing::Stamp(1950, 1, 1));
             EXPECT_EQ(d.GetSettings().masterVolume, 1.0f) << "sound on by default";
             EXPECT_FALSE(d.GetPlayerStats().noAdsA);
             EXPECT_TRUE(d.GetOwnedCharacters().empty());
         }},
        {R"({"dailyResetDate":"03/05/2019 6:07:08 PM","soundOn":" 1 ","adsOff":"true","allLevels":"2"})",
         [](GameData& d) {
             // The second accepted date form puts the month first and uses a 12-hour clock, so
             // 6:07:08 PM on 03/05 is 18:07:08 on 5 March.
             EXPECT_EQ(d.GetDailyChallenge().resetTime, testing::Stamp(2019, 3, 5, 18, 7, 8));
             // Spaces around a flag are ignored, so " 1 " still counts as set.
             EXPECT_EQ(d.GetSettings().masterVolume, 1.0f);
             EXPECT_FALSE(d.GetPlayerStats().noAdsA) << "only the text 1 sets a flag";
             EXPECT_FALSE(d.GetPlayerStats().allLevelsUnlocked);
         }},
        {R"({"allLevels":"1","levelPercents":"[]","coins":5,"ownedCharacters":"[6, \"0\"]","selectedCharacter":"6"})",
         [](GameData& d) {
             EXPECT_TRUE(d.GetPlayerStats().allLevelsUnlocked) << "kept without any level";
             // Here coins is a bare number and ownedCharacters mixes a bare 6 with a quoted "0".
             // Both spellings must read alike.
             EXPECT_EQ(d.GetPlayerStats().coins, 5);
             EXPECT_EQ(d.GetOwnedCharacters(), std::vector<OwnedCharacterEntry>{OwnedCharacterEntry(0)})
                 << "a character that no longer exists is dropped";
             // The selected character 6 has no successor either, and selection falls back to id 0.
             EXPECT_EQ(d.GetPlayerStats().selectedCharacter, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The cases share one store of preferences, so each must start without the keys of the one
        // before.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString(L::LegacyTextKey(), c.json);
        LegacyImportResult result = L::Import();
        EXPECT_FALSE(result.failed);
        c.check(result.data);
    }
}

TEST_F(LegacyImportTest, AnOlderSaveThatBreaksOffKeepsWhatWasReadAndListsOnlyTheKeysReached) {
    struct Case {
        const char* json;
        // True when the import gets as far as the onboarding, last level, rating and kept value
        // ints. That happens when the JSON itself reads and only a later list fails; if the text
        // does not read at all, these ints are not looked at.
        bool intsRead;  // the four ints of the record step
    };
    const Case cases[] = {
        // The level plays do not read: everything before them is kept, nothing after them.
        {R"({"dailyPercent":"80","levelPercents":"[\"100\",\"50\"]","levelPlays":"[\"3\",\"x\"]","coins":"99",)"
         R"("soundOn":"0"})",
         true},
        {R"({"dailyPercent":"80", "coins": )", false},
        {R"({"levelPercents":"[\"1\"], \"items\": 3"})", false},
        {R"({"coins":{"n":1}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        PlayerPrefs::DeleteAll();
        AnalyticsPlugin::ClearRecorded();
        InstallOlderSave(c.json);
        LegacyImportResult result = L::Import();
        EXPECT_TRUE(result.failed);
        const PlayerStatsRecord& stats = result.data.GetPlayerStats();
        // The first case has 99 coins and the sound off in its text, but both are applied after
        // the level plays, so the starting values remain.
        EXPECT_EQ(stats.coins, 0);
        EXPECT_EQ(result.data.GetSettings().masterVolume, 1.0f);
        EXPECT_EQ(stats.gamesPlayed, 0) << "the counters come after the record";
        // The rating int is absent: read, it means the link was taken; unread, nothing is claimed.
        EXPECT_EQ(stats.ratingLinkOpened, c.intsRead);
        EXPECT_EQ(stats.onboardingDone, c.intsRead);
        EXPECT_EQ(stats.lastLevel, c.intsRead ? LevelKey(2, 2) : LevelKey(0, 0));
        if (c.intsRead) {
            EXPECT_EQ(result.data.GetDailyChallenge().lastPercent, 80);
            // The percents were applied before the plays failed at "x": level 1 keeps its progress
            // of 0.5 while its play count stays 0.
            EXPECT_FLOAT_EQ(result.data.GetLevelRecord(0, 1).progress, 0.5f);
            EXPECT_EQ(result.data.GetLevelRecord(0, 1).playCount, 0);
        } else {
            EXPECT_EQ(result.data.GetDailyChallenge().lastPercent, 100) << "the starting value";
        }
        // The text key is listed even when its content could not be read. The int keys are listed
        // only as far as the import got, so the counter keys stay out.
        EXPECT_TRUE(Lists(result, L::LegacyTextKey().c_str()));
        EXPECT_EQ(Lists(result, L::kLastLevelKey), c.intsRead);
        EXPECT_FALSE(Lists(result, L::kCounter1Key));
        EXPECT_TRUE(AnalyticsPlugin::WasLogged(L::kImportFailedEvent));
        // The finished event is logged after a failure too. It does not mean success; only the
        // absence of the failed event tells that.
        EXPECT_TRUE(AnalyticsPlugin::WasLogged(L::kImportFinishedEvent));
    }
}

TEST_F(LegacyImportTest, WithoutAnOlderSaveTheDefaultRecordComesBackAndNothingIsTouched) {
    // An int key alone does not make an older save. Without the JSON text the import stops at
    // once, lists nothing and logs nothing.
    PlayerPrefs::SetInt(L::kOnboardingKey, 1);
    LegacyImportResult result = L::Import();
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(result.keysToDelete.empty());
    EXPECT_EQ(result.data, GameData::CreateDefault());
    EXPECT_TRUE(AnalyticsPlugin::Recorded().empty());

    // An onboarding int of 0 is read but not listed: only a set one belongs to the older save.
    PlayerPrefs::SetInt(L::kOnboardingKey, 0);
    PlayerPrefs::SetString(L::LegacyTextKey(), "{}");
    EXPECT_FALSE(Lists(L::Import(), L::kOnboardingKey));
}

class LegacyImportThroughStoreTest : public LegacyImportTest {
  protected:
    void SetUp() override {
        LegacyImportTest::SetUp();
        // An hour is far longer than a test runs, so polling does not get in between, and what
        // reaches the disk comes from the calls made here.
        SaveStore::Process().SetPollInterval(std::chrono::hours(1));
        // The older save has to be in place before the store first loads its data, since that is
        // when the import runs.
        InstallOlderSave(kFullSave);
    }
};

TEST_F(LegacyImportThroughStoreTest, TheOlderKeysGoOnceTheImportedRecordIsOnDisk) {
    Ref<SaveManager> manager = GameObject::Create("Save")->AddComponent<SaveManager>();
    EXPECT_EQ(SaveStore::Process().GetData().GetPlayerStats().coins, 1234);
    // Primary and backup are both read back from disk, because the live record alone would not
    // show that either file was written.
    for (const std::string& path : {manager->primaryPath(), manager->backupPath()}) {
        auto onDisk = SaveStore::ReadRecord(path);
        ASSERT_TRUE(onDisk) << path;
        EXPECT_EQ(onDisk->GetPlayerStats().coins, 1234) << path;
    }
    EXPECT_FALSE(L::HasLegacySave());
    for (const char* key : kIntKeys)
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    // This flag records that the import is finished. It is set along with the removal of the keys,
    // and the next test shows it staying 0 when the write fails.
    EXPECT_EQ(PlayerPrefs::GetInt(SaveStore::kLegacyDoneKey), 1);
}

TEST_F(LegacyImportThroughStoreTest, TheOlderKeysStayWhileTheImportedRecordCannotBeWritten) {
    SaveStore& store = SaveStore::Process();
    store.Configure(Files::Combine(data_->str(), "saves"));
    // A key that cannot encipher: neither file can be written.
    ::setenv(SaveCipherSettings::kKeyVariable, "not-a-key", 1);
    // Reset makes the settings read the variable again; without it a key loaded earlier would
    // still be used and the write would succeed.
    SaveCipherSettings::Reset();
    // Asking for the data is what triggers the import and the attempt to write it.
    EXPECT_EQ(store.GetData().GetPlayerStats().coins, 1234) << "the record is still live";
    ::unsetenv(SaveCipherSettings::kKeyVariable);
    // The changed variable needs another reset, or the unusable key would carry over into later
    // tests.
    SaveCipherSettings::Reset();
    // Until the record is on disk the older keys are the only stored copy of the player's
    // progress, so they and the unset flag must stay for a later attempt.
    EXPECT_TRUE(L::HasLegacySave());
    for (const char* key : kIntKeys) {
        if (std::string_view(key) == L::kRatingKey) continue;  // never set in this save
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
    }
    EXPECT_EQ(PlayerPrefs::GetInt(SaveStore::kLegacyDoneKey), 0);
}

}  // namespace
}  // namespace quorvel
