// Board view: the build on the lattice, the tile table and its order, replacing tiles, stacking of
// columns, and where best markers land.
#include "core/board_view/board_view.h"

#include <vector>

#include "tests/core/board_view/board_test_support.h"

namespace quorvel {
namespace {

using namespace testing;
using BoardViewTest = BoardTest;

// Five of the eight cells are filled, with gaps inside columns and one wholly empty column, so
// that neither the table nor the list can pass by assuming a full rectangle.
TEST_F(BoardViewTest, BuildPlacesOneTilePerNonEmptyCellOnTheLattice) {
    // Rows from the top: y = 1, then y = 0.
    auto grid = Grid({{0, B, 0, F}, {CellValue::StartBlock, B, 0, B}});
    Ref<BoardView> view = BuildView(grid);

    // The expected order is by column, then by row upward: (1, 1) comes before (3, 0) although it
    // lies higher.
    const std::vector<GridPoint> expected = {{0, 0}, {1, 0}, {1, 1}, {3, 0}, {3, 1}};
    std::vector<GridPoint> listed;
    for (const Ref<TileView>& tile : view->ListTiles()) {
        ASSERT_TRUE(tile);
        const GridPoint p = tile->cell->position;
        listed.push_back(p);
        // A column is 100 units wide and a row 90 high, so the tile at (3, 1) belongs at (300,
        // 90).
        EXPECT_EQ(tile->transform().position(), Vector3(p.x * 100.0f, p.y * 90.0f, 0.0f)) << p.ToString();
        EXPECT_EQ(tile->transform().parent(), &view->transform());
        // The tile's own copy: editing it never reaches the grid.
        EXPECT_NE(tile->cell.get(), grid->GetCellAt(p).get());
        EXPECT_EQ(tile->cell->value, grid->GetCellAt(p)->value);
        EXPECT_EQ(view->TryGetTile(p), tile);
    }
    EXPECT_EQ(listed, expected) << "column by column, rows upward";
    // TileRowAt uses the same index as ListTiles: index 2 is the tile at (1, 1), so its row is 1.
    for (int i = 0; i < static_cast<int>(expected.size()); ++i)
        EXPECT_EQ(view->TileRowAt(i), expected[i].y);
    EXPECT_FALSE(view->TryGetTile(2, 0)) << "no tile for an empty cell";
    EXPECT_EQ(view->boardGrid, grid);
    EXPECT_TRUE(grid->finishCells.has_value()) << "the build prepared the grid";
    EXPECT_EQ(grid->startCell, GridPoint(0, 0));

    // Valid indices are 0 to 4, so 5 is the first one past the end. Both bad indices give -1
    // instead of throwing, and the one at 5 is also logged as an error.
    EXPECT_EQ(view->TileRowAt(5), -1);
    EXPECT_EQ(view->TileRowAt(-1), -1);
    EXPECT_TRUE(log_->Contains(LogType::Error, "no tile at index 5"));
}

TEST_F(BoardViewTest, AfterTheBuildTilesAreNeutralAndFinishTilesTakeTheirBandColour) {
    // Finish tiles at rows 0, 8, 16 and 24 of a 25-row board (band height 8).
    std::vector<std::vector<std::int32_t>> rows(25, std::vector<std::int32_t>{0, 0});
    // Rows are given from the top, so height y goes into rows[24 - y]; y = 0 lands in the last
    // row.
    for (int y : {0, 8, 16, 24})
        rows[24 - y][1] = F;
    rows[24][0] = B;
    Ref<BoardView> view = BuildView(Grid(rows));

    EXPECT_EQ(MainColor(*view->TryGetTile(0, 0)), Palette(5));
    // White with zero alpha: the secondary sprite of a neutral tile cannot be seen.
    EXPECT_EQ(SecondaryColor(*view->TryGetTile(0, 0)), Color(1, 1, 1, 0));
    // The band is the row divided by 8, so rows 0, 8, 16 and 24 are each the first of their band
    // and would expose a boundary that is off by one.
    const std::vector<std::pair<int, int>> finish = {{0, 2}, {8, 3}, {16, 4}, {24, 14}};
    for (auto [row, palette] : finish)
        EXPECT_EQ(MainColor(*view->TryGetTile(1, row)), Palette(palette)) << row;
}

TEST_F(BoardViewTest, ReplacedTilesAreDestroyed) {
    Ref<BoardView> view = BuildView(Grid({{B}}));
    Ref<TileView> first = view->TryGetTile(0, 0);
    // A different value at the same position, so CreateTile has to replace the tile already in the
    // table.
    auto cell = std::make_shared<BoardCell>(0, 0, CellValue::Hazard, false);

    Ref<TileView> second = view->CreateTile(cell);
    ASSERT_TRUE(second);
    EXPECT_EQ(view->TryGetTile(0, 0), second);
    EXPECT_EQ(view->ListTiles().size(), 1u);
    // The table already holds the new tile at this point, but the old object goes only when a
    // frame runs. Its reference then tests as false.
    Engine::RunFrame();
    EXPECT_FALSE(first) << "the old tile's object is destroyed";
    EXPECT_FALSE(view->CreateTile(std::make_shared<BoardCell>(0, 0, CellValue::Empty, true)));
    EXPECT_EQ(view->TryGetTile(0, 0), second) << "an empty cell creates nothing and removes nothing";

    // The new board has its only block in column 1, so a single remaining child means that nothing
    // of the earlier board was left behind.
    view->StartCoroutine(view->BuildBoard(Grid({{0, B}})));
    Engine::RunFrame();
    EXPECT_FALSE(second) << "a rebuild removes the tiles of the earlier board";
    EXPECT_EQ(view->transform().childCount(), 1);
    EXPECT_TRUE(view->TryGetTile(1, 0));
}

// Only the top of a joined column is drawn, stretched down over the rows beneath it: 45 for itself
// plus 90 for each row covered. Three blocks give 45 + 180 = 225, and a sinker on a block gives 45
// + 90 = 135. Covered tiles stay in the table but are inactive and marked merged.
TEST_F(BoardViewTest, StacksDrawOnlyTheirTopStretchedOverTheColumn) {
    // Columns: three blocks; a lone riser; a sinker on a block; a double sinker on a block.
    auto grid = Grid({{B, 0, 0, 0}, {B, 0, S, DS}, {B, R, B, B}});
    Ref<BoardView> view = BuildView(grid);

    struct Expect {
        GridPoint at;
        bool active;
        bool merged;
        bool stackMove;
        float height;  // of the drawn sprite; 0 for merged tiles
    };
    // Note that stackMove does not follow from being drawn: it is true for the sinker on its block
    // but false for the double sinker and for the top of the three blocks.
    const std::vector<Expect> cases = {
        {{0, 2}, true, false, false, 45 + 90 * 2},
        {{0, 1}, false, true, true, 0},
        {{0, 0}, false, true, true, 0},
        {{1, 0}, true, false, false, 45},
        {{2, 1}, true, false, true, 45 + 90},
        {{3, 1}, true, false, false, 45 + 90},
    };
    for (const Expect& e : cases) {
        Ref<TileView> tile = view->TryGetTile(e.at);
        ASSERT_TRUE(tile) << e.at.ToString();
        EXPECT_EQ(tile->gameObject().activeSelf(), e.active) << e.at.ToString();
        EXPECT_EQ(tile->merged, e.merged) << e.at.ToString();
        EXPECT_EQ(tile->stackMove, e.stackMove) << e.at.ToString();
        if (e.active) {
            EXPECT_EQ(tile->spriteSize, Vector2(100.0f, e.height)) << e.at.ToString();
        }
    }
}

TEST_F(BoardViewTest, BestMarkerGoesOnTheFirstVisibleTileUpTheColumn) {
    // Column 0: three stacked blocks (two merged) with the top at row 2; column 1 empty.
    Ref<BoardView> view = BuildView(Grid({{B, 0}, {B, 0}, {B, 0}}));

    // Rows 0 and 1 are merged and hidden, so the search goes up to row 2. The marker becomes a
    // child of that tile with no offset, and so follows it when it moves.
    view->PlaceBestMarker(GridPoint(0, 0));
    ASSERT_EQ(view->bestMarkers.size(), 1u);
    EXPECT_EQ(view->bestMarkers[0]->transform().parent(), &view->TryGetTile(0, 2)->transform());
    EXPECT_EQ(view->bestMarkers[0]->transform().localPosition(), Vector3::zero());

    view->PlaceBestMarker(GridPoint(1, 0));
    // Row 3 lies above this board of three rows; the call must cope with that and place nothing.
    view->PlaceBestMarker(GridPoint(0, 3));
    EXPECT_EQ(view->bestMarkers.size(), 1u) << "no visible tile within five rows: nothing placed";

    view->ClearBestMarkers();
    EXPECT_TRUE(view->bestMarkers.empty());
}

}  // namespace
}  // namespace quorvel
