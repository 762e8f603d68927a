// Tests of the board grid model: points, ordered tables, lookups, landing search, pickups, building.
#include "model/board/board_grid.h"

#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

namespace quorvel {
namespace {

// Checks the board's data model on small hand-made grids, without an engine: packed points, tables
// that keep insertion order, cell lookups, landing search, pickups and the building of grids. A
// point is column then row with row 0 at the bottom, while the grids are written with the top row
// first, so FromValues turns them over. Lookups inside the grid return its own shared cells, and
// the tests use this to set free flags and pickups directly before they query the grid. Lookups
// outside return a throwaway cell.
TEST(GridPoint, PacksXIntoTheLowHalf) {
    EXPECT_EQ(GridPoint(3, 2).Pack(), 0x0000000200000003LL);
    // A negative x must be cut to 32 bits before it is joined with y. Sign extension would fill
    // the upper half with ones, and the point would unpack as (-1, -1).
    EXPECT_EQ(GridPoint(-1, 0).Pack(), 0x00000000FFFFFFFFLL);
    EXPECT_EQ(GridPoint(0, -1).Pack(), static_cast<std::int64_t>(0xFFFFFFFF00000000ULL));
    for (GridPoint p : {GridPoint(3, 2), GridPoint(-1, 0), GridPoint(0, -1), GridPoint(INT32_MIN, INT32_MAX)})
        EXPECT_EQ(GridPoint::FromPacked(p.Pack()), p);
}

TEST(GridPoint, EqualityAdditionAndHashing) {
    EXPECT_EQ(GridPoint(1, 2) + GridPoint(-3, 4), GridPoint(-2, 6));
    EXPECT_NE(GridPoint(1, 2), GridPoint(2, 1));
    // The third point repeats the first and is dropped, while the swapped pair (2, 1) must stay a
    // point of its own.
    std::unordered_set<GridPoint> set{GridPoint(1, 2), GridPoint(2, 1), GridPoint(1, 2)};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(GridPoint(-4, 7).ToString(), "(-4, 7)");
}

TEST(InsertionOrderedMap, IteratesInFirstInsertionOrder) {
    InsertionOrderedMap<GridPoint, int, GridPointHash> map;
    map.insert_or_assign(GridPoint(9, 9), 1);
    map.insert_or_assign(GridPoint(0, 0), 2);
    map.insert_or_assign(GridPoint(5, 1), 3);
    map.insert_or_assign(GridPoint(0, 0), 20);  // keeps its place
    map.erase(GridPoint(9, 9));
    map[GridPoint(9, 9)] = 4;  // back at the end
    // Assigning to (0, 0) again changed its value but not its place, while (9, 9) lost its first
    // place when it was erased and came back last. Scans over these tables depend on this order
    // being the same on every run.
    std::vector<std::pair<GridPoint, int>> seen(map.begin(), map.end());
    EXPECT_EQ(seen, (std::vector<std::pair<GridPoint, int>>{{{0, 0}, 20}, {{5, 1}, 3}, {{9, 9}, 4}}));

    auto copy = map;
    // Writing to the copy must leave the source at 3. A copy whose lookup still led into the
    // source's entries would change both.
    copy[GridPoint(5, 1)] = 30;
    EXPECT_EQ(map.find(GridPoint(5, 1))->second, 3);
    // Equality is by content, not by order.
    InsertionOrderedMap<GridPoint, int, GridPointHash> reordered{{{9, 9}, 4}, {{5, 1}, 3}, {{0, 0}, 20}};
    EXPECT_EQ(map, reordered);
    EXPECT_FALSE(map == copy);
}

TEST(InsertionOrderedSet, IteratesInFirstInsertionOrder) {
    InsertionOrderedSet<int> set;
    for (int v : {5, 3, 5, 9, 1})
        set.insert(v);
    set.erase(9);
    // The second 5 doesn't move the first, and erasing 9 closes the gap without disturbing the
    // others.
    EXPECT_EQ(std::vector<int>(set.begin(), set.end()), (std::vector<int>{5, 3, 1}));
    EXPECT_TRUE(set.contains(3));
    // The second member of the result tells whether the value was new, as with the standard sets.
    EXPECT_FALSE(set.insert(3).second);
}

// Rows from the top, as FromValues takes them.
std::shared_ptr<BoardGrid> Grid(const std::vector<std::vector<std::int32_t>>& rows) {
    // FromValues returns null when it refuses the rows. The check is a non-fatal one because the
    // fatal assertions of GoogleTest can't be used in a function that returns a value.
    auto grid = BoardGrid::FromValues(rows);
    EXPECT_NE(grid, nullptr);
    return grid;
}

TEST(BoardGrid, NewGridHasNoCellsAndEmptyTables) {
    BoardGrid grid;
    EXPECT_FALSE(grid.HasCells());
    EXPECT_EQ(grid.Width(), 0);
    EXPECT_TRUE(grid.checkpointMap.empty());
    EXPECT_TRUE(grid.launcherLinks.empty());
    EXPECT_TRUE(grid.toggles.empty());
    // No value here means that the grid was not prepared yet, which differs from a set that is
    // present but empty.
    EXPECT_FALSE(grid.finishCells.has_value());
    EXPECT_EQ(grid.startCell, GridPoint(0, 0));
    ToggleRecord record;
    grid.ToggleChanged(record);  // the default handler can always be raised
    // Without cells even (0, 0) is out of range, so the lookup gives a detached empty cell and not
    // a null pointer.
    EXPECT_EQ(grid.GetCell(0, 0)->value, CellValue::Empty);
}

TEST(BoardGrid, FromValuesPutsTheFirstRowOnTop) {
    auto grid = Grid({{1, 2, 3},  //
                      {4, 5, 6}});
    ASSERT_EQ(grid->Width(), 3);
    ASSERT_EQ(grid->Height(), 2);
    // With two rows the first one lands at y = 1 and the last at y = 0, so the 1 is found at (0,
    // 1) and the 4 at (0, 0).
    EXPECT_EQ(grid->GetCell(0, 1)->value, 1);
    EXPECT_EQ(grid->GetCell(2, 1)->value, 3);
    EXPECT_EQ(grid->GetCell(0, 0)->value, 4);
    EXPECT_EQ(grid->GetCell(2, 0)->value, 6);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) {
            auto cell = grid->GetCell(x, y);
            EXPECT_EQ(cell->position, GridPoint(x, y));
            EXPECT_FALSE(cell->free);
            EXPECT_EQ(cell->pickup, nullptr);
        }
    EXPECT_TRUE(grid->checkpointMap.empty());
}

TEST(BoardGrid, FromValuesRefusesRaggedRows) {
    EXPECT_EQ(BoardGrid::FromValues({{1, 2}, {3}}), nullptr);
}

TEST(BoardGrid, OutOfRangeCellsAreDetachedFreeEmptyCells) {
    auto grid = Grid({{1, 1}});
    // The grid is two columns by one row, and each point lies one step past a different edge.
    for (GridPoint p : {GridPoint(-1, 0), GridPoint(2, 0), GridPoint(0, -1), GridPoint(0, 1)}) {
        SCOPED_TRACE(p.ToString());
        auto cell = grid->GetCellAt(p);
        EXPECT_EQ(cell->value, CellValue::Empty);
        EXPECT_TRUE(cell->free);
        EXPECT_EQ(cell->position, p);
        // Writes to a detached cell must not show in the next lookup. One shared dummy cell would
        // keep the Block written here and turn every place outside the board solid.
        cell->free = false;
        cell->value = CellValue::Block;
        EXPECT_TRUE(grid->GetCellAt(p)->free);
        EXPECT_EQ(grid->GetCellAt(p)->value, CellValue::Empty);
    }
    // In range the grid's own object comes back.
    EXPECT_EQ(grid->GetCell(1, 0), grid->GetCell(1, 0));
}

TEST(BoardGrid, FindLanding) {
    // Column 0: solid 0..2, free 3; column 1: free all the way; column 2: solid 0, free 1, solid 2, free 3.
    auto grid = Grid({{0, 0, 0},  //
                      {1, 0, 1},
                      {1, 0, 0},
                      {1, 0, 1}});
    // FindLanding goes by the free flags and not by the codes, so the flags are derived from the
    // codes by hand before the search.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 4; ++y) {
            auto cell = grid->GetCell(x, y);
            cell->free = cell->value == CellValue::Empty;
        }
    struct Case {
        int x, y, expected;
    } cases[] = {
        {0, 3, 2},        // free point above a stack falls onto its top
        {0, 0, 2},        // solid cell under two more climbs to the highest
        {0, 1, 2},        //
        {1, 3, -1},       // free all the way down
        {1, -3, -3},      // below row 0 in a free column: unchanged
        {0, -1, -1},      //
        {2, 1, 0},        // gap: falls to row 0
        {2, 0, 0},        // stack broken by the gap stays at row 0
        {2, 2, 2},        //
        {2, 1000000, 2},  // far above the grid falls to the top solid row
        {5, 2, -1},       // a column outside the grid is all free
        {-1, 2000000000, -1},
    };
    // A free start falls to the first solid row below it, and a solid start climbs while the next
    // cell is solid. In column 0, row 0 climbs over 1 and 2 and stops under the free row 3. The
    // starts at 1000000 and 2000000000 also guard the running time, since a walk down from there
    // row by row would be very long.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(grid->FindLanding(c.x, c.y), c.expected);
        EXPECT_EQ(grid->FindLanding(GridPoint(c.x, c.y)), c.expected);
    }
}

