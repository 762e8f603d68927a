// PlaySession in a small play scene (director, board set-up with a grid, ball, progress facade):
// band progress, pickups, checkpoints, the results of each mode, stars and leaderboard reports.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/board_view/board_setup.h"
#include "core/board_view/board_view.h"
#include "core/board_view/tile_view.h"
#include "core/director/game_director.h"
#include "core/session/play_session.h"
#include "core/session/session_services.h"
#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "platform/analytics/analytics_plugin.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "save/rules/play_scene_link.h"
#include "scenes/play/play_scene.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/screen_args.h"

namespace quorvel {
namespace {

// Keeps what the session sends to the analytics service.
class RecordingAnalytics : public OnceEventLog {
  public:
    struct Value {
        std::string name;
        int amount = 0;
    };
    std::vector<Value> values;
    std::vector<std::string> events;

    void Initialize() override {}
    void Start() override {}
    void SetUserProperty(std::string_view, std::string_view) override {}
    // Parameters and the timed flag are dropped, so tests can compare plain lists of names in the
    // order of sending.
    void LogEvent(std::string_view name, const AnalyticsParameters*, bool) override {
        events.emplace_back(name);
    }
    void EndTimedEvent(std::string_view) override {}
    void LogValue(std::string_view name, std::int32_t amount) override {
        values.push_back({std::string(name), amount});
    }
};

// Keeps every leaderboard report; nothing answers.
class RecordingLeaderboards : public Leaderboards {
  public:
    struct ScoreReport {
        std::string leaderboardKey;
        std::int64_t score = 0;
    };
    // The completion is dropped without being called, so what a test sees cannot depend on an
    // answer.
    void ReportScore(const std::string& key, std::int64_t score, Completion) override {
        reports_.push_back({key, score});
    }
    const std::vector<ScoreReport>& reports() const { return reports_; }

  private:
    std::vector<ScoreReport> reports_;
};

// Builds the scene by hand and drives the session the way play does: through the director's calls
// and the board's TileLit signal. The order in a test is finish cells first, then a mode, then
// Begin, then StartPlay and the events of the play. Results are read from the session's stats, the
// facade, the two recorders and, after Flushed, the file on disk.
class PlaySessionTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Writer passes run only when a test flushes, so the disk holds what was saved by then.
        SaveStore::Process().SetPollInterval(std::chrono::hours(1));
        // Recorded plugin calls are static and would otherwise carry over from an earlier test
        // into the WasLogged check.
        AnalyticsPlugin::ClearRecorded();
        games_ = std::make_shared<RecordingLeaderboards>();
        analytics_ = std::make_shared<RecordingAnalytics>();
        SessionServices::Install(games_, analytics_);

        Ref<GameObject> managers = GameObject::Create("Managers");
        Ref<SaveManager> save = managers->AddComponent<SaveManager>();
        facade_ = managers->AddComponent<ProgressFacade>();
        facade_->SetSaveManager(save);
        config_ = managers->AddComponent<GameConfig>();
        // With thresholds 1, 2 and 3 each score pickup of a level is worth one star, up to three.
        config_->starThresholds = StarThresholds{1, 2, 3};
        // World 1 opens at 4 stars. 100 is out of reach: two worlds of three levels at three stars
        // each give 18 at most.
        config_->worldTable.starsToOpen = {4, 4, 100};
        Ref<ContentCatalog> catalog = managers->AddComponent<ContentCatalog>();
        // The level names run from "w0l0" to "w1l2". LevelMode puts the same names together, so
        // the two have to change together.
        for (int w = 0; w < 2; ++w) {
            WorldEntry world;
            for (int l = 0; l < 3; ++l)
                world.levels.push_back("w" + std::to_string(w) + "l" + std::to_string(l));
            catalog->worlds.push_back(world);
        }
        catalog->characters = {CharacterEntry{}};
        catalog->Build();

