// Play-mode records: constructor defaults and field order, the level text form, challenge level names.
#include "model/modes/play_modes.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Checks the plain records that describe which level or run to play, and the text made from them.
// The tests build records through their constructors and compare the fields, with -1 standing for
// a world or level that was not given. The records share no state, so the tests can run in any
// order.
TEST(PlayModesTest, LevelParamsConstructors) {
    struct Case {
        LevelParams params;
        std::string name;
        int world;
        int level;
    };
    const Case cases[] = {
        {LevelParams(), "", -1, -1},
        {LevelParams("dev_level"), "dev_level", -1, -1},  // outside the catalogue
        {LevelParams("w2_l5", 2, 5), "w2_l5", 2, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.params.name, c.name);
        EXPECT_EQ(c.params.world, c.world) << c.name;
        EXPECT_EQ(c.params.level, c.level) << c.name;
    }
}

TEST(PlayModesTest, LevelTextNamesWorldLevelThenName) {
    // The name says l5 while the level is 7, which proves the text is built from the fields and
    // not parsed from the name.
    EXPECT_EQ(LevelParams("w2_l5", 2, 7).ToString(), "world 2, level 7, name 'w2_l5'");
    EXPECT_EQ(LevelParams("dev").ToString(), "world -1, level -1, name 'dev'");
}

TEST(PlayModesTest, RunParamsTakesSevenValuesInFieldOrder) {
    // The values all differ, so two swapped arguments, above all among the three adjacent floats,
    // would show up.
    const RunParams run(20240305, 0.5f, 0.3f, 0.2f, 400, 12, 3);
    EXPECT_EQ(run.seed, 20240305);
    EXPECT_FLOAT_EQ(run.weightA, 0.5f);
    EXPECT_FLOAT_EQ(run.weightB, 0.3f);
    EXPECT_FLOAT_EQ(run.weightC, 0.2f);
    EXPECT_EQ(run.targetLength, 400);
    EXPECT_EQ(run.pickupMaximum, 12);
    EXPECT_EQ(run.difficulty, 3);
}

TEST(PlayModesTest, ChallengeRecordStartsZeroedAndNamesFollowThePrefix) {
    const ChallengeParams blank;
    EXPECT_EQ(blank.type, 0);
    EXPECT_TRUE(blank.name.empty());
    EXPECT_EQ(blank.tempo, 0.0f);

    ChallengeParams stage;
    stage.type = 12;
    stage.name = ChallengeLevelName(stage.type);
    EXPECT_EQ(stage.name, std::string(kChallengeNamePrefix) + "12");
    EXPECT_EQ(ChallengeLevelName(3), "challenge_3");
}

}  // namespace
}  // namespace quorvel
