// Board painter: the paint and erase rules by mode, tool value and count (one table), page rows and
// row bands, column insert and delete inside the band, and the cursor-tile rebuild.
#include "tools/editor/board_painter.h"

#include <string>
#include <vector>

#include "tests/tools/editor/editor_scene.h"

namespace quorvel {
namespace {

using testing::TileAt;

// Checks BoardPainter on a bare BoardView, without the editor's camera or drag handle. Each test
// places tiles, builds a painter from the view, a cursor cell, a mode and a count, runs one
// operation and compares the tiles left on the board. The cursor cell carries both the position
// and the tool's value, so a painter needs no other input. Whole boards are compared, which also
// catches changes to tiles the edit should have left alone.
class BoardPainterTest : public testing::BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        view_ = Instantiate(boardPrefab_)->GetComponent<BoardView>();
        // Same setting as the board that TileDragHandle builds for the editor.
        view_->tintByHeight = true;
    }
    Ref<BoardView> view_;
};

// Names the call a case makes: the Paint entries go to Apply and the Erase entries to Erase, with
// the flags chosen in the switch below.
enum class Edit { Paint, PaintShift, Erase, EraseShift, EraseSingle };

// One row of the table. The after list must be sorted by column, then row, because it is compared
// with TilesOf, which returns its tiles in that order.
struct PaintCase {
    std::string name;
    EditMode mode;
    int value;  // the tool's
    // Used by some column values only: a toggle painted with count 2 still fills just the cursor's
    // cell.
    int count;
    GridPoint cursor;
    Edit edit;
    std::vector<TileAt> before;
    std::vector<TileAt> after;
};