        Ref<GameObject> scene = GameObject::Create("Director");
        director_ = scene->AddComponent<GameDirector>();
        session_ = scene->AddComponent<PlaySession>();
        setup_ = scene->AddComponent<BoardSetup>();
        setup_->boardView = GameObject::Create("Board")->AddComponent<BoardView>();
        grid_ = std::make_shared<BoardGrid>();
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a grid
        // without cells.
        ASSERT_TRUE(grid_->AllocateCells(120, 24));
        // The helper Finish() inserts through this member without a check, so an empty set has to
        // be in place first.
        grid_->finishCells = GridPointSet();
        setup_->boardView->boardGrid = grid_;
        Ref<GameObject> ball = GameObject::Create("Ball");
        mover_ = ball->AddComponent<BallMover>();
        mover_->view = ball->AddComponent<BallView>();
        // The links are set before the director is handed over, so whoever receives it finds
        // session, board and ball attached.
        director_->playSession = session_;
        director_->boardSetup = setup_;
        director_->ballMover = mover_;
        PlayScene::HandOverDirector(*director_);
    }

    void TearDown() override {
        // Services and the scene link are static and outlive the objects of a test, so they are
        // reset by hand.
        SessionServices::Reset();
        PlaySceneLink::Clear();
        EngineTest::TearDown();
    }

    // Hands the director one record under its key, with nothing else in the arguments. The key
    // selects the mode, so key and record type have to belong together.
    template <class Record>
    void Mode(const char* key, Record record) {
        ScreenArgs args;
        args.Set(key, std::move(record));
        director_->ApplySceneParameters(args);
    }
    void LevelMode(int world, int level) {
        Mode(ArgKeys::kLevelParams,
             LevelParams("w" + std::to_string(world) + "l" + std::to_string(level), world, level));
    }
    // Difficulty alone varies, as no test here looks at the other values.
    void RunMode(int difficulty) {
        Mode(ArgKeys::kRunParams, RunParams(7, 1.0f, 1.0f, 1.0f, 100, 5, difficulty));
    }
    void ChallengeMode(int type) {
        ChallengeParams record;
        record.type = type;
        record.name = ChallengeLevelName(type);
        Mode(ArgKeys::kChallengeParams, record);
    }

    // Sets the cell that is recorded as the score when the play ends. Progress does not come from
    // here but from LightTile, so a test that needs both has to call both.
    void PutBall(GridPoint cell) { mover_->view->Place(0, cell); }
    // Adds a finish cell to the grid. Call it before Begin, which works out the band ends. It is
    // not director_->Finish(won), which ends the play.
    void Finish(int x, int y) { grid_->finishCells->insert(GridPoint(x, y)); }

    // The board set-up lights the tile the ball reached.
    void LightTile(GridPoint cell) {
        // This tile exists for the signal alone and is not entered in the board view's tiles.
        Ref<TileView> tile = GameObject::Create("Tile")->AddComponent<TileView>();
        tile->cell = std::make_shared<BoardCell>(cell.x, cell.y, CellValue::Block, false);
        setup_->TileLit.Raise(tile);
    }

    // Kind 0 is kept as a score pickup and kind 1 as a coin pickup; kind 2 is kept in neither
    // list.
    void ReachPickup(GridPoint cell, int kind) {
        auto c = std::make_shared<BoardCell>(cell.x, cell.y, CellValue::Block, false);
        c->pickup = std::make_shared<CellPickup>(kind);
        director_->OnPickupReached(c);
    }

    // The cell is a new one, not the grid's own. Its checkpoint number comes from the grid's
    // checkpointMap by coordinates, so a cell without an entry there gives -1.
    void ReachCheckpoint(GridPoint cell) {
        director_->OnCheckpointReached(
            std::make_shared<BoardCell>(cell.x, cell.y, CellValue::CheckpointBlock, false));
    }

    // Returns an index for Raised(). The handler shares ownership of its counter, so it stays
    // valid when counters_ grows. A counter sees only what is raised after this call, which lets
    // each pass of a loop take a new one and start at 0.
    int CountStatsChanged() {
        auto counter = std::make_shared<int>(0);
        session_->StatsChanged.Add([counter] { ++*counter; });
        counters_.push_back(counter);
        return static_cast<int>(counters_.size()) - 1;
    }
    int Raised(int counter) const { return *counters_[static_cast<std::size_t>(counter)]; }

