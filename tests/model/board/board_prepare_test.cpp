// Tests of board preparation: free flags, start and finish cells, launcher links and the toggle
// cycle, on small hand-made boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/board/board_grid.h"
#include "tests/support/scratch_folder.h"

namespace quorvel {
namespace {

using testing::ScratchFolder;

// Rows from the top, as FromValues takes them.
std::shared_ptr<BoardGrid> Grid(const std::vector<std::vector<std::int32_t>>& rows) {
    auto grid = BoardGrid::FromValues(rows);
    EXPECT_NE(grid, nullptr);
    return grid;
}

// The free flags drawn like the rows above: top row first, '.' free, '#' solid.
std::vector<std::string> FreeArt(const BoardGrid& grid) {
    std::vector<std::string> art;
    // Row 0 is the bottom, so the rows are walked downward from the highest. The drawing then
    // lines up with the rows that were given to Grid.
    for (int y = grid.Height() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < grid.Width(); ++x)
            row += grid.GetCell(x, y)->free ? '.' : '#';
        art.push_back(row);
    }
    return art;
}

// Copies the points in the set's own iteration order, so a comparison checks the order in which
// they were collected as well as the content.
std::vector<GridPoint> Points(const GridPointSet& set) {
    return std::vector<GridPoint>(set.begin(), set.end());
}

// The scratch folder is here for its log: Prepare reports faults in the board's content as
// warnings, and the tests search for them by part of the text.
class BoardPrepareTest : public ::testing::Test {
  protected:
    ScratchFolder scratch_;
};

TEST_F(BoardPrepareTest, FreeFlagsCountMoversAtTheirFinalRows) {
    constexpr int R = CellValue::Riser, S = CellValue::Sinker, DR = CellValue::DoubleRiser,
                  DS = CellValue::DoubleSinker, B = CellValue::Block;
    struct Case {
        const char* what;
        std::vector<std::vector<std::int32_t>> rows;
        std::vector<std::string> free;
    };
    // Movers change flags in their own column after the plain codes are read. In the double riser
    // case the riser in row 0 would fill rows 1 and 2, but the double sinker in row 2 frees itself
    // and row 1, so sinkers have the last word. The same holds for a single sinker right above a
    // riser. A mover in the top or bottom row must leave out the part of its effect that falls off
    // the board.
    const std::vector<Case> cases = {
        {"only Empty is free, whatever the other code",
         {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18, 99}},
         {".##############"}},
        {"a riser fills one cell above, a double riser two",
         {{0, 0}, {0, 0}, {0, 0}, {R, DR}},
         {"..", ".#", "##", "##"}},
        {"a block above a riser stays solid", {{0}, {B}, {R}}, {".", "#", "#"}},
        {"a sinker above a riser is free", {{0}, {S}, {R}}, {".", ".", "#"}},
        {"a sinker frees only itself", {{S}, {B}}, {".", "#"}},
        {"a double sinker frees itself and the block below", {{DS}, {B}, {B}}, {".", ".", "#"}},
        {"a double sinker over a double riser's cells wins", {{0}, {DS}, {0}, {DR}}, {".", ".", ".", "#"}},
        {"movers at the edges write nothing outside", {{R, DS}}, {"#."}},
        {"neighbours are read in the same column only", {{0, 0}, {R, 0}}, {"#.", "#."}},
    };
    for (const Case& c : cases) {
        auto grid = Grid(c.rows);
        // Prepare has to run before the flags are read, since it is the step that works them out
        // from the codes.
        grid->Prepare();
        EXPECT_EQ(FreeArt(*grid), c.free) << c.what;
    }
}

TEST_F(BoardPrepareTest, ActionTileIsSolidOnlyWithTheDeveloperFlag) {
    auto grid = Grid({{CellValue::ActionTile}});
    grid->Prepare();
    EXPECT_TRUE(grid->GetCell(0, 0)->free);

    // A second scratch folder with the developer flag on takes over while the fixture's own is
    // still alive. The same grid then gives the other answer, so the flag is read at each
    // preparation and not once for the program.
    ScratchFolder developer(true);
    grid->Prepare();
    EXPECT_FALSE(grid->GetCell(0, 0)->free);
}