TEST(BoardGrid, CheckpointAndLauncherLookups) {
    auto grid = Grid({{1, 1}});
    grid->checkpointMap.insert_or_assign(GridPoint(1, 0), 4);
    EXPECT_EQ(grid->CheckpointIndex(GridPoint(1, 0)), 4);
    // A cell without an entry gives -1, so 0 remains usable as a real checkpoint index.
    EXPECT_EQ(grid->CheckpointIndex(GridPoint(0, 0)), -1);

    grid->launcherLinks.insert_or_assign(GridPoint(0, 0), GridPoint(1, 3));
    // Starts at a point that no link names, so the match below proves that the call wrote it. The
    // stored target (1, 3) lies above this one-row grid and is still returned: the lookup doesn't
    // check it against the bounds.
    GridPoint target(-7, -7);
    EXPECT_TRUE(grid->TryGetLauncherTarget(GridPoint(0, 0), target));
    EXPECT_EQ(target, GridPoint(1, 3));
    EXPECT_FALSE(grid->TryGetLauncherTarget(GridPoint(1, 0), target));
}

TEST(BoardGrid, PickupQueriesScanColumnsThenRows) {
    auto grid = Grid({{0, 0, 0},  //
                      {0, 0, 0},
                      {0, 0, 0}});
    auto put = [&](int x, int y, int kind) {
        grid->GetCell(x, y)->pickup = std::make_shared<CellPickup>(kind);
    };
    // The pickups are placed in another order than the scan meets them, so the order of the result
    // can't come from the order of placement.
    put(2, 0, 1);
    put(0, 2, 1);
    put(0, 1, 1);
    put(1, 1, 0);

    auto list = grid->ListCellsOfType(0, grid->Height(), 1);
    std::vector<GridPoint> order;
    for (const auto& cell : list)
        order.push_back(cell->position);
    // Column 0 is read upward first, giving rows 1 and 2, and column 2 follows. The pickup of kind
    // 0 at (1, 1) is left out.
    EXPECT_EQ(order, (std::vector<GridPoint>{{0, 1}, {0, 2}, {2, 0}}));
    EXPECT_EQ(list.front(), grid->GetCell(0, 1));  // the grid's own cells

    EXPECT_EQ(grid->CountPickups(0, 3, 1), 3);
    EXPECT_EQ(grid->CountPickups(1, 2, 1), 1);
    EXPECT_EQ(grid->CountPickups(0, 3, 0), 1);
    EXPECT_EQ(grid->CountPickups(-5, 1000000000, 1), 3);  // beyond the grid nothing is found
    EXPECT_EQ(grid->CountPickups(3, 10, 1), 0);
    EXPECT_TRUE(grid->ListCellsOfType(0, 3, 7).empty());

    // The list shares its cells with the grid, so setting the flags here marks the grid's own
    // pickups, and the reset is seen through the same list.
    for (const auto& cell : list)
        cell->pickup->collected = true;
    grid->ResetPickups();
    for (const auto& cell : list)
        EXPECT_FALSE(cell->pickup->collected);
}