    // Scores come back as text in the order reported; a key without reports gives an empty list.
    std::vector<std::string> Reports(const char* key) const {
        std::vector<std::string> out;
        for (const auto& r : games_->reports())
            if (r.leaderboardKey == key) out.push_back(std::to_string(r.score));
        return out;
    }

    // Forces the writer pass that the one-hour poll interval holds back, then reads the primary
    // file rather than the record in memory. If the file cannot be read, the expectation fails and
    // a default record is returned, so the test can run on to its end.
    GameData Flushed() {
        EXPECT_TRUE(SaveStore::Process().Flush());
        std::optional<GameData> record = SaveStore::ReadRecord(SaveStore::Process().primaryPath());
        EXPECT_TRUE(record.has_value()) << "the primary file reads";
        return record ? std::move(*record) : GameData::CreateDefault();
    }

    // Both recorders are shared with SessionServices; the test keeps its own pointers to read them
    // afterwards.
    std::shared_ptr<RecordingLeaderboards> games_;
    std::shared_ptr<RecordingAnalytics> analytics_;
    Ref<ProgressFacade> facade_;
    Ref<GameConfig> config_;
    Ref<GameDirector> director_;
    Ref<PlaySession> session_;
    Ref<BoardSetup> setup_;
    Ref<BallMover> mover_;
    std::shared_ptr<BoardGrid> grid_;
    std::vector<std::shared_ptr<int>> counters_;
};