TEST_F(BoardPainterTest, PaintAndEraseFollowTheModeTheToolValueAndTheCount) {
    const EditMode Page = EditMode::Page;
    const EditMode Column = EditMode::Column;
    // A column at x 2: the tile under the board, a stack from the cursor row 3 up to 5, a gap, row 7.
    const std::vector<TileAt> column = {{2, -1, 1}, {2, 3, 1}, {2, 4, 1}, {2, 5, 1}, {2, 7, 1}, {3, 3, 1}};
    // With shift, page mode fills from the page's bottom row: row 12 belongs to the page starting
    // at 9, so rows 9 to 11 get blocks and row 12 the tool's value. In column mode a hazard or
    // riser lands on cursor row + count - 1: from row 3, count 3 gives row 5 and count 0 gives row
    // 2. Value 5 lands on cursor row + count + 1: count 3 gives row 7, count 1 gives row 5.
    // Clearing a stack stops at the first gap, so the tile at (2, 7) survives.
    const std::vector<PaintCase> cases = {
        {"page: one cell replaces the tile",
         Page,
         7,
         1,
         {2, 4},
         Edit::Paint,
         column,
         {{2, -1, 1}, {2, 3, 1}, {2, 4, 7}, {2, 5, 1}, {2, 7, 1}, {3, 3, 1}}},
        {"page: shift fills blocks down to the page row",
         Page,
         7,
         1,
         {0, 12},
         Edit::PaintShift,
         {},
         {{0, 9, 1}, {0, 10, 1}, {0, 11, 1}, {0, 12, 7}}},
        {"page: shift on a page row fills nothing", Page, 7, 1, {0, 9}, Edit::PaintShift, {}, {{0, 9, 7}}},
        {"page: shift on row 1 fills nothing", Page, 7, 1, {0, 1}, Edit::PaintShift, {}, {{0, 1, 7}}},
        {"page: shift above row 17 fills to 17",
         Page,
         7,
         1,
         {0, 20},
         Edit::PaintShift,
         {},
         {{0, 17, 1}, {0, 18, 1}, {0, 19, 1}, {0, 20, 7}}},
        {"page: shift erase from row 16 down to 9",
         Page,
         1,
         1,
         {0, 16},
         Edit::EraseShift,
         {{0, 8, 1}, {0, 9, 1}, {0, 12, 1}, {0, 16, 1}, {0, 17, 1}},
         {{0, 8, 1}, {0, 17, 1}}},
        {"page: erase ignores the stack",
         Page,
         1,
         1,
         {2, 3},
         Edit::Erase,
         column,
         {{2, -1, 1}, {2, 4, 1}, {2, 5, 1}, {2, 7, 1}, {3, 3, 1}}},

        {"column: hazard, count 3: two blocks topped by the hazard",
         Column,
         4,
         3,
         {1, 3},
         Edit::Paint,
         {},
         {{1, 3, 1}, {1, 4, 1}, {1, 5, 4}}},
        {"column: hazard, count 0: one row under the cursor",
         Column,
         4,
         0,
         {1, 3},
         Edit::Paint,
         {},
         {{1, 2, 4}}},
        {"column: hazard, count 1 on a stack",
         Column,
         4,
         1,
         {2, 3},
         Edit::Paint,
         column,
         {{2, 3, 4}, {2, 7, 1}, {3, 3, 1}}},
        {"column: block, count 4 replaces the stack and the tile under the board",
         Column,
         1,
         4,
         {2, 3},
         Edit::Paint,
         column,
         {{2, 3, 1}, {2, 4, 1}, {2, 5, 1}, {2, 6, 1}, {2, 7, 1}, {3, 3, 1}}},
        {"column: block on an empty cell leaves the column alone",
         Column,
         1,
         1,
         {2, 2},
         Edit::Paint,
         column,
         {{2, -1, 1}, {2, 2, 1}, {2, 3, 1}, {2, 4, 1}, {2, 5, 1}, {2, 7, 1}, {3, 3, 1}}},
        {"column: toggle keeps the tile under the board",
         Column,
         8,
         2,
         {2, 3},
         Edit::Paint,
         column,
         {{2, -1, 1}, {2, 3, 8}, {2, 7, 1}, {3, 3, 1}}},
        {"column: launcher removes it",
         Column,
         6,
         1,
         {2, 3},
         Edit::Paint,
         column,
         {{2, 3, 6}, {2, 7, 1}, {3, 3, 1}}},
        {"column: riser, count 3: blocks under the riser",
         Column,
         10,
         3,
         {2, 3},
         Edit::Paint,
         column,
         {{2, 3, 1}, {2, 4, 1}, {2, 5, 10}, {2, 7, 1}, {3, 3, 1}}},
        {"column: sinker on an empty cell still clears the stack above it",
         Column,
         11,
         1,
         {2, 2},
         Edit::Paint,
         column,
         {{2, 2, 11}, {2, 7, 1}, {3, 3, 1}}},
        {"column: value 5 goes above the column; the cursor stays unpainted",
         Column,
         5,
         3,
         {1, 3},
         Edit::Paint,
         {{1, 3, 1}},
         {{1, 3, 1}, {1, 7, 5}}},
        {"column: value 5 replaces an occupied target only",
         Column,
         5,
         1,
         {2, 3},
         Edit::Paint,
         column,
         {{2, -1, 1}, {2, 3, 1}, {2, 4, 1}, {2, 5, 5}, {2, 7, 1}, {3, 3, 1}}},
        {"column: other values replace one cell",
         Column,
         7,
         4,
         {2, 3},
         Edit::Paint,
         column,
         {{2, -1, 1}, {2, 3, 7}, {2, 4, 1}, {2, 5, 1}, {2, 7, 1}, {3, 3, 1}}},
        {"column: erase takes the stack and the tile under the board",
         Column,
         1,
         1,
         {2, 4},
         Edit::Erase,
         column,
         {{2, 3, 1}, {2, 7, 1}, {3, 3, 1}}},
        {"column: erase without stack takes one tile",
         Column,
         1,
         1,
         {2, 4},
         Edit::EraseSingle,
         column,
         {{2, -1, 1}, {2, 3, 1}, {2, 5, 1}, {2, 7, 1}, {3, 3, 1}}},
    };
    for (const PaintCase& c : cases) {
        // One view serves the whole table, so tiles left by the previous case would show up in
        // this one's result.
        view_->ClearTiles();
        testing::PlaceTiles(*view_, c.before);
        BoardCell cursor(c.cursor.x, c.cursor.y, c.value, false);
        BoardPainter painter(*view_, cursor, c.mode, c.count);
        switch (c.edit) {
            case Edit::Paint:
                painter.Apply(false);
                break;
            case Edit::PaintShift:
                painter.Apply(true);
                break;
            case Edit::Erase:
                // The first flag is shift and the second takes the whole stack in column mode; the
                // third is true in each case here.
                painter.Erase(false, true, true);
                break;
            case Edit::EraseShift:
                painter.Erase(true, true, true);
                break;
            case Edit::EraseSingle:
                painter.Erase(false, false, true);
                break;
        }
        EXPECT_EQ(testing::TilesOf(*view_), c.after) << c.name;
        // Painting reaches rows other than the cursor's, such as row 5 from a cursor on row 3, so
        // this makes sure the painter didn't move the caller's cell on the way.
        EXPECT_EQ(cursor.position, c.cursor) << c.name << ": the cursor cell is never changed";
    }
}

TEST_F(BoardPainterTest, PaintedColumnsAreMergedIntoOneDrawnTile) {
    BoardCell cursor(1, 3, CellValue::Hazard, false);
    BoardPainter(*view_, cursor, EditMode::Column, 3).Apply(false);
    EXPECT_TRUE(view_->TryGetTile(1, 3)->merged);
    EXPECT_TRUE(view_->TryGetTile(1, 4)->merged);
    EXPECT_FALSE(view_->TryGetTile(1, 5)->merged);
    // The top tile is drawn for the whole stack: its own 45 plus 90 for each of the two merged
    // blocks below, 225 in all, at the cell width of 100.
    EXPECT_EQ(view_->TryGetTile(1, 5)->spriteSize, Vector2(100.0f, 45.0f + 90.0f * 2));
}

