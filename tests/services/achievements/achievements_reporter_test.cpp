// AchievementsReporter: thresholds read from the key names, games played, the per-play counters added to
// the lifetime ones, the special failures, the level-complete achievement of a won level, the character
// counts and the all-characters achievement; and a whole won play whose achievement the off-device
// store keeps.
#include "services/achievements/achievements_reporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/autoplay/play_driver.h"
#include "core/autoplay/play_reporter.h"
#include "core/director/game_director.h"
#include "core/session/play_session.h"
#include "engine/core/engine.h"
#include "engine/object/game_object.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "platform/analytics/analytics_plugin.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "scenes/play/play_scene.h"
#include "services/gameservices/off_device_game_service.h"
#include "services/root/services_root.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/recording_game_services.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

using Strings = std::vector<std::string>;

// Counts the recorded analytics calls with exactly this name. The record outlives a single call,
// so the fixture clears it in SetUp and a count covers one test.
std::size_t Logged(std::string_view event) {
    std::size_t n = 0;
    for (const AnalyticsPlugin::Call& call : AnalyticsPlugin::Recorded())
        if (call.name == event) ++n;
    return n;
}

TEST(AchievementsThresholds, AreReadFromTheKeyNames) {
    EXPECT_EQ(AchievementsReporter::ThresholdsFor("GamesPlayed"), (std::vector<int>{10, 50, 100, 500, 1000}));
    EXPECT_EQ(AchievementsReporter::ThresholdsFor("Splashes"), (std::vector<int>{1, 10, 50, 100}));
    // "AllCharacters" holds the prefix but no number after it.
    EXPECT_EQ(AchievementsReporter::ThresholdsFor("Characters"), (std::vector<int>{5, 10, 20, 30}));
    // Only the number of level thresholds is pinned here, so adding or removing a level key means
    // changing this figure.
    EXPECT_EQ(AchievementsReporter::ThresholdsFor("Level").size(), 21u);
    EXPECT_TRUE(AchievementsReporter::ThresholdsFor("Nothing").empty());
    EXPECT_EQ(AchievementsReporter::LevelPrefix(), "Level");
}

// Drives the reporter without playing: the managers are built by hand, the game services are
// replaced by a recorder, and the tests raise the director's events themselves. Each report
// reaches the recorder as a line of text, so order and values are compared together.
class AchievementsReporterTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlatformInfo::SetForTests(PlatformInfo::kPhone);
        AnalyticsPlugin::ClearRecorded();
        Ref<GameObject> managers = GameObject::Create("Managers");
        Ref<SaveManager> save = managers->AddComponent<SaveManager>();
        facade_ = managers->AddComponent<ProgressFacade>();
        facade_->SetSaveManager(save);
        ProgressFacade::SetInstance(facade_);
        // Nine levels to a world is what makes the expected names work out: world 1, level 2 is 1
        // * 9 + 2 + 1 = 12, hence "Level12" below.
        managers->AddComponent<GameConfig>()->levelsPerWorld = 9;
        catalog_ = managers->AddComponent<ContentCatalog>();
        // Ids 0 to 7. The character test adds only 1 to 7 and still expects the full set at 7, so
        // id 0 needs no adding.
        for (int id = 0; id < 8; ++id) {
            CharacterEntry entry;
            entry.id = id;
            catalog_->characters.push_back(entry);
        }
        // The entries have to be in the list before the catalogue is built from it.
        catalog_->Build();

        // The recorder is shared with the services root, so the tests can read and clear its
        // reports while the reporter writes to them.
        games_ = std::make_shared<testing::RecordingGameServices>();
        ServicesRoot::Instance()->SetGameServices(games_);
        reporter_ = managers->AddComponent<AchievementsReporter>();
    }
    void TearDown() override {
        // The platform override is static, so it is lifted here to keep it from reaching the next
        // test.
        PlatformInfo::SetForTests(std::nullopt);
        EngineTest::TearDown();
    }

    // A director of this mode, with a play session whose statistics the reporter reads.
    void Director(std::optional<LevelParams> level) {
        // Each call makes a new director with its own play session, so a loop over cases starts
        // with fresh per-play counters, while the lifetime counters in the facade carry on.
        director_ = GameObject::Create("Director")->AddComponent<GameDirector>();
        director_->playSession = director_->gameObject().AddComponent<PlaySession>();
        ScreenArgs args;
        if (level) args.Set(ArgKeys::kLevelParams, *level);
        else args.Set(ArgKeys::kChallengeParams, ChallengeParams{});
        // The mode is set before the reporter subscribes, and the recorder is emptied last, so a
        // test sees only what its own events cause.
        director_->ApplySceneParameters(args);
        reporter_->Subscribe(*director_);
        games_->reports.clear();
    }
    PlayStats& Stats() { return *director_->GetPlayStats(); }
    void Finish(bool won) {
        // The state goes first, so that a handler of the event finds the director already won or
        // lost.
        director_->State = won ? PlayState::kWon : PlayState::kLost;
        director_->PlayFinished.Raise(won);
    }

    Ref<ProgressFacade> facade_;
    Ref<ContentCatalog> catalog_;
    Ref<AchievementsReporter> reporter_;
    Ref<GameDirector> director_;
    std::shared_ptr<testing::RecordingGameServices> games_;
};