TEST_F(PlaySessionTest, StarsForCountsTheThresholdsReached) {
    // Gaps between the thresholds make counts and stars differ. StarsFor is static and is given
    // only the count, so it has to find these thresholds through the configuration. A threshold
    // counts once it is equalled: 3 reaches 1 and 3, hence two stars, 4 adds nothing, 5 gives the
    // third, and 50 gives no more than three.
    config_->starThresholds = StarThresholds{1, 3, 5};
    const struct {
        int count;
        int stars;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {50, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(PlaySession::StarsFor(c.count), c.stars) << "count " << c.count;
}

TEST_F(PlaySessionTest, ProgressIsTheLitColumnOverItsBandsNearestFinish) {
    // Bands are 8 rows high. Rows 2 and 5 share the band starting at 0, where the nearer finish,
    // 35, wins over 40; row 9 falls in the band starting at 8, which ends at 60.
    Finish(40, 2);
    Finish(35, 5);
    Finish(60, 9);
    LevelMode(0, 0);
    session_->Begin(nullptr);
    EXPECT_EQ(session_->bandEnds, (std::map<int, int>{{0, 35}, {8, 60}}));

    const int changed = CountStatsChanged();
    // Row 3 lies in band 0: 14 / 35 = 0.4.
    LightTile({14, 3});
    EXPECT_FLOAT_EQ(session_->stats.progress, 0.4f);
    // 50 / 35 is about 1.43 and is cut to 1.
    LightTile({50, 1});
    EXPECT_FLOAT_EQ(session_->stats.progress, 1.0f) << "past the finish is clamped";
    // Row 12 belongs to band 8, so 30 / 60 = 0.5. Progress follows the tile lit last and may fall.
    LightTile({30, 12});
    EXPECT_FLOAT_EQ(session_->stats.progress, 0.5f);
    // Row 17 lies in the band from 16, which has no entry in bandEnds. StatsChanged is not raised
    // either, so the count below is 3 for four lit tiles.
    LightTile({5, 17});
    EXPECT_FLOAT_EQ(session_->stats.progress, 0.5f) << "a band without a finish changes nothing";
    EXPECT_EQ(Raised(changed), 3);
}

TEST_F(PlaySessionTest, PickupsAreKeptByKindAndCoinPickupsCollectThroughProgress) {
    struct Case {
        const char* mode;
        bool level;
    };
    // Both passes use the same session. The pickup lists are compared whole, so the second pass
    // also shows that Begin drops what the first one collected.
    for (const Case& c : {Case{"level", true}, Case{"run", false}}) {
        SCOPED_TRACE(c.mode);
        if (c.level)
            LevelMode(0, 0);
        else
            RunMode(2);
        session_->Begin(nullptr);
        // The facade carries its coins from one pass to the next, so the gain is measured against
        // this value.
        const int coinsBefore = facade_->GetCoins();
        const int changed = CountStatsChanged();

        ReachPickup({3, 1}, 0);
        ReachPickup({4, 1}, 1);
        ReachPickup({5, 1}, 2);

        EXPECT_EQ(session_->stats.scorePickups, (std::vector<GridPoint>{{3, 1}}));
        EXPECT_EQ(session_->stats.coinPickups, (std::vector<GridPoint>{{4, 1}}));
        // Just the kind 1 pickup pays a coin. In a level it is marked under world, level and cell;
        // in a run, under the daily challenge by cell alone.
        EXPECT_EQ(facade_->GetCoins(), coinsBefore + 1);
        EXPECT_TRUE(c.level ? facade_->IsLevelPickupCollected(0, 0, {4, 1})
                            : facade_->IsDailyPickupCollected({4, 1}));
        EXPECT_EQ(Raised(changed), 3) << "a pickup of another kind is not kept but still notifies";
    }
}

TEST_F(PlaySessionTest, CheckpointSnapshotCarriesThePlayIntoAContinuedSession) {
    // Gives the checkpoint at (20, 3) the number 2. The one reached last, at (25, 3), is left out
    // on purpose.
    grid_->checkpointMap.insert_or_assign(GridPoint(20, 3), 2);
    Finish(50, 0);
    LevelMode(0, 0);
    session_->Begin(nullptr);
    EXPECT_FALSE(session_->HasCheckpoint());

    // A reference, not a copy, so the checks after the checkpoint see the play as it goes on.
    PlayStats& live = session_->stats;
    live.coinsAtStart = 50;
    live.lives = 1;
    session_->CountJump();
    session_->CountClimb();
    session_->CountHazardJumped();
    ReachPickup({10, 3}, 0);
    // 20 / 50 = 0.4. The tile has to be lit before the checkpoint is reached, because the snapshot
    // takes the progress of that moment.
    LightTile({20, 3});
    ReachCheckpoint({20, 3});

    ASSERT_TRUE(session_->HasCheckpoint());
    // Read this reference only until the next checkpoint, which puts another snapshot in its
    // place; the later checks go through session_ again.
    const SessionSnapshot& snap = *session_->checkpointSnapshot;
    EXPECT_EQ(snap.checkpointIndex, 2);
    EXPECT_EQ(snap.checkpointCell, GridPoint(20, 3));
    EXPECT_EQ(snap.GetCollectedCount(), 1);
    EXPECT_FLOAT_EQ(snap.progress, 0.4f);
    EXPECT_EQ(snap.lives, 1);
    // One sum tests four counters: they stood at 1, 1, 1 and 50 and none can be negative here, so
    // 0 means each was reset.
    EXPECT_EQ(snap.jumps + snap.climbs + snap.hazardsJumped + snap.coinsAtStart, 0);
    EXPECT_EQ(live.jumps, 1) << "the live play keeps its counters";
    EXPECT_EQ(live.coinsAtStart, 50);

    ReachPickup({22, 3}, 0);
    EXPECT_EQ(session_->checkpointSnapshot->GetCollectedCount(), 1) << "the snapshot is a copy";

    // The restart hands on a further copy with no lives left.
    SessionSnapshot handed(*session_->checkpointSnapshot);
    handed.lives = 0;
    Ref<PlaySession> next = GameObject::Create("Next session")->AddComponent<PlaySession>();
    // Given a snapshot instead of nullptr, Begin starts from its standing: checkpoint, pickup and
    // progress of 0.4 are there before any tile is lit, while the jumps start at 0.
    next->Begin(&handed);
    EXPECT_TRUE(next->HasCheckpoint());
    EXPECT_EQ(next->stats.scorePickups, (std::vector<GridPoint>{{10, 3}}));
    EXPECT_FLOAT_EQ(next->stats.progress, 0.4f);
    EXPECT_EQ(next->stats.lives, 0);
    EXPECT_EQ(next->stats.jumps, 0);
    EXPECT_EQ(next->stats.checkpointCell, GridPoint(20, 3));

    ReachCheckpoint({25, 3});
    EXPECT_EQ(session_->checkpointSnapshot->checkpointIndex, -1) << "a cell without a number";
}

TEST_F(PlaySessionTest, SessionFollowsThePlayOnceAndStopsWhenDestroyed) {
    Finish(10, 0);
    LevelMode(0, 0);
    session_->Begin(nullptr);
    session_->Begin(nullptr);
    // Were the session subscribed twice, this one start would be counted as two plays.
    director_->StartPlay();
    EXPECT_EQ(facade_->GetLevelRecord(0, 0).playCount, 1) << "a second Begin does not subscribe twice";

    // The component is gone for the engine, but its stats are still read through session_ below.
    DestroyImmediate(session_);
    // The play has already been started once, so the signal is raised directly to reach whatever
    // is still subscribed.
    director_->PlayStarted.Raise();
    // Column 5 of a band ending at 10 would set the progress to 0.5 if the session still listened.
    LightTile({5, 0});
    EXPECT_EQ(facade_->GetLevelRecord(0, 0).playCount, 1) << "a destroyed session hears nothing";
    EXPECT_FLOAT_EQ(session_->stats.progress, 0.0f);
}

TEST_F(PlaySessionTest, BeginMarksTheStoredBestsOfTheLevel) {
    Ref<BoardView> view = setup_->boardView;
    view->bestMarkerPrefab =
        Prefabs::Register("best marker", [] { return GameObject::Create("Best marker"); });
    Ref<TileView> tile = GameObject::Create("Tile")->AddComponent<TileView>();
    tile->cell = std::make_shared<BoardCell>(5, 2, CellValue::Block, false);
    // The marker needs a tile to stand on, and this is the only one entered in the view, at the
    // cell of the stored result.
    view->tiles.insert_or_assign(GridPoint(5, 2), tile);
    // GetLevelRecord returns a reference, so this writes into the facade's own record. It has to
    // happen before Begin, which reads the bests to place the markers.
    facade_->GetLevelRecord(0, 1).tierBests[0] = ScoreResult(5, 2);

    LevelMode(0, 1);
    session_->Begin(nullptr);
    EXPECT_EQ(view->bestMarkers.size(), 1u) << "tiers without a result place nothing";
}

TEST_F(PlaySessionTest, WonLevelRecordsTheResultAndOpensTheNextLevel) {
    LevelMode(0, 0);
    session_->Begin(nullptr);
    director_->StartPlay();
    // Row 9 is chosen to fall in the second band of 8 rows, so that the result is stored under
    // tier 1 and not tier 0.
    PutBall({12, 9});
    ReachPickup({3, 1}, 0);
    ReachPickup({6, 1}, 0);
    director_->CompleteLevel();

    // No tile was lit and no finish cell exists: the win by itself sets the progress to 1.
    EXPECT_FLOAT_EQ(session_->stats.progress, 1.0f);
    EXPECT_TRUE(facade_->IsLevelCompleted(0, 0));
    EXPECT_TRUE(facade_->IsLevelUnlocked(0, 1));
    EXPECT_FALSE(facade_->IsLevelUnlocked(0, 2));
    const LevelProgressRecord& record = facade_->GetLevelRecord(0, 0);
    EXPECT_EQ(record.bestPickups, 2);
    EXPECT_EQ(record.lastScore, ScoreResult(12, 9));
    EXPECT_EQ(record.tierBests.find(1)->second, ScoreResult(12, 9)) << "row 9 lies in tier 1";
    EXPECT_EQ(Reports("games_played"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Reports("level_reached"), (std::vector<std::string>{"1"}));

    // The test never asks for a save, so finding the result in the file shows that ending the play
    // saves it.
    GameData disk = Flushed();
    EXPECT_TRUE(disk.GetLevelRecord(0, 0).completed);
    EXPECT_EQ(disk.GetLevelRecord(0, 0).playCount, 1);
    EXPECT_EQ(disk.GetPlayerStats().gamesPlayed, 1);
}

TEST_F(PlaySessionTest, LostLevelKeepsItsProgressButOpensNothing) {
    Finish(40, 0);
    LevelMode(0, 0);
    session_->Begin(nullptr);
    director_->StartPlay();
    PutBall({20, 1});
    // 20 / 40 = 0.5, the share that a lost play still leaves as the level's best progress, in
    // memory and in the file.
    LightTile({20, 1});
    director_->Fail();

    EXPECT_FALSE(facade_->IsLevelCompleted(0, 0));
    EXPECT_FALSE(facade_->IsLevelUnlocked(0, 1));
    EXPECT_FLOAT_EQ(facade_->GetLevelBestProgress(0, 0), 0.5f);
    EXPECT_TRUE(Reports("level_reached").empty());
    EXPECT_FLOAT_EQ(Flushed().GetLevelRecord(0, 0).bestProgress, 0.5f);
}

TEST_F(PlaySessionTest, RunRecordsTheDailyResultAndSavesTheDailyTotal) {
    // The total is what the play adds over the last percent of 30: 55 - 30 = 25; a win counts as
    // 100 whatever column is lit, so 100 - 30 = 70; and 30 - 30 = 0.
    const struct {
        const char* name;
        int column;  // lit column, of a band ending at 100
        bool won;
        int total;
    } cases[] = {
        {"lost at 55 percent", 55, false, 25},
        {"won counts 100 percent", 20, true, 70},
        {"equal to the last percent adds nothing", 30, false, 0},
    };
    Finish(100, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh daily state with a last recorded percent of 30.
        facade_->ResetDailyChallenge();
        // Adding the negative of the total brings it to 0, so that c.total is the gain of this
        // play alone.
        facade_->AddDailyTotal(-facade_->GetDailyTotal());
        // Has to follow the reset. Its 30 is what Begin takes as the referencePercent checked
        // below.
        facade_->RecordDailyResult(2, ScoreResult(5, 0), 30);
        // Reports pile up over the cases, so each case compares against the number before its own
        // play.
        const std::size_t reportsBefore = Reports("daily_total").size();

        RunMode(2);
        session_->Begin(nullptr);
        director_->StartPlay();
        EXPECT_FLOAT_EQ(session_->stats.referencePercent, 30.0f);
        PutBall({60, 1});
        LightTile({c.column, 1});
        director_->Finish(c.won);

        const int percent = c.won ? 100 : c.column;
        EXPECT_EQ(facade_->GetDailyBestTotal(), percent);
        EXPECT_EQ(facade_->GetDailyTotal(), c.total);
        GameData disk = Flushed();
        // In the file the daily total is held in the player stats under legacyValue, so that field
        // is in use.
        EXPECT_EQ(disk.GetPlayerStats().legacyValue, c.total) << "the daily total reaches the file";
        EXPECT_EQ(disk.GetDailyChallenge().lastPercent, percent);
        const std::vector<std::string> reports = Reports("daily_total");
        if (c.total > 0) {
            // ASSERT rather than EXPECT, as back() on an empty list would be undefined.
            ASSERT_EQ(reports.size(), reportsBefore + 1);
            EXPECT_EQ(reports.back(), std::to_string(c.total));
        } else {
            EXPECT_EQ(reports.size(), reportsBefore) << "nothing gained, nothing reported";
        }
    }
}

TEST_F(PlaySessionTest, RunTierBestBeyondTheLastScoreIsSaved) {
    Finish(100, 0);
    // An earlier run got further, in a higher tier: this run's score does not count, its tier best does.
    facade_->RecordDailyResult(2, ScoreResult(80, 9), 40);
    RunMode(2);
    session_->Begin(nullptr);
    director_->StartPlay();
    // Column 50 falls short of the stored 80, but row 1 lies in tier 0 and the stored (80, 9) in
    // tier 1, so (50, 1) becomes the best of tier 0.
    PutBall({50, 1});
    director_->Finish(false);
    EXPECT_EQ(Flushed().GetDailyChallenge().runRecord.tierBests.find(0)->second, ScoreResult(50, 1));
}

TEST_F(PlaySessionTest, ChallengeCountsItsPlaysAndMarksItsMilestone) {
    ChallengeMode(2);
    session_->Begin(nullptr);
    director_->StartPlay();
    // The play is counted when it starts, before there is a result; the win below sets the reached
    // mark.
    EXPECT_EQ(facade_->GetMilestone(2).count, 1);
    director_->Finish(true);
    EXPECT_TRUE(Flushed().GetMilestone(2).reached);
    // The list is compared whole: one event, whose name ends in the challenge type, and none for
    // the start.
    EXPECT_EQ(analytics_->events, (std::vector<std::string>{"challenge_end_2"}));
}

TEST_F(PlaySessionTest, CrossingAWorldRequirementIsAnnouncedOnce) {
    facade_->GetLevelRecord(0, 0).bestPickups = 3;  // three stars stored
    LevelMode(0, 1);
    session_->Begin(nullptr);
    std::vector<int> announced;
    session_->WorldStarsReached.Add([&](int w) { announced.push_back(w); });

    director_->StartPlay();
    // One pickup is one star for this level, on top of the three stored for level 0.
    ReachPickup({3, 1}, 0);
    director_->CompleteLevel();  // 3 stars -> 4: world 1 asks for 4 (index 0 is never looked at)
    director_->CompleteLevel();  // the stored best is 1 now: 4 -> 4
    EXPECT_EQ(announced, (std::vector<int>{1}));
    // This event goes to the AnalyticsPlugin itself, not to the installed recorder, so it is
    // looked up there.
    EXPECT_TRUE(AnalyticsPlugin::WasLogged(std::string(PlaySession::kWorldStarsEventPrefix) + "1"));
    // Each completion sends one value, also when nothing changed: 1 for 3 to 4 stars, then 0.
    ASSERT_EQ(analytics_->values.size(), 2u);
    EXPECT_EQ(analytics_->values[0].amount, 1);
    EXPECT_EQ(analytics_->values[1].amount, 0);
}

TEST_F(PlaySessionTest, StarChangeIsAbsoluteAndAMarkedWorldIsNotAnnouncedAgain) {
    // First case: 3 + 3 = 6 stars stored, 3 with this play's 0 pickups, so the change is sent as 3
    // and not -3. Second case: 3 + 0 becomes 3 + 1 = 4, which meets world 1's requirement but
    // stays silent because of the mark.
    const struct {
        const char* name;
        int storedHere;  // stored best of the current level
        int collected;   // this play
        bool marked;     // world 1 already in the unlocked set
        int change;
        bool announced;
    } cases[] = {
        {"fewer pickups than the stored best", 3, 0, false, 3, false},
        {"world 1 already marked", 0, 1, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        facade_->GetLevelRecord(0, 0).bestPickups = 3;
        facade_->GetLevelRecord(0, 1).bestPickups = c.storedHere;
        // Nothing in the loop takes the mark back, so a case that needs world 1 unmarked has to
        // come before this one.
        if (c.marked) facade_->UnlockWorld(1);
        LevelMode(0, 1);
        session_->Begin(nullptr);
        // Filled after Begin, which starts the stats anew. Repeating one cell is enough, since
        // entries are counted and not distinct cells.
        session_->stats.scorePickups.assign(static_cast<std::size_t>(c.collected), GridPoint(1, 1));
        bool announced = false;
        session_->WorldStarsReached.Add([&](int) { announced = true; });
        analytics_->values.clear();

        session_->UpdateStars();
        EXPECT_EQ(announced, c.announced);
        ASSERT_EQ(analytics_->values.size(), 1u);
        EXPECT_EQ(analytics_->values[0].name, "star_change");
        EXPECT_EQ(analytics_->values[0].amount, c.change);
        // The handler holds a reference to this pass's announced, so it has to go before that
        // variable does.
        session_->WorldStarsReached.Clear();
    }
}

}  // namespace
}  // namespace quorvel
