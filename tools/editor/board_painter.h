// BoardPainter: the level editor's paint, erase, column shift and cursor-tile refresh on the tile
// views of its board view. The editor hands it the board, the cursor cell (its position is the
// cursor, its value the current tool's), the mode and the count; it keeps nothing between calls.
//
// Every edit removes tile views or creates them from copies of cells, so one cell object can be
// changed and handed to BoardView::CreateTile again and again.
#pragma once

#include "core/board_view/board_view.h"
#include "model/board/board_cell.h"
#include "model/board/grid_point.h"

namespace quorvel {

// Page mode paints single cells and pages through rows 1, 9 and 17; column mode paints columns of
// `count` cells topped by the tool's cell.
enum class EditMode { Page, Column };

struct RowBand {
    int low = 0;
    int high = 0;
};

class BoardPainter {
  public:
    BoardPainter(BoardView& board, const BoardCell& cursor, EditMode mode, int count)
        : board_(board), cursor_(cursor), mode_(mode), count_(count) {}

    // Page mode: the tile at the cursor, with shift also the rows below it down to the page's
    // bottom row. Column mode with stack: the unbroken stack from the cursor upward, then with
    // clearBelow the tile at row -1 of the column; without stack: the tile at the cursor.
    void Erase(bool shift, bool stack, bool clearBelow);
    // Paints the current tool at the cursor by the rules of the mode and the tool's value. The
    // editor refreshes its link panel afterwards.
    void Apply(bool shift);
    // Inserts an empty column at the cursor, or deletes the cursor's column, inside the cursor's row
    // band only.
    void ShiftColumns(bool deleteColumn);
    // Builds the tile at the cursor again from a copy of its own cell.
    void RefreshCursorTile();

    // 1 for rows 1 to 8, 9 for rows 9 to 16, 17 for every other row (0 and below included).
    static int PageBottomRow(int y);
    // The band of bandHeight rows that holds row y (rows 0 to bandHeight - 1 are the first).
    static RowBand BandOf(int y, int bandHeight);
    // Values whose column height follows the count in column mode.
    static bool IsCountedValue(int value);
    // Replaces the tile at the cell's position by a fresh one built from a copy of the cell, then
    // merges the stacks again (a rebuilt tile starts out unmerged at its base size).
    static void RebuildTile(BoardView& board, const BoardCell& cell);

  private:
    GridPoint cursorPosition() const { return cursor_.position; }
    bool Occupied(GridPoint position) const { return static_cast<bool>(board_.TryGetTile(position)); }
    void EraseIfOccupied(GridPoint position, bool stack);
    // A column of cells from the cursor upward: count - 1 blocks topped by the top value, or the
    // cursor cell alone when the count is below 2.
    void PaintColumn(int topValue);
    void CreateAt(int value, GridPoint position);

    BoardView& board_;
    const BoardCell& cursor_;
    EditMode mode_;
    int count_;
};

}  // namespace quorvel
