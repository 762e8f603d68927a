// BoardGrid: cell array, lookups, landing search, pickup queries and the grid built from value rows.
#include "model/board/board_grid.h"

#include <algorithm>
#include <string>

#include "model/log/game_log.h"

namespace quorvel {

// Holds the board's cells as shared objects and answers where a fall ends, which pickups lie in a
// range of rows, and where checkpoints and launchers lead. A grid gets its size through
// AllocateCells, directly or from FromValues, and both apply the limits tested here; a side of 0
// is allowed. Row 0 is the bottom row. Landing searches read each cell's free flag, not its value,
// so the flags must be computed before the results mean anything.
bool BoardGrid::IsAllowedSize(std::int64_t width, std::int64_t height) {
    if (width < 0 || height < 0) return false;
    if (width > kMaxSide || height > kMaxSide) return false;
    return width * height <= kMaxCells;
}

bool BoardGrid::AllocateCells(std::int32_t width, std::int32_t height) {
    if (!IsAllowedSize(width, height)) return false;
    std::vector<std::shared_ptr<BoardCell>> cells;
    cells.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Cells are laid out column by column, bottom row first, and Index must address them in the
    // same order. They start empty but not free, so until the flags are computed FindLanding takes
    // them for solid.
    for (std::int32_t x = 0; x < width; ++x)
        for (std::int32_t y = 0; y < height; ++y)
            cells.push_back(std::make_shared<BoardCell>(x, y, CellValue::Empty, false));
    // The members change only once the new cells are complete, so a refused size leaves the old
    // grid as it was.
    cells_ = std::move(cells);
    width_ = width;
    height_ = height;
    hasCells_ = true;
    return true;
}

bool BoardGrid::SetCell(std::int32_t x, std::int32_t y, std::shared_ptr<BoardCell> cell) {
    // Refusing null here keeps every slot filled, which the loops over the cells rely on when they
    // dereference without a check.
    if (!cell || !InRange(x, y)) return false;
    // This writes to the caller's own object, so a cell put in two places keeps only the last
    // position.
    cell->position = GridPoint(x, y);
    cells_[Index(x, y)] = std::move(cell);
    return true;
}

std::shared_ptr<BoardCell> BoardGrid::GetCell(std::int32_t x, std::int32_t y) const {
    if (InRange(x, y)) return cells_[Index(x, y)];
    // The result is never null, but a cell made for a point outside is not stored, so changes to
    // it are lost.
    return std::make_shared<BoardCell>(x, y, CellValue::Empty, true);
}

// Returns the row of the solid cell on which a fall ends, or a negative row when there is none.
// With rows 0 to 2 solid in a column 6 high, y = 5 falls to 2, y = 9 is first cut to 5 and also
// gives 2, and y = 0 climbs to 2.
std::int32_t BoardGrid::FindLanding(std::int32_t x, std::int32_t y) const {
    // Out of range is free (what GetCell would make there), without making it.
    if (!InRange(x, y) || cells_[Index(x, y)]->free) {
        if (y < 0) return y;
        // Rows above the grid and columns outside it are free: start the fall at the top row.
        if (x < 0 || x >= width_) return -1;
        for (std::int32_t row = std::min(y, height_ - 1); row >= 0; --row)
            if (!cells_[Index(x, row)]->free) return row;
        return -1;
    }
    // A solid cell is inside the grid; climb to the top of its unbroken stack.
    std::int32_t row = y;
    while (row + 1 < height_ && !cells_[Index(x, row + 1)]->free)
        ++row;
    return row;
}

std::int32_t BoardGrid::CheckpointIndex(GridPoint point) const {
    auto it = checkpointMap.find(point);
    return it == checkpointMap.end() ? -1 : it->second;
}

bool BoardGrid::TryGetLauncherTarget(GridPoint point, GridPoint& target) const {
    auto it = launcherLinks.find(point);
    if (it == launcherLinks.end()) return false;
    target = it->second;
    return true;
}

void BoardGrid::ResetPickups() {
    // Pickups belong to shared cells, so every holder of a cell sees the reset, while clones carry
    // their own pickup and keep its state.
    for (const std::shared_ptr<BoardCell>& cell : cells_)
        if (cell->pickup) cell->pickup->collected = false;
}

// Rows run from firstRow up to but not including endRow. At height 8, 5 to 20 becomes 5 to 8, and
// 10 to 12 becomes 10 to 8, which the callers' loops treat as empty.
void BoardGrid::ClipRows(std::int32_t& firstRow, std::int32_t& endRow) const {
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, height_);
}

int BoardGrid::CountPickups(std::int32_t firstRow, std::int32_t endRow, std::int32_t kind) const {
    ClipRows(firstRow, endRow);
    int count = 0;
    for (std::int32_t x = 0; x < width_; ++x)
        for (std::int32_t y = firstRow; y < endRow; ++y) {
            const BoardCell& cell = *cells_[Index(x, y)];
            // Collected pickups count as well; only the kind is compared.
            if (cell.pickup && cell.pickup->kind == kind) ++count;
        }
    return count;
}

std::list<std::shared_ptr<BoardCell>> BoardGrid::ListCellsOfType(std::int32_t firstRow, std::int32_t endRow,
                                                                 std::int32_t kind) const {
    ClipRows(firstRow, endRow);
    std::list<std::shared_ptr<BoardCell>> result;
    for (std::int32_t x = 0; x < width_; ++x)
        for (std::int32_t y = firstRow; y < endRow; ++y) {
            const std::shared_ptr<BoardCell>& cell = cells_[Index(x, y)];
            if (cell->pickup && cell->pickup->kind == kind) result.push_back(cell);
        }
    return result;
}

std::shared_ptr<BoardGrid> BoardGrid::FromValues(const std::vector<std::vector<std::int32_t>>& rows) {
    const std::size_t rowCount = rows.size();
    const std::size_t columnCount = rows.empty() ? 0 : rows.front().size();
    for (std::size_t r = 0; r < rowCount; ++r) {
        if (rows[r].size() != columnCount) {
            GameLog::Error("BoardGrid::FromValues: row " + std::to_string(r) + " has " +
                           std::to_string(rows[r].size()) + " values, row 0 has " +
                           std::to_string(columnCount));
            return nullptr;
        }
    }
    if (!IsAllowedSize(static_cast<std::int64_t>(columnCount), static_cast<std::int64_t>(rowCount))) {
        GameLog::Error("BoardGrid::FromValues: " + std::to_string(columnCount) + " x " +
                       std::to_string(rowCount) + " is beyond the board size limits");
        return nullptr;
    }
    auto grid = std::make_shared<BoardGrid>();
    const auto width = static_cast<std::int32_t>(columnCount);
    const auto height = static_cast<std::int32_t>(rowCount);
    grid->AllocateCells(width, height);
    // The first row of values is the top of the board: with 3 rows, r = 0 fills y = 2 and r = 2
    // fills y = 0. Only the values are set; the free flags stay false.
    for (std::int32_t r = 0; r < height; ++r)
        for (std::int32_t x = 0; x < width; ++x)
            grid->cells_[grid->Index(x, height - 1 - r)]->value =
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
    return grid;
}

void BoardGrid::LogLandings() const {
    for (std::int32_t x = 0; x < width_; ++x)
        for (std::int32_t y = 0; y < height_; ++y) {
            const GridPoint position = cells_[Index(x, y)]->position;
            GameLog::Colored(
                "cell " + position.ToString() + " lands on row " + std::to_string(FindLanding(position)),
                "cyan");
        }
}

}  // namespace quorvel
