// Board set-up with a game director: the lighting palettes, the movers and action tiles started on the
// beat near the ball, the toggles on the initial beat, the end of a play, and the handed-over board.
#include "core/board_view/board_setup.h"

#include <functional>
#include <vector>

#include "core/director/game_director.h"
#include "engine/random/random.h"
#include "tests/core/board_view/board_test_support.h"
#include "ui/framework/screen_args.h"

namespace quorvel {
namespace {

using namespace testing;

// One occupied cell, with y counted upward from the bottom row. The mover test also uses these
// lists as its expectations, pairing entry i with offset i.
struct Placed {
    GridPoint at;
    int value;
};

// Fixture that drives one BoardSetup by hand. A test assigns ball_, calls OnBeat or raises a
// director event, then reads tiles through Tile(). The TileLit handler appends to lit_ in the
// order the tiles are lit, so tests that act several times clear it in between.
class BoardSetupTest : public BoardTest {
  protected:
    // The base comes first because it registers boardPrefab_ and creates the configuration and
    // catalogue. The director must exist before NewSetup, which copies director_ into the new
    // set-up.
    void SetUp() override {
        BoardTest::SetUp();
        director_ = GameObject::Create("Director")->AddComponent<GameDirector>();
        // Never started: the tests raise the director's events themselves.
        director_->SetEnabled(false);
        // The counter belongs to the fixture, not to a set-up, so it also shows whether a second
        // set-up on the same director announces its board.
        director_->BoardReady.Add([this] { ++boardReady_; });
        setup_ = NewSetup();
    }

    // A board of width × height with the given values at the given cells.
    static std::shared_ptr<BoardGrid> Board(int width, int height, const std::vector<Placed>& placed) {
        std::vector<std::vector<std::int32_t>> rows(
            static_cast<std::size_t>(height), std::vector<std::int32_t>(static_cast<std::size_t>(width), 0));
        // BoardGrid::FromValues takes rows from the top, so y is flipped here: on a board of
        // height 2, cell (2, 1) is written to rows[0][2] and cell (0, 0) to rows[1][0]. If a cell
        // is listed twice, the later value stays. Positions must lie inside the board, as nothing
        // checks the indices.
        for (const Placed& p : placed)
            rows[static_cast<std::size_t>(height - 1 - p.at.y)][static_cast<std::size_t>(p.at.x)] = p.value;
        return Grid(rows);
    }

    // Wires the references a set-up needs but builds no board; the caller follows with Setup or
    // SetupFromHandedOver. The hand-over test calls it a second time, and both set-ups then report
    // into the same lit_.
    Ref<BoardSetup> NewSetup() {
        Ref<BoardSetup> setup = GameObject::Create("BoardSetup")->AddComponent<BoardSetup>();
        setup->director = director_;
        setup->boardViewPrefab = boardPrefab_;
        // The lambda reads ball_ when it is called, so a later assignment to ball_ takes effect
        // without wiring the set-up again.
        setup->ballReader = [this] { return ball_; };
        setup->TileLit.Add([this](const Ref<TileView>& tile) { lit_.push_back(tile->cell->position); });
        return setup;
    }

    void LevelMode() {
        ScreenArgs args;
        args.Set(ArgKeys::kLevelParams, LevelParams("level", 0, 0));
        director_->ApplySceneParameters(args);
    }
    // Empty arguments carry neither level nor run parameters, which gives the palette test its
    // case without a mode.
    void NoMode() { director_->ApplySceneParameters(ScreenArgs()); }
    // Only the last run parameter varies, because the palette test tells runs apart by difficulty
    // alone.
    void RunMode(int difficulty) {
        ScreenArgs args;
        args.Set(ArgKeys::kRunParams, RunParams(1, 1.0f, 1.0f, 1.0f, 50, 3, difficulty));
        director_->ApplySceneParameters(args);
    }

    // Goes through setup_, so after the hand-over test reassigns setup_ the same call reads the
    // new board.
    Ref<TileView> Tile(int x, int y) const { return setup_->boardView->TryGetTile(x, y); }

