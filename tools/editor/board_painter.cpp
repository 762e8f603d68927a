// BoardPainter: the paint and erase rules by mode and tool value, column shifting and tile rebuilds.
#include "tools/editor/board_painter.h"

#include <algorithm>

namespace quorvel {

int BoardPainter::PageBottomRow(int y) {
    if (y >= 1 && y <= 8) return 1;
    if (y >= 9 && y <= 16) return 9;
    return 17;
}

RowBand BoardPainter::BandOf(int y, int bandHeight) {
    const int h = std::max(1, bandHeight);
    const int low = (y / h) * h;  // toward zero, as the band rows were always counted
    return {low, low + h - 1};
}

bool BoardPainter::IsCountedValue(int value) {
    switch (value) {
        case CellValue::Block:
        case CellValue::Hazard:
        case 5:
        case CellValue::Launcher:
        case CellValue::Riser:
        case CellValue::Sinker:
        case CellValue::DoubleRiser:
        case CellValue::DoubleSinker:
            return true;
        default:
            return false;
    }
}

void BoardPainter::RebuildTile(BoardView& board, const BoardCell& cell) {
    std::shared_ptr<BoardCell> copy = cell.Clone();
    board.RemoveTile(copy->position);
    board.CreateTile(copy);
    board.RefreshAll();
}

void BoardPainter::CreateAt(int value, GridPoint position) {
    std::shared_ptr<BoardCell> cell = cursor_.Clone();
    cell->value = value;
    cell->position = position;
    board_.CreateTile(cell);
}

void BoardPainter::Erase(bool shift, bool stack, bool clearBelow) {
    const GridPoint p = cursorPosition();
    if (mode_ == EditMode::Page) {
        board_.RemoveTile(p);
        if (shift) {
            for (int row = p.y - 1; row >= PageBottomRow(p.y); --row)
                board_.RemoveTile(GridPoint(p.x, row));
        }
    } else if (stack) {
        for (GridPoint probe = p; Occupied(probe); probe = probe + GridPoint(0, 1))
            board_.RemoveTile(probe);
        if (clearBelow) board_.RemoveTile(GridPoint(p.x, -1));
    } else {
        board_.RemoveTile(p);
    }
    board_.RefreshAll();
}

void BoardPainter::EraseIfOccupied(GridPoint position, bool stack) {
    // Tested at the position, but the erase itself works at the cursor.
    if (Occupied(position)) Erase(false, stack, true);
}

void BoardPainter::PaintColumn(int topValue) {
    const GridPoint p = cursorPosition();
    if (count_ < 2) {
        board_.CreateTile(cursor_.Clone());
        return;
    }
    for (int i = 0; i < count_; ++i)
        CreateAt(i == count_ - 1 ? topValue : CellValue::Block, GridPoint(p.x, p.y + i));
}

void BoardPainter::Apply(bool shift) {
    const GridPoint p = cursorPosition();
    const int value = cursor_.value;
    if (mode_ == EditMode::Page) {
        EraseIfOccupied(p, true);
        board_.CreateTile(cursor_.Clone());
        if (shift) {
            // A column of blocks under the painted cell, down to the page's bottom row.
            for (int row = p.y - 1; row >= PageBottomRow(p.y); --row)
                CreateAt(CellValue::Block, GridPoint(p.x, row));
        }
        board_.RefreshAll();
        return;
    }
    switch (value) {
        case CellValue::Block:
            EraseIfOccupied(p, true);
            PaintColumn(CellValue::Block);
            break;
        case CellValue::Hazard:
            EraseIfOccupied(p, true);
            if (count_ < 1) {
                CreateAt(CellValue::Hazard, GridPoint(p.x, p.y - 1));  // the hazard lands under the cursor
            } else {
                PaintColumn(CellValue::Hazard);
            }
            break;
        case 5: {
            // Only the target cell above the column's height is painted; the cursor's own tile stays.
            const int target = count_ < 2 ? p.y + 2 : p.y + count_ + 1;
            CreateAt(value, GridPoint(p.x, target));
            break;
        }
        case CellValue::ToggleBack:
        case CellValue::ToggleAhead:
            // The stack at and above the cursor goes; the tile under the board stays.
            if (Occupied(p)) Erase(false, true, false);
            board_.CreateTile(cursor_.Clone());
            break;
        case CellValue::Launcher:
        case CellValue::Riser:
        case CellValue::Sinker:
        case CellValue::DoubleRiser:
        case CellValue::DoubleSinker:
            // The fresh tile makes the erased stack start at the cursor even where it was empty.
            board_.CreateTile(cursor_.Clone());
            EraseIfOccupied(p, true);
            PaintColumn(value);
            break;
        default:
            board_.CreateTile(cursor_.Clone());
            break;
    }
    board_.RefreshAll();
}

void BoardPainter::ShiftColumns(bool deleteColumn) {
    const GridPoint p = cursorPosition();
    const RowBand band = BandOf(p.y, BoardView::Geometry().bandHeight);
    board_.ShiftTiles(p.x, band.low, band.high, deleteColumn ? 1 : 0);
    board_.RefreshAll();
}

void BoardPainter::RefreshCursorTile() {
    Ref<TileView> tile = board_.TryGetTile(cursorPosition());
    if (!tile || !tile->cell) return;
    RebuildTile(board_, *tile->cell);
}

}  // namespace quorvel
