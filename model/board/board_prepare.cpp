// Board preparation: free flags from the cell values, launcher links, start and finish cells, and
// the toggle records with their beat-by-beat switching.
#include <cstdint>
#include <string>

#include "model/board/board_grid.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

bool IsValue(const BoardCell& cell, std::int32_t value) {
    return cell.value == value;
}

// Beat indices never go below zero on the clock; a negative one still lands on the cycle.
std::int32_t BeatPhase(std::int32_t beatIndex) {
    const std::int32_t m = beatIndex % 4;
    return m < 0 ? m + 4 : m;
}

// Sets the free flag of the cell dx columns from the point. Outside the grid the write is lost, as
// on the cell GetCell makes up there.
void SetNeighbourFree(const BoardGrid& grid, GridPoint at, std::int32_t dx, bool free) {
    const std::int64_t x = static_cast<std::int64_t>(at.x) + dx;
    if (x < 0 || x >= grid.Width() || !grid.InRange(static_cast<std::int32_t>(x), at.y)) return;
    grid.GetCell(static_cast<std::int32_t>(x), at.y)->free = free;
}

}  // namespace

void BoardGrid::Prepare() {
    launcherLinks = LauncherLinkMap();
    toggles = ToggleSet();
    finishCells = GridPointSet();

    const bool developer = DebugSwitches::IsDeveloperFlag();
    bool foundStart = false;
    int unlinkedLaunchers = 0;

    for (std::int32_t x = 0; x < width_; ++x) {
        for (std::int32_t y = 0; y < height_; ++y) {
            const std::shared_ptr<BoardCell>& cell = cells_[Index(x, y)];
            BoardCell& c = *cell;
            // Rows outside the grid read as Empty, as GetCell has them.
            const std::int32_t below = y >= 1 ? cells_[Index(x, y - 1)]->value : CellValue::Empty;
            const std::int32_t twoBelow = y >= 2 ? cells_[Index(x, y - 2)]->value : CellValue::Empty;
            const std::int32_t above = y + 1 < height_ ? cells_[Index(x, y + 1)]->value : CellValue::Empty;

            // Movers count at the rows they will end on: risers fill the cells above them,
            // sinkers empty their own cell (and a double sinker the one below).
            c.free = IsValue(c, CellValue::Empty);
            if (below == CellValue::Riser || below == CellValue::DoubleRiser) c.free = false;
            if (twoBelow == CellValue::DoubleRiser) c.free = false;
            if (IsValue(c, CellValue::Sinker) || IsValue(c, CellValue::DoubleSinker)) c.free = true;
            if (above == CellValue::DoubleSinker) c.free = true;

            if (IsValue(c, CellValue::Launcher)) {
                LinkLauncher(c.position);
                if (!launcherLinks.contains(c.position)) ++unlinkedLaunchers;
            }
            // Both kinds start in their own column.
            if (IsValue(c, CellValue::ToggleBack)) toggles.insert(std::make_shared<ToggleRecord>(cell, true));
            if (IsValue(c, CellValue::ToggleAhead))
                toggles.insert(std::make_shared<ToggleRecord>(cell, false));
            // Passable in a normal build.
            if (IsValue(c, CellValue::ActionTile)) c.free = !developer;
            if (IsValue(c, CellValue::StartBlock)) {
                startCell = c.position;
                foundStart = true;
            }
            if (IsValue(c, CellValue::FinishBlock)) finishCells->insert(c.position);
        }
    }

    GameLog::Info("board prepared: " + std::to_string(width_) + " x " + std::to_string(height_) + ", start " +
                  startCell.ToString() + ", " + std::to_string(finishCells->size()) + " finish cells, " +
                  std::to_string(launcherLinks.size()) + " launcher links, " +
                  std::to_string(toggles.size()) + " toggles");
    // Content faults that leave the board unplayable in part; play goes on regardless.
    if (hasCells_ && !foundStart)
        GameLog::Warning("board has no start block; the start cell stays " + startCell.ToString());
    if (hasCells_ && finishCells->empty())
        GameLog::Warning("board has no finish block; it cannot be completed");
    if (unlinkedLaunchers > 0)
        GameLog::Warning("board has " + std::to_string(unlinkedLaunchers) +
                         " launchers without a target in the next column");
}

void BoardGrid::LinkLauncher(GridPoint launcher) {
    // No next column for the last one (and none for a point outside the grid).
    if (launcher.x < 0 || launcher.x >= width_ - 1) return;
    const std::int32_t column = launcher.x + 1;
    for (std::int32_t row = launcher.y < 0 ? 0 : launcher.y; row < height_; ++row) {
        const BoardCell& candidate = *cells_[Index(column, row)];
        if (IsValue(candidate, CellValue::LauncherTarget)) {
            launcherLinks.insert_or_assign(launcher, candidate.position);
            return;
        }
    }
}

void BoardGrid::UpdateToggles(std::int32_t beatIndex, std::int32_t ballColumn) {
    // 64-bit bounds: a column near the int limits must not wrap the window.
    const std::int64_t first = static_cast<std::int64_t>(ballColumn) - kToggleReachBehind;
    const std::int64_t last = static_cast<std::int64_t>(ballColumn) + kToggleReachAhead;
    for (const std::shared_ptr<ToggleRecord>& record : toggles) {
        if (!record || !record->cell) continue;
        const std::int64_t column = record->cell->position.x;
        if (column < first || column > last) continue;
        UpdateToggle(*record, beatIndex);
    }
}

void BoardGrid::UpdateToggle(ToggleRecord& record, std::int32_t beatIndex) {
    if (!record.cell) {
        GameLog::Warning("toggle record without a cell was skipped");
        return;
    }
    BoardCell& cell = *record.cell;
    const std::int32_t m = BeatPhase(beatIndex);
    const GridPoint at = cell.position;

    if (IsValue(cell, CellValue::ToggleBack)) {
        // In its own column on beats 2 and 3 of every four, behind it on 0 and 1.
        if (m == 0 || m == 2) record.state = m == 2;
        cell.free = !record.state;
        SetNeighbourFree(*this, at, -1, record.state);
    } else if (IsValue(cell, CellValue::ToggleAhead)) {
        // Ahead of its column on beats 0 and 1, in it on 2 and 3.
        if (m == 0 || m == 2) record.state = m == 0;
        cell.free = record.state;
        SetNeighbourFree(*this, at, 1, !record.state);
    }
    // Listeners slide the tile every beat, so raise also when nothing moved. An emptied handler
    // must not take the beat down with it.
    if (ToggleChanged) ToggleChanged(record);
}

// The board view's build coroutine (with the board view) runs Prepare before it creates the tile
// views, then raises the director's BoardReady; the legacy save import prepares its own grids.

}  // namespace quorvel