TEST(BoardGrid, AllocateCellsKeepsEverySlotFilledAndBoundsTheSize) {
    BoardGrid grid;
    ASSERT_TRUE(grid.AllocateCells(2, 3));
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 3; ++y)
            ASSERT_NE(grid.GetCell(x, y), nullptr);
    // A null cell is refused so that callers can use any cell of the grid without a null check.
    // The next call is refused because column 2 is past the two columns allocated.
    EXPECT_FALSE(grid.SetCell(0, 0, nullptr));
    EXPECT_FALSE(grid.SetCell(2, 0, std::make_shared<BoardCell>()));
    // The cell is made with position (7, 7). SetCell stores this very object and rewrites its
    // position to the slot, so a cell and its place in the grid can't disagree.
    auto moved = std::make_shared<BoardCell>(7, 7, CellValue::Hazard, false);
    ASSERT_TRUE(grid.SetCell(1, 2, moved));
    EXPECT_EQ(grid.GetCell(1, 2), moved);
    EXPECT_EQ(moved->position, GridPoint(1, 2));

    // The table pins two bounds: 100001 columns are refused even at height 1, and 400000 cells are
    // the largest total shown to pass. 100000 x 4 and 400 x 1000 both meet that total exactly,
    // while 401 x 1000 gives 401000 and is refused. The sizes are 64-bit, so the product of two
    // INT32_MAX values still fits.
    struct Size {
        std::int64_t w, h;
        bool allowed;
    } sizes[] = {{0, 0, true},       {100000, 4, true},  {400, 1000, true},
                 {-1, 5, false},     {5, -1, false},     {100001, 1, false},
                 {401, 1000, false}, {100000, 5, false}, {INT32_MAX, INT32_MAX, false}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h);
        EXPECT_EQ(BoardGrid::IsAllowedSize(s.w, s.h), s.allowed);
        // Only refused sizes are tried on a real grid. They must leave it without cells, so a
        // failed call can't leave a half-built board behind.
        if (!s.allowed && s.w <= INT32_MAX && s.h <= INT32_MAX) {
            BoardGrid g;
            EXPECT_FALSE(g.AllocateCells(static_cast<std::int32_t>(s.w), static_cast<std::int32_t>(s.h)));
            EXPECT_FALSE(g.HasCells());
        }
    }
    EXPECT_EQ(grid.Width(), 2);  // a refused size changes nothing
    EXPECT_FALSE(grid.AllocateCells(-3, 2));
    EXPECT_EQ(grid.Height(), 3);
}

}  // namespace
}  // namespace quorvel