TEST_F(AchievementsReporterTest, GamesPlayedReportsTheThresholdsNotPassedYetFromTheLast) {
    Director(LevelParams("l", 0, 0));
    // Twelve plays are past the threshold of 10, so only 50, 100, 500 and 1000 are expected,
    // largest first. The increments report nothing themselves; the event does.
    for (int i = 0; i < 12; ++i)
        facade_->IncrementGamesPlayed();
    director_->PlayStarted.Raise();
    EXPECT_EQ(games_->reports, (Strings{"progress GamesPlayed1000 12/1000", "progress GamesPlayed500 12/500",
                                        "progress GamesPlayed100 12/100", "progress GamesPlayed50 12/50"}));
    // Subscribing again for the same director does not double the reports.
    reporter_->Subscribe(*director_);
    games_->reports.clear();
    // Goes on from 12 to exactly 50. A threshold that has just been met is still reported, as
    // 50/50; only those below the count drop out.
    for (int i = 12; i < 50; ++i)
        facade_->IncrementGamesPlayed();
    director_->PlayStarted.Raise();
    EXPECT_EQ(games_->reports, (Strings{"progress GamesPlayed1000 50/1000", "progress GamesPlayed500 50/500",
                                        "progress GamesPlayed100 50/100", "progress GamesPlayed50 50/50"}));
}

TEST_F(AchievementsReporterTest, AFinishedPlayAddsItsCountsToTheLifetimeCountersAndReportsEveryThreshold) {
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "lost");
        // Run mode: no level achievement either way.
        Director(std::nullopt);
        // Adding the difference sets the counter to 480 whatever the round before left in it, so
        // both rounds expect 480 + 30 = 510. The next two lines bring their counters to zero the
        // same way.
        facade_->AddStatCounterA(480 - facade_->GetStatCounterA());
        facade_->AddStatCounterC(-facade_->GetStatCounterC());
        facade_->AddStatCounterD(-facade_->GetStatCounterD());
        Stats().jumps = 30;
        Stats().hazardsJumped = 4;
        Stats().climbs = 0;
        Finish(won);
        // Unlike games played, thresholds already passed are reported too (510/100), in rising
        // order, and a counter at zero still reports 0/10.
        EXPECT_EQ(games_->reports,
                  (Strings{"progress Jumps100 510/100", "progress Jumps500 510/500", "progress Jumps1000 510/1000",
                           "progress Jumps5000 510/5000", "progress Climbs10 0/10", "progress Climbs50 0/50",
                           "progress Climbs100 0/100", "progress Climbs500 0/500", "progress Hazards10 4/10",
                           "progress Hazards50 4/50", "progress Hazards100 4/100", "progress Hazards500 4/500"}));
        EXPECT_EQ(facade_->GetStatCounterA(), 510);
        EXPECT_EQ(facade_->GetStatCounterC(), 4);
        // The per-play counts are emptied once added, so they cannot go into the lifetime counters
        // twice.
        EXPECT_EQ(Stats().jumps, 0);
        EXPECT_EQ(Stats().hazardsJumped, 0);
    }
}