TEST(BoardPainterRows, PageBottomRowsAndRowBands) {
    // Pages start at rows 1, 9 and 17. Row 40 still gives 17, so the last page has no further
    // split, and rows below 1 give 17 as well.
    const std::vector<std::pair<int, int>> pages = {{-3, 17}, {0, 17}, {1, 1},   {8, 1},
                                                    {9, 9},   {16, 9}, {17, 17}, {40, 17}};
    for (auto [row, bottom] : pages)
        EXPECT_EQ(BoardPainter::PageBottomRow(row), bottom) << row;
    // Bands count from row 0, unlike pages, so row 8 ends the first page but starts the second
    // band. Both ends are inclusive: 8 to 15.
    const std::vector<std::pair<int, int>> bands = {{0, 0}, {7, 0}, {8, 8}, {15, 8}, {16, 16}};
    for (auto [row, low] : bands) {
        const RowBand band = BoardPainter::BandOf(row, 8);
        EXPECT_EQ(band.low, low) << row;
        EXPECT_EQ(band.high, low + 7) << row;
    }
}

TEST_F(BoardPainterTest, ColumnsAreInsertedAndDeletedInsideTheCursorsBandOnly) {
    // Band of row 8 with band height 8: rows 8 to 15.
    const std::vector<TileAt> board = {{1, 8, 1},  {2, 7, 1},  {2, 8, 4}, {2, 9, 1},
                                       {2, 15, 1}, {2, 16, 1}, {3, 8, 7}, {5, 12, 1}};
    BoardCell cursor(2, 8, CellValue::Block, false);

    testing::PlaceTiles(*view_, board);
    // False inserts: within rows 8 to 15, column 2 and the columns to its right move one to the
    // right, so (2, 8) goes to (3, 8) while the tile there goes to (4, 8). Column 1 and rows 7 and
    // 16 stay.
    BoardPainter(*view_, cursor, EditMode::Page, 1).ShiftColumns(false);
    EXPECT_EQ(
        testing::TilesOf(*view_),
        (std::vector<TileAt>{
            {1, 8, 1}, {2, 7, 1}, {2, 16, 1}, {3, 8, 4}, {3, 9, 1}, {3, 15, 1}, {4, 8, 7}, {6, 12, 1}}));

    // The insert has changed the board, so the delete starts again from the same tiles.
    view_->ClearTiles();
    testing::PlaceTiles(*view_, board);
    // True deletes: tiles right of the cursor's column move one to the left inside the band, so
    // (5, 12) ends on (4, 12) and the hazard at (2, 8) is replaced by the 7 from column 3.
    BoardPainter(*view_, cursor, EditMode::Page, 1).ShiftColumns(true);
    // Column 3 moves onto column 2 where it has tiles (row 8); where it has none, column 2 stays.
    EXPECT_EQ(testing::TilesOf(*view_),
              (std::vector<TileAt>{
                  {1, 8, 1}, {2, 7, 1}, {2, 8, 7}, {2, 9, 1}, {2, 15, 1}, {2, 16, 1}, {4, 12, 1}}));
}

TEST_F(BoardPainterTest, TheCursorTileIsRebuiltFromItsOwnCell) {
    testing::PlaceTiles(*view_, {{2, 3, 1}, {2, 4, 7}});
    Ref<TileView> old = view_->TryGetTile(2, 4);
    // Set on the cell alone, with no redraw, so the rebuilt tile can only have the pickup if it
    // was carried over from the old cell.
    old->cell->pickup = std::make_shared<CellPickup>(1);
    // The tool holds a hazard while the tile holds 7, so a rebuild that took the tool's value
    // would be noticed.
    BoardCell cursor(2, 4, CellValue::Hazard, false);
    BoardPainter(*view_, cursor, EditMode::Column, 2).RefreshCursorTile();
    Ref<TileView> rebuilt = view_->TryGetTile(2, 4);
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt, old);
    EXPECT_EQ(rebuilt->cell->value, 7) << "its own value, not the tool's";
    ASSERT_TRUE(rebuilt->cell->pickup);
    EXPECT_EQ(rebuilt->cell->pickup->kind, 1);
    // The tile at row 4 tops this stack, so replacing it has to be followed by a new merge, or the
    // block in row 3 would not be marked as part of it.
    EXPECT_TRUE(view_->TryGetTile(2, 3)->merged) << "the stack is merged again";

    cursor.position = GridPoint(5, 5);
    BoardPainter(*view_, cursor, EditMode::Column, 2).RefreshCursorTile();
    EXPECT_EQ(testing::TilesOf(*view_).size(), 2u) << "no tile at the cursor: nothing happens";
}

}  // namespace
}  // namespace quorvel