    Ref<GameDirector> director_;
    Ref<BoardSetup> setup_;
    BallReading ball_;
    std::vector<GridPoint> lit_;
    int boardReady_ = 0;
};

// Only two of the six cells are filled, so the count of two tiles also shows that empty cells get
// none.
TEST_F(BoardSetupTest, SetupBuildsItsOwnBoardViewAndAnnouncesItOnce) {
    auto grid = Board(3, 2, {{{0, 0}, B}, {{2, 1}, B}});
    setup_->Setup(grid);

    ASSERT_TRUE(setup_->boardView);
    EXPECT_EQ(setup_->boardView->transform().parent(), &setup_->transform());
    EXPECT_FALSE(setup_->boardView->tintByHeight);
    EXPECT_EQ(setup_->Grid(), grid);
    EXPECT_EQ(setup_->boardView->ListTiles().size(), 2u);
    EXPECT_EQ(boardReady_, 1);
}

// Levels and the case without a mode choose the palette by the ball's band row: 0 gives 2, 8 gives
// 3, 16 gives 4, and 24 or 80 gives 14. Runs go by difficulty instead: 1 gives 2, 2 gives 3, and
// 0, 3 and 7 give 4. Difficulty 1 is tried at band row 24, where the band would have given 14, so
// the two rules cannot be confused.
TEST_F(BoardSetupTest, LitTileTakesTheColourOfTheRunOrOfTheBallsBand) {
    setup_->Setup(Board(1, 1, {{{0, 0}, B}}));
    struct Case {
        const char* what;
        std::function<void()> mode;
        int bandRow;
        int palette;
    };
    const std::vector<Case> cases = {
        {"level, first band", [&] { LevelMode(); }, 0, 2},
        {"level, second band", [&] { LevelMode(); }, 8, 3},
        {"level, third band", [&] { LevelMode(); }, 16, 4},
        {"level, fourth band", [&] { LevelMode(); }, 24, 14},
        {"level, far above", [&] { LevelMode(); }, 80, 14},
        {"no mode goes by the band", [&] { NoMode(); }, 8, 3},
        {"run, difficulty 1", [&] { RunMode(1); }, 24, 2},
        {"run, difficulty 2", [&] { RunMode(2); }, 0, 3},
        {"run, difficulty 3", [&] { RunMode(3); }, 0, 4},
        {"run, difficulty 0", [&] { RunMode(0); }, 0, 4},
        {"run, difficulty 7", [&] { RunMode(7); }, 0, 4},
    };
    // The eleven cases share one board and take beats 1 to 11, so the same tile is recoloured
    // again and again and no case relies on a fresh one.
    int beat = 1;
    for (const Case& c : cases) {
        c.mode();
        ball_.bandRow = c.bandRow;
        // Without this the list would still hold the tile lit by the case before, and the exact
        // comparison below would fail.
        lit_.clear();
        setup_->OnBeat(beat++);
        EXPECT_EQ(MainColor(*Tile(0, 0)), Palette(c.palette)) << c.what;
        EXPECT_EQ(SecondaryColor(*Tile(0, 0)), Palette(c.palette)) << c.what;
        EXPECT_EQ(lit_, std::vector<GridPoint>{GridPoint(0, 0)}) << c.what;
    }
}

// Each mover is placed so that its travel ends at row 2: the riser from row 1 and the sinker from
// row 3 move one row, the double riser from row 0 and the double sinker from row 4 move two.
TEST_F(BoardSetupTest, LightsTheBallsTileAndTheMoverTopsThatArrivedAtItsRow) {
    // Column 1 around the ball's row 2: every mover whose top ends there. Column 2: plain blocks.
    setup_->Setup(Board(3, 5,
                        {{{1, 0}, DR},
                         {{1, 1}, R},
                         {{1, 2}, B},
                         {{1, 3}, S},
                         {{1, 4}, DS},
                         {{2, 1}, B},
                         {{2, 2}, B},
                         {{2, 3}, B}}));
    // The values are the ball's cell, its band row and its pause beat. A pause beat of -1 matches
    // none of the beats played here, so lighting stays on.
    ball_ = BallReading{GridPoint(1, 2), 0, -1};
    setup_->OnBeat(1);
    // The order is part of the check: the ball's own tile, then one and two rows below, then one
    // and two rows above. No frame runs after OnBeat, so the lighting has to happen inside that
    // call.
    EXPECT_EQ(lit_, (std::vector<GridPoint>{{1, 2}, {1, 1}, {1, 0}, {1, 3}, {1, 4}}));

    lit_.clear();
    ball_.cell = GridPoint(2, 2);
    setup_->OnBeat(2);
    EXPECT_EQ(lit_, std::vector<GridPoint>{GridPoint(2, 2)}) << "blocks above and below are not movers";

    lit_.clear();
    ball_.pauseBeat = 3;
    setup_->OnBeat(3);
    EXPECT_TRUE(lit_.empty()) << "nothing is lit on the ball's pause beat";
}

// The ball at column 2 starts movers in columns 2 to 4. Each waiting tile misses the area by one
// step: (5, 3) is a column too far ahead, (1, 3) a column behind, (4, 10) a row above the band and
// (3, 0) a row below it.
TEST_F(BoardSetupTest, MoversAndActionTilesNearTheBallStartOncePerPlay) {
    // Ball at column 2 in the band starting at row 1 (band height 8: rows 1 to 9 count).
    const std::vector<Placed> started = {{{4, 3}, R}, {{2, 5}, R}, {{3, 9}, S}, {{3, 2}, DS}};
    // Entry i is the travel of started[i]: one row is 90 units, so a riser ends 90 higher, a
    // sinker 90 lower and a double sinker 180 lower.
    const std::vector<float> offsets = {90.0f, 90.0f, -90.0f, -180.0f};
    const std::vector<Placed> waiting = {{{5, 3}, R}, {{4, 10}, DR}, {{1, 3}, R}, {{3, 0}, R}};
    std::vector<Placed> all = started;
    all.insert(all.end(), waiting.begin(), waiting.end());
    // The action tile lies inside the started area. The block after it is the ball's own tile, the
    // one expected in lit_ at the end.
    all.push_back({{4, 1}, A});
    all.push_back({{2, 1}, B});
    setup_->Setup(Board(6, 11, all));
    int triggered = 0;
    setup_->ActionTileTriggered.Add([&] { ++triggered; });
    Ref<TileView> action = Tile(4, 1);
    // BuildTile does not hide the action object, so this confirms that it is hidden before the
    // trigger. Otherwise the later check that it is active would prove nothing.
    ASSERT_FALSE(action->actionObject->activeSelf());

    ball_ = BallReading{GridPoint(2, 1), 1, 1};
    setup_->OnBeat(1);  // the pause beat still moves the board
    RunFor(0.2f);
    // The second beat finds the same tiles in range. If they started again, a riser would end 180
    // units up instead of 90 and triggered would be 2.
    setup_->OnBeat(2);
    RunFor(0.2f);

    for (std::size_t i = 0; i < started.size(); ++i) {
        const GridPoint p = started[i].at;
        EXPECT_FLOAT_EQ(Local(Tile(p.x, p.y)).y, p.y * 90.0f + offsets[i]) << p.ToString();
        // A riser's sprite grows with its travel so that its foot stays covered: 45 + 90 = 135 for
        // a single riser. The sizes of sinkers are not compared here.
        if (offsets[i] > 0) {
            EXPECT_FLOAT_EQ(Tile(p.x, p.y)->sizableSprite->size.y, 45.0f + offsets[i]) << p.ToString();
        }
    }
    for (const Placed& w : waiting)
        EXPECT_FLOAT_EQ(Local(Tile(w.at.x, w.at.y)).y, w.at.y * 90.0f) << w.at.ToString();
    EXPECT_EQ(triggered, 1);
    EXPECT_TRUE(action->actionObject->activeSelf());
    EXPECT_EQ(action->overlayGraphic->color(), Color(1, 1, 1, 1));
    EXPECT_EQ(lit_, std::vector<GridPoint>{GridPoint(2, 1)}) << "lit on the second beat only";
}

// Columns are 100 units apart. The back toggle's own column is at x = 100 and it stands at 0 on
// beat 0; the ahead toggle's is at 300 and it stands at 400. On beat 2 both are back in their own
// columns.
TEST_F(BoardSetupTest, LevelLoadedAppliesBeatZeroThenTogglesFollowTheBeats) {
    setup_->Setup(Board(5, 1, {{{0, 0}, B}, {{1, 0}, TB}, {{3, 0}, CellValue::ToggleAhead}}));
    ball_ = BallReading{GridPoint(0, 0), 0, -1};

    // The director is disabled, so the test raises the event itself. The lit tile is checked
    // before a frame runs, while the toggles get 0.2 s to finish moving.
    director_->LevelLoaded.Raise();
    EXPECT_EQ(lit_, std::vector<GridPoint>{GridPoint(0, 0)}) << "the start tile is lit during the intro";
    RunFor(0.2f);
    EXPECT_FLOAT_EQ(Local(Tile(1, 0)).x, 0.0f) << "a back toggle stands in the column behind on beat 0";
    EXPECT_FLOAT_EQ(Local(Tile(3, 0)).x, 400.0f) << "an ahead toggle stands in the column ahead";

    setup_->OnBeat(2);
    RunFor(0.2f);
    EXPECT_FLOAT_EQ(Local(Tile(1, 0)).x, 100.0f);
    EXPECT_FLOAT_EQ(Local(Tile(3, 0)).x, 300.0f);
}

// The dropped columns reach from 6 behind the ball to 10 ahead of it. Tiles are placed on the
// edges of that area, (2, 0) and (18, 8), and one step outside it at (1, 0), (19, 0) and (8, 9).
TEST_F(BoardSetupTest, CompletingShowsTheGoalDropsTheTilesAroundTheBallAndHidesTheBoard) {
    // Ball at (8, 1), band rows 0 to 8: columns 2 to 18 drop.
    setup_->Setup(
        Board(21, 10, {{{8, 1}, F}, {{2, 0}, B}, {{18, 8}, B}, {{1, 0}, B}, {{19, 0}, B}, {{8, 9}, B}}));
    ball_ = BallReading{GridPoint(8, 1), 0, -1};

    director_->LevelCompleted.Raise();
    Ref<GameObject> goal = setup_->boardView->goalEffect;
    ASSERT_TRUE(goal);
    EXPECT_EQ(goal->transform().parent(), &Tile(8, 1)->transform());
    // As first child the goal effect comes ahead of the tile's other children. It begins fully
    // transparent and has passed an alpha of 0.4 by the next check.
    EXPECT_EQ(goal->transform().GetSiblingIndex(), 0);
    EXPECT_FLOAT_EQ(goal->GetComponent<CanvasGroup>()->alpha(), 0.0f);

    // At 0.75 s the drop is well under way but the board is still active. The further 0.2 s brings
    // the total to 0.95 s, past the moment of hiding.
    RunFor(0.75f);
    EXPECT_GT(goal->GetComponent<CanvasGroup>()->alpha(), 0.4f);
    for (GridPoint p : {GridPoint(2, 0), GridPoint(18, 8), GridPoint(8, 1)})
        EXPECT_LT(Local(Tile(p.x, p.y)).y, p.y * 90.0f - 100.0f) << p.ToString() << " drops";
    for (GridPoint p : {GridPoint(1, 0), GridPoint(19, 0), GridPoint(8, 9)})
        EXPECT_FLOAT_EQ(Local(Tile(p.x, p.y)).y, p.y * 90.0f) << p.ToString() << " stays";
    EXPECT_TRUE(setup_->boardView->gameObject().activeSelf());

    RunFor(0.2f);
    EXPECT_FALSE(setup_->boardView->gameObject().activeSelf()) << "hidden 0.9 s after the end";
}

// Plays a board until it is thoroughly changed, moves its tiles to another view, and checks that a
// new set-up returns everything to its starting state while keeping the same tile objects.
TEST_F(BoardSetupTest, HandedOverBoardIsResetNotRebuiltAndDoesNotShake) {
    auto grid = Board(4, 3, {{{0, 0}, B}, {{1, 0}, R}, {{2, 0}, B}, {{2, 1}, F}, {{3, 0}, B}});
    // The pickup has to be on the cell before Setup, because building the tile is what creates the
    // pickup's visual.
    grid->GetCell(3, 0)->pickup = std::make_shared<CellPickup>(0);
    setup_->Setup(grid);
    Ref<BoardView> old = setup_->boardView;
    // Kept from before the play as the reference for two later checks: that the reset brings the
    // riser back here, and that a new play lifts it again.
    const Vector3 riserBase = Local(Tile(1, 0));

    // A play: the riser rises, the ball's tile is lit, the pickup is collected, markers and goal shown.
    ball_ = BallReading{GridPoint(0, 0), 0, -1};
    setup_->OnBeat(1);
    grid->GetCell(3, 0)->pickup->collected = true;
    director_->PickupReached.Raise(grid->GetCell(3, 0));
    old->PlaceBestMarker(GridPoint(2, 0));
    old->ShowGoal(GridPoint(3, 0));
    RunFor(0.2f);
    // These two assertions make sure the play really changed the board. If the riser had not
    // moved, the reset checks further down would pass without testing anything.
    ASSERT_GT(Local(Tile(1, 0)).y, riserBase.y);
    ASSERT_TRUE(Tile(3, 0)->collectedPickupVisual);
    std::vector<Vector3> before;
    for (const Ref<TileView>& tile : old->ListTiles())
        before.push_back(Local(tile));
    // The fixed seed makes the shake repeatable. The same seed is set again for the handed-over
    // board, so its stillness cannot come from a different random sequence.
    Random::InitState(11);
    director_->PlayFinished.Raise(false);
    bool shook = false;
    // No frame runs between the event and this comparison, so the shake must move tiles at once.
    // One displaced tile is enough.
    for (std::size_t i = 0; i < before.size(); ++i)
        shook = shook || !(Local(old->ListTiles()[i]) == before[i]);
    EXPECT_TRUE(shook) << "a board built by this set-up shakes at the end";
    RunFor(0.4f);

    // The restart carries the tiles over to a new view that survives the load, inactive.
    Ref<GameObject> holder = GameObject::Create("Board");
    Ref<BoardView> handed = holder->AddComponent<BoardView>();
    handed->TakeReferencesFrom(*old);
    // Re-parenting takes the child out of the old view, so index 0 is always the next one to move.
    // Counting an index upward would skip every other child.
    while (old->transform().childCount() > 0)
        old->transform().GetChild(0)->SetParent(&holder->transform(), true);
    holder->SetActive(false);
    // The frame that follows lets the destruction take effect before the next set-up is created,
    // so the two do not live side by side.
    Destroy(setup_->gameObjectRef());
    Engine::RunFrame();

    lit_.clear();
    Ref<BoardSetup> next = NewSetup();
    next->SetupFromHandedOver(handed);
    // From here on Tile() reads the handed-over view, while `old` must no longer be used.
    setup_ = next;

    EXPECT_EQ(boardReady_, 1) << "no second BoardReady";
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_EQ(handed->transform().parent(), &next->transform());
    EXPECT_EQ(Tile(1, 0), handed->TryGetTile(1, 0));
    // The riser had climbed during the play, so this equality shows that the reset undid its
    // travel; the sprite height of 45 on the next line shows the same for its stretching.
    EXPECT_EQ(Local(Tile(1, 0)), riserBase);
    EXPECT_FLOAT_EQ(Tile(1, 0)->sizableSprite->size.y, 45.0f);
    EXPECT_EQ(MainColor(*Tile(0, 0)), Palette(5)) << "the lit tile is neutral again";
    EXPECT_EQ(MainColor(*Tile(2, 1)), Palette(2)) << "finish tiles keep their band colour";
    EXPECT_FALSE(grid->GetCell(3, 0)->pickup->collected);
    EXPECT_TRUE(Tile(3, 0)->pickupVisual) << "the pickup is shown again";
    EXPECT_TRUE(handed->bestMarkers.empty());
    EXPECT_FALSE(handed->goalEffect);

    Random::InitState(11);
    director_->PlayFinished.Raise(false);
    RunFor(0.1f);
    for (const Ref<TileView>& tile : handed->ListTiles())
        EXPECT_EQ(Local(tile), tile->basePosition) << tile->cell->position.ToString() << " does not shake";

    // Movers start once per play, and this one has already started on beat 1 before. Rising again
    // shows that the reset also cleared that memory.
    setup_->OnBeat(1);
    RunFor(0.2f);
    EXPECT_GT(Local(Tile(1, 0)).y, riserBase.y) << "the riser starts again in the new play";
    EXPECT_EQ(lit_, std::vector<GridPoint>{GridPoint(0, 0)});
}

}  // namespace
}  // namespace quorvel