TEST_F(AchievementsReporterTest, AWonLevelThatIsRecordedCompleteReportsItsLevelAchievement) {
    struct Case {
        const char* name;
        bool won;
        bool recorded;
        bool expected;
    };
    const Case cases[] = {
        {"won and recorded", true, true, true},
        {"won but not recorded complete", true, false, false},
        {"lost", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director(LevelParams("w1l2", 1, 2));
        // Finish only raises the event and records no level, so the record is set by hand. It is
        // written in every case because the facade keeps it from one case to the next.
        facade_->GetLevelRecord(1, 2).completed = c.recorded;
        Finish(c.won);
        const bool reported =
            std::find(games_->reports.begin(), games_->reports.end(), "complete Level12") != games_->reports.end();
        EXPECT_EQ(reported, c.expected);
    }
    // Once more, won: the game services hear it again (they skip what they know); the analytics event
    // went out once.
    Director(LevelParams("w1l2", 1, 2));
    facade_->GetLevelRecord(1, 2).completed = true;
    Finish(true);
    // The level's achievement comes ahead of the counter reports that the same finish sends.
    EXPECT_EQ(games_->reports.front(), "complete Level12");
    // The count is one for the whole test: the first case already logged the event, and the
    // repeated win adds no second.
    EXPECT_EQ(Logged("achievement_Level12"), 1u);
}

TEST_F(AchievementsReporterTest, ASpecialFailureCountsOnceAndReportsTheThresholdsAhead) {
    Director(LevelParams("l", 0, 0));
    director_->LevelFailed.Raise();
    EXPECT_TRUE(games_->reports.empty()) << "an ordinary failure";
    EXPECT_EQ(facade_->GetStatCounterB(), 0);

    // The flag is what makes a failure special. The reporter clears it after counting, so a later
    // ordinary failure is not counted again.
    Stats().hazardLanding = true;
    director_->LevelFailed.Raise();
    EXPECT_FALSE(Stats().hazardLanding);
    EXPECT_EQ(facade_->GetStatCounterB(), 1);
    // With the count at 1, the threshold of 1 is met exactly and still reported, after the larger
    // ones.
    EXPECT_EQ(games_->reports, (Strings{"progress Splashes100 1/100", "progress Splashes50 1/50",
                                        "progress Splashes10 1/10", "progress Splashes1 1/1"}));
}

TEST_F(AchievementsReporterTest, CharacterCountsAndEveryCharacterOwned) {
    for (int id = 1; id <= 5; ++id)
        facade_->AddOwnedCharacter(id);  // each one reports through the new-character event
    games_->reports.clear();
    // False reports only a threshold the count lands on, here 5 of 5; true, further down, reports
    // each threshold from the count upwards, largest first.
    AchievementsReporter::ReportCharacterAchievements(false);
    EXPECT_EQ(games_->reports, Strings{"progress Characters5 5/5"}) << "only the threshold equal to the count";
    games_->reports.clear();
    AchievementsReporter::ReportCharacterAchievements(true);
    EXPECT_EQ(games_->reports, (Strings{"progress Characters30 5/30", "progress Characters20 5/20",
                                        "progress Characters10 5/10", "progress Characters5 5/5"}));

    facade_->AddOwnedCharacter(6);
    EXPECT_EQ(std::count(games_->reports.begin(), games_->reports.end(), "complete AllCharacters"), 0);
    facade_->AddOwnedCharacter(7);
    EXPECT_EQ(games_->reports.back(), "complete AllCharacters");
    // A direct call completes the achievement a second time at the game services, but the
    // analytics event stays at one.
    AchievementsReporter::ReportAllCharacters();
    EXPECT_EQ(std::count(games_->reports.begin(), games_->reports.end(), "complete AllCharacters"), 2);
    EXPECT_EQ(Logged(AchievementsReporter::kAllCharactersEvent), 1u);
}

// Uses the plain engine fixture, with no recorder put in, so the achievement passes through the
// services the engine sets up.
class AchievementsPlayTest : public testing::EngineTest {};

TEST_F(AchievementsPlayTest, AWonPlayKeepsItsLevelAchievementInTheOffDeviceStore) {
    PlayScene::Register();
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kLevelParams, LevelParams("w0_l0", 0, 0));
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
    Engine::RunFrame();
    Ref<GameObject> runner = GameObject::Create("Runner");
    runner->AddComponent<PlayDriver>()->director = GameDirector::Instance();
    Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
    reporter->director = GameDirector::Instance();
    // Allows 60 * 120 = 7200 frames, two minutes at 60 frames a second.
    ASSERT_TRUE(Engine::RunUntil([&] { return reporter->finished(); }, 60 * 120));
    ASSERT_TRUE(reporter->won());

    // The cast gives null if another kind of service is installed, and the assertion stops the
    // test before the store is used.
    auto* store = dynamic_cast<OffDeviceGameService*>(ServicesRoot::Instance()->GetGameServices());
    ASSERT_NE(store, nullptr);
    // World 0, level 0 is "Level1", as the names count from one. A finished achievement is kept as
    // 100 percent.
    EXPECT_EQ(store->Achievements().count("Level1"), 1u);
    EXPECT_EQ(store->Achievements().at("Level1"), 100.0f);
    EXPECT_EQ(store->BestScores().count("level_reached"), 1u);
}

}  // namespace
}  // namespace quorvel