TEST_F(BoardPrepareTest, StartIsTheLastStartBlockAndFinishesAreCollectedInScanOrder) {
    constexpr int St = CellValue::StartBlock, F = CellValue::FinishBlock;
    // The scan goes column by column, each from the bottom up. It meets start blocks at (1, 0),
    // (3, 0) and (3, 1), and since a later one replaces an earlier one, (3, 1) remains.
    auto grid = Grid({
        {0, 0, 0, 0, F},
        {0, 0, 0, St, 0},
        {0, St, F, St, F},
    });
    // Entered before the preparation to show that Prepare leaves the checkpoint table alone,
    // unlike the finish cells, which it collects afresh.
    grid->checkpointMap.insert_or_assign(GridPoint(4, 0), 7);
    grid->Prepare();
    EXPECT_EQ(grid->startCell, GridPoint(3, 1));
    ASSERT_TRUE(grid->finishCells.has_value());
    EXPECT_EQ(Points(*grid->finishCells), (std::vector<GridPoint>{{2, 0}, {4, 0}, {4, 2}}));
    EXPECT_FALSE(scratch_.log.Contains(LogType::Warning, "board has"));

    // Prepared again without start or finish blocks: the tables are rebuilt, the start cell and
    // the checkpoint table stay, and the content fault is logged.
    for (int x = 0; x < grid->Width(); ++x)
        for (int y = 0; y < grid->Height(); ++y)
            grid->GetCell(x, y)->value = CellValue::Block;
    grid->Prepare();
    EXPECT_EQ(grid->startCell, GridPoint(3, 1));
    ASSERT_TRUE(grid->finishCells.has_value());
    // The set is present but empty: the finish cells of the first preparation must not linger when
    // the board no longer has them.
    EXPECT_TRUE(grid->finishCells->empty());
    EXPECT_EQ(grid->CheckpointIndex(GridPoint(4, 0)), 7);
    EXPECT_TRUE(scratch_.log.Contains(LogType::Warning, "no start block"));
    EXPECT_TRUE(scratch_.log.Contains(LogType::Warning, "no finish block"));
}

TEST_F(BoardPrepareTest, AGridWithoutCellsPreparesToEmptyTables) {
    BoardGrid grid;
    // Set beforehand because Prepare writes the start cell only when it finds a start block; here
    // it finds none and must leave this value.
    grid.startCell = GridPoint(2, 5);
    grid.Prepare();
    ASSERT_TRUE(grid.finishCells.has_value());
    EXPECT_TRUE(grid.finishCells->empty());
    EXPECT_TRUE(grid.launcherLinks.empty());
    EXPECT_TRUE(grid.toggles.empty());
    EXPECT_EQ(grid.startCell, GridPoint(2, 5));
}

TEST_F(BoardPrepareTest, LaunchersLinkToTheFirstTargetAtOrAboveTheirRowInTheNextColumn) {
    constexpr int L = CellValue::Launcher, T = CellValue::LauncherTarget;
    auto grid = Grid({
        {0, T, 0, 0, 0, 0, 0},
        {0, T, 0, T, 0, 0, 0},
        {L, 0, 0, 0, 0, 0, 0},
        {0, T, L, T, L, 0, L},
    });
    grid->Prepare();
    // The launcher at (0, 1) looks up column 1 from its own row. The target at (1, 0) is below it,
    // so (1, 2) is the first match, and the one at (1, 3) is never chosen.
    GridPoint target;
    ASSERT_TRUE(grid->TryGetLauncherTarget(GridPoint(0, 1), target));
    EXPECT_EQ(target, GridPoint(1, 2)) << "the target below the launcher is not taken";
    ASSERT_TRUE(grid->TryGetLauncherTarget(GridPoint(2, 0), target));
    EXPECT_EQ(target, GridPoint(3, 0)) << "a target in the launcher's own row counts, the lowest wins";
    EXPECT_FALSE(grid->TryGetLauncherTarget(GridPoint(4, 0), target)) << "no target in the next column";
    EXPECT_FALSE(grid->TryGetLauncherTarget(GridPoint(6, 0), target)) << "last column: no next column";
    // The launchers at (4, 0) and (6, 0) get no entry at all. A lookup for them fails instead of
    // giving a made-up target, and the warning counts the two of them.
    EXPECT_EQ(grid->launcherLinks.size(), 2u);
    EXPECT_TRUE(scratch_.log.Contains(LogType::Warning, "2 launchers without a target"));

    // The links are found again on every preparation: with the lower target gone, the upper one.
    grid->GetCell(3, 0)->value = CellValue::Block;
    // Nothing tells the grid that a cell's code was changed, so the old link to (3, 0) would stand
    // until this call.
    grid->Prepare();
    ASSERT_TRUE(grid->TryGetLauncherTarget(GridPoint(2, 0), target));
    EXPECT_EQ(target, GridPoint(3, 2));
    EXPECT_EQ(grid->launcherLinks.size(), 2u);
}

