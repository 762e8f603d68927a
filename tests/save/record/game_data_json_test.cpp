// Saved record as JSON: round trips of full, default and save-copy records, texts with members
// missing (they stay missing, fields get their defaults) and texts that do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/serializer/serializer.h"
#include "save/record/game_data.h"
#include "tests/save/record/record_test_support.h"

namespace quorvel {
namespace {

using testing::PopulatedRecord;
using testing::RecordTest;

// The order matters: the round-trip test compares this list position by position with the keys of
// the written text. It is not alphabetical, so that comparison also needs JsonTree to keep the
// keys in text order.
const char* const kMemberNames[] = {"settings",       "effectsPreset", "playerStats",    "soundFileSet",
                                    "shopItems",      "musicChoice",   "spare",          "ownedCharacters",
                                    "unlockedWorlds", "levelRecords",  "dailyChallenge", "scoreTotals",
                                    "milestones"};

// Strict mode makes a value that does not fit fail here instead of turning quietly into a default.
// The check does not stop the test, so after a failure the caller still goes on with whatever was
// read.
GameData ReadBack(const std::string& text, std::vector<std::string>* warnings) {
    GameData data;
    EXPECT_TRUE(Deserialize(text, data, warnings, ReadMode::Strict)) << text;
    return data;
}

TEST_F(RecordTest, PopulatedRecordRoundTripsThroughCompactJson) {
    GameData data = PopulatedRecord();
    std::vector<std::string> warnings;
    // One warnings list serves both the writing and the reading and is checked once after both.
    // Its front() is evaluated only when that check fails, so there is an element to print.
    const std::string text = SerializeCompact(data, &warnings);

    const std::optional<JsonTree> tree = ParseJson(text);
    ASSERT_TRUE(tree);
    EXPECT_EQ(text, tree->dump());  // nothing between the tokens
    std::vector<std::string> order;
    for (auto it = tree->begin(); it != tree->end(); ++it)
        order.push_back(it.key());
    EXPECT_EQ(order, std::vector<std::string>(std::begin(kMemberNames), std::end(kMemberNames)));

    const GameData back = ReadBack(text, &warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(back, data);
    // Equal records need not prove equal order, hence the second text. The populated record adds
    // level (1, 4) before (0, 0) and world 2 before world 0, so a container that sorted its
    // entries would write something else.
    EXPECT_EQ(SerializeCompact(back), text);  // insertion order of maps and sets survives too
}

TEST_F(RecordTest, SaveCopyTextCarriesEveryMemberAndDropsRunTimeState) {
    GameData live;
    // Both values are moved off their defaults first, so the 0 and the empty array found below can
    // only come from the copy dropping them.
    live.GetSettings().syncId = 12;
    live.GetSoundFileSet().foundSoundIds = {3};
    GameData copy(live, nullptr);

    const std::optional<JsonTree> tree = ParseJson(SerializeCompact(copy));
    ASSERT_TRUE(tree);
    for (const char* name : kMemberNames)
        EXPECT_TRUE(tree->contains(name)) << name;
    EXPECT_EQ((*tree)["settings"]["syncId"], 0);
    EXPECT_EQ((*tree)["soundFileSet"]["foundSoundIds"], JsonTree::array());
    EXPECT_EQ(ReadBack(SerializeCompact(copy), nullptr), copy);
}

TEST_F(RecordTest, MissingMembersStayMissingAcrossARoundTrip) {
    GameData data = GameData::CreateDefault();
    const std::string text = SerializeCompact(data);
    // These eight names are the members CreateDefault leaves missing. No getter may be called on
    // the record before it is written, because a getter creates the member it returns.
    for (const char* absent : {"effectsPreset", "soundFileSet", "shopItems", "musicChoice", "ownedCharacters",
                               "unlockedWorlds", "scoreTotals", "milestones"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;

    const GameData back = ReadBack(text, nullptr);
    EXPECT_EQ(back, data);
    EXPECT_FALSE(back.effectsPreset || back.ownedCharacters || back.musicChoice);

    // A member written as null reads as missing too.
    EXPECT_EQ(ReadBack(R"({"settings":null,"effectsPreset":null})", nullptr), GameData{});
    EXPECT_EQ(ReadBack("{}", nullptr), GameData{});
}

TEST_F(RecordTest, MembersWithFieldsMissingGetTheirDefaults) {
    // The platform has to be set before reading: the text gives only the coins, so the two no-ads
    // flags keep what the constructor chose, and on the phone that is true.
    PlatformInfo::SetForTests(PlatformInfo::kPhone);
    const GameData back =
        ReadBack(R"({"settings":{"musicVolume":0.5},"playerStats":{"coins":40},)"
                 R"("levelRecords":[{"key":{"w":1,"l":2},"value":{"d":true,"f":[{"x":4,"y":0}]}}],)"
                 R"("dailyChallenge":{"streakDays":3},"milestones":[{"key":2,"value":{"c":1}}]})",
                 nullptr);

    SettingsRecord settings;
    settings.musicVolume = 0.5f;
    EXPECT_EQ(back.settings, settings);

    PlayerStatsRecord stats;
    stats.coins = 40;
    EXPECT_EQ(back.playerStats, stats);
    EXPECT_TRUE(back.playerStats->noAdsA && back.playerStats->noAdsB);
    EXPECT_EQ(back.playerStats->rewardCountdown, 5);

    ASSERT_TRUE(back.levelRecords);
    ASSERT_EQ(back.levelRecords->size(), 1u);
    const LevelProgressRecord& level = back.levelRecords->find(LevelKey(1, 2))->second;
    // The text marks the level as done and gives one pickup at (4, 0). The expected record is
    // built from those two facts alone, which leaves its other fields to the constructor.
    LevelProgressRecord expected(true, 0, 0);
    expected.collectedPickups.insert(GridPoint(4, 0));
    EXPECT_EQ(level, expected);  // lastScore and the three tier entries come from the constructor

    DailyChallengeRecord daily;
    daily.streakDays = 3;
    EXPECT_EQ(back.dailyChallenge, daily);
    EXPECT_EQ(back.milestones->find(2)->second, MilestoneEntry(1, false));

    EXPECT_FALSE(back.spare || back.effectsPreset || back.shopItems || back.scoreTotals);
}

TEST_F(RecordTest, TextsThatDoNotFitAreRefusedOrReportedWithoutCrashing) {
    GameData kept = PopulatedRecord();
    // Both sides of the later comparison are save copies because a save copy zeroes the sync id
    // and empties the sound ids, so it would not equal the populated record itself.
    const GameData before(kept, nullptr);
    // The texts fail in three ways: not JSON at all, valid JSON whose top level is not an object,
    // and objects cut off in the middle. The default reading mode refuses them too.
    for (const char* text : {"", "not json", "[]", "42", R"({"settings":)", R"({"levelRecords":)"}) {
        SCOPED_TRACE(text);
        std::vector<std::string> warnings;
        EXPECT_FALSE(Deserialize(text, kept, &warnings));
        EXPECT_FALSE(warnings.empty());
    }
    // Refused texts leave the target as it was (a save copy of it compares equal to the earlier one).
    EXPECT_EQ(GameData(kept, nullptr), before);

    // Values of the wrong shape keep their defaults and are reported; strict reading refuses them.
    const std::string odd =
        R"({"settings":{"masterVolume":"loud","syncId":1e40},"playerStats":{"coins":4294967296},)"
        R"("levelRecords":[{"key":{"w":0,"l":0},"value":{"n":1}},{"key":{"w":0,"l":0},"value":{"n":2}},)"
        R"({"value":{}},7],"unlockedWorlds":[1,1,"x"],"extra":true})";
    GameData lenient;
    std::vector<std::string> warnings;
    ASSERT_TRUE(Deserialize(odd, lenient, &warnings));
    // A lower bound, so the exact number of reports stays open. Among the misfits are the volume,
    // the sync id, the coins, the repeated level key, the entry without a key, the bare 7 and the
    // world "x".
    EXPECT_GE(warnings.size(), 7u);
    EXPECT_EQ(lenient.settings, SettingsRecord{});
    EXPECT_EQ(lenient.playerStats->coins, 0);
    ASSERT_EQ(lenient.levelRecords->size(), 1u);
    EXPECT_EQ(lenient.levelRecords->find(LevelKey(0, 0))->second.playCount, 1);  // the first entry wins
    EXPECT_EQ(*lenient.unlockedWorlds, WorldSet{1});

    GameData strict;
    EXPECT_FALSE(Deserialize(odd, strict, nullptr, ReadMode::Strict));
    // A strict refusal leaves the target untouched: even the parts of the text that would fit,
    // such as world 1, are not taken over.
    EXPECT_EQ(strict, GameData{});
}

}  // namespace
}  // namespace quorvel