TEST_F(BoardPrepareTest, ToggleRecordsHoldTheGridsOwnCellsInTheirOwnColumn) {
    auto grid = Grid({{CellValue::ToggleAhead, 0}, {1, CellValue::ToggleBack}});
    grid->Prepare();
    ASSERT_EQ(grid->toggles.size(), 2u);
    // Copies the shared pointers, which keeps the first records alive past the second preparation.
    // The pointer comparison at the end is then meaningful, because a new record can't reuse the
    // address of an old one.
    std::vector<std::shared_ptr<ToggleRecord>> records(grid->toggles.begin(), grid->toggles.end());
    // Scan order: column 0 upward, then column 1.
    EXPECT_EQ(records[0]->cell, grid->GetCell(0, 1));
    // The state is not simply "at home": the two kinds read it in opposite ways, so the same value
    // means different columns for them.
    EXPECT_FALSE(records[0]->state) << "ToggleAhead: false is its own column";
    EXPECT_EQ(records[1]->cell, grid->GetCell(1, 0));
    EXPECT_TRUE(records[1]->state) << "ToggleBack: true is its own column";

    grid->Prepare();
    std::vector<std::shared_ptr<ToggleRecord>> again(grid->toggles.begin(), grid->toggles.end());
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again[0], records[0]) << "a new preparation makes new records";
}

TEST_F(BoardPrepareTest, TogglesSwitchEveryTwoBeatsAndMoveTheirNeighboursFlag) {
    // Blocks, a ToggleBack at 1, a block, a ToggleAhead at 3, a block.
    auto grid = Grid({{1, CellValue::ToggleBack, 1, CellValue::ToggleAhead, 1}});
    grid->Prepare();
    EXPECT_EQ(FreeArt(*grid), std::vector<std::string>{"#####"}) << "both stand in their own column";

    std::vector<std::pair<GridPoint, bool>> raised;
    // The record comes by reference and its state changes on later beats, so the handler stores
    // the position and the state of that moment.
    grid->ToggleChanged = [&](const ToggleRecord& r) { raised.emplace_back(r.cell->position, r.state); };
    struct Step {
        int beat;
        const char* free;
        bool backState;
        bool aheadState;
    };
    // Beats 4k and 4k+1: both blocks stand outside their column; 4k+2 and 4k+3: in it.
    const std::vector<Step> steps = {
        {0, "#.#.#", false, true}, {1, "#.#.#", false, true},  {2, ".###.", true, false},
        {3, ".###.", true, false}, {4, "#.#.#", false, true},  {6, ".###.", true, false},
        {9, ".###.", true, false}, {12, "#.#.#", false, true}, {-2, ".###.", true, false},
    };
    // A switch happens on even beats only. Beat 9 follows beat 6 directly and keeps its state,
    // although a run through beat 8 would have left both blocks outside. Beat -2 counts as the
    // second half of a four-beat cycle, like 2 and 6, so a negative beat doesn't flip the phase.
    for (const Step& s : steps) {
        raised.clear();
        grid->UpdateToggles(s.beat, 2);
        // At beat 0 the blocks leave columns 1 and 3 free and stand in 0 and 4. At beat 2 they are
        // back, and columns 0 and 4 become free although their code is a plain block: the
        // returning toggle clears its neighbour's flag without looking at the code.
        EXPECT_EQ(FreeArt(*grid), std::vector<std::string>{s.free}) << "beat " << s.beat;
        // Raised for both on every beat, also when nothing moved.
        EXPECT_EQ(raised,
                  (std::vector<std::pair<GridPoint, bool>>{{{1, 0}, s.backState}, {{3, 0}, s.aheadState}}))
            << "beat " << s.beat;
    }
}

TEST_F(BoardPrepareTest, TogglesAtTheEdgesAlternateAloneAndSurviveBadHandlers) {
    auto grid = Grid({{CellValue::ToggleBack, 1, CellValue::ToggleAhead}});
    grid->Prepare();
    // Calling an empty std::function throws, so the grid has to test the handler before it raises
    // the event.
    grid->ToggleChanged = nullptr;  // an emptied handler must not throw on the beat
    grid->UpdateToggles(0, 1);
    // The neighbours would be columns -1 and 3, outside the board. The toggles change just their
    // own flags, and the block in column 1 is not touched by either.
    EXPECT_EQ(FreeArt(*grid), std::vector<std::string>{".#."});
    grid->UpdateToggles(2, 1);
    EXPECT_EQ(FreeArt(*grid), std::vector<std::string>{"###"});

    // A record without a cell has no position and no flag to change. UpdateToggle logs it and goes
    // on instead of reading through a null pointer.
    ToggleRecord orphan;
    grid->UpdateToggle(orphan, 0);
    EXPECT_TRUE(scratch_.log.Contains(LogType::Warning, "without a cell"));
}

TEST_F(BoardPrepareTest, OnlyTogglesWithinSevenBehindAndFifteenAheadOfTheBallSwitch) {
    std::vector<std::int32_t> row(30, CellValue::Block);
    for (int x : {2, 3, 25, 26})
        row[static_cast<std::size_t>(x)] = CellValue::ToggleAhead;
    auto grid = Grid({row});
    grid->Prepare();

    std::vector<int> raised;
    grid->ToggleChanged = [&](const ToggleRecord& r) { raised.push_back(r.cell->position.x); };
    // Reads the state of all toggles, those out of reach included. The raised list can't show
    // them, since nothing is raised for a toggle outside the window.
    auto states = [&] {
        std::vector<bool> s;
        for (const auto& record : grid->toggles)
            s.push_back(record->state);
        return s;
    };
    struct Step {
        int beat;
        int ball;
        std::vector<int> raised;
        std::vector<bool> states;  // columns 2, 3, 25, 26
    };
    const std::vector<Step> steps = {
        {0, 10, {3, 25}, {false, true, true, false}},    // 2 is eight behind, 26 sixteen ahead
        {1, 11, {25, 26}, {false, true, true, false}},   // 26 comes in reach on an odd beat: no switch yet
        {2, 11, {25, 26}, {false, true, false, false}},  // 3 is out of reach now and keeps its state
        {4, 11, {25, 26}, {false, true, true, true}},
    };
    // With the ball in column 10 the window runs from 3 to 25, and in column 11 from 4 to 26.
    // Column 3 switches on beat 0 and then falls behind, so it stays true to the end. Column 26
    // enters on beat 1, but its state is first set on beat 2, to false, and beat 4 makes it true
    // together with 25.
    for (const Step& s : steps) {
        raised.clear();
        grid->UpdateToggles(s.beat, s.ball);
        EXPECT_EQ(raised, s.raised) << "beat " << s.beat;
        EXPECT_EQ(states(), s.states) << "beat " << s.beat;
    }
    // Columns near the integer limits do not wrap the window.
    raised.clear();
    // INT32_MAX + 15 and INT32_MIN - 7 don't fit in 32 bits. If the window's edges wrapped,
    // columns at the other end of the number range could fall inside it.
    grid->UpdateToggles(0, INT32_MAX);
    grid->UpdateToggles(0, INT32_MIN);
    EXPECT_TRUE(raised.empty());
}

// The run generator's join: b's column 0 is dropped, the others follow a's columns.
std::shared_ptr<BoardGrid> JoinPieces(const BoardGrid& a, const BoardGrid& b) {
    auto joined = std::make_shared<BoardGrid>();
    const int height = std::max(a.Height(), b.Height());
    // Two pieces of five columns give 5 + 5 - 1 = 9, because the first column of b is left out.
    joined->AllocateCells(a.Width() + b.Width() - 1, height);
    for (int i = 0; i < joined->Width(); ++i)
        for (int j = 0; j < height; ++j) {
            // The cells are shared with the piece and not copied, so preparing the joined board
            // also changes the free flags seen through a and b. Slots above the shorter piece keep
            // the cell that AllocateCells put there.
            if (i < a.Width() && j < a.Height()) joined->SetCell(i, j, a.GetCell(i, j));
            // The + 1 skips b's column 0: with a five columns wide, column 5 takes b's column 1
            // and column 8 takes b's column 4. SetCell also moves the cell's stored position, so b
            // should not be used as a board of its own after the join.
            if (i >= a.Width() && j < b.Height()) joined->SetCell(i, j, b.GetCell(i - a.Width() + 1, j));
        }
    return joined;
}

TEST_F(BoardPrepareTest, StartPieceJoinedToEndPiecePreparesToAFlatRun) {
    auto start = Grid({{CellValue::StartBlock, 1, 1, 1, 1}, {0, 0, 0, 0, 0}});
    auto end = Grid({{1, 1, 1, 1, CellValue::FinishBlock}, {0, 0, 0, 0, 0}});
    auto run = JoinPieces(*start, *end);
    // The pieces were never prepared themselves. Preparing after the join is what gives start and
    // finish in the joined coordinates: the finish block sat at (4, 1) in its piece and is found
    // at (8, 1).
    run->Prepare();
    EXPECT_EQ(run->Width(), 9);
    EXPECT_EQ(run->Height(), 2);
    EXPECT_EQ(run->startCell, GridPoint(0, 1));
    EXPECT_EQ(Points(*run->finishCells), std::vector<GridPoint>{GridPoint(8, 1)});
    EXPECT_EQ(FreeArt(*run), (std::vector<std::string>{"#########", "........."}));
    EXPECT_TRUE(run->launcherLinks.empty());
    EXPECT_TRUE(run->toggles.empty());
}

}  // namespace
}  // namespace quorvel
