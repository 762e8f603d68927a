// BoardGrid: the level's rectangular array of cells with its lookups, landing search, pickup queries
// and the tables that board preparation fills (start and finish cells, launcher links, toggles).
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "model/board/board_cell.h"
#include "model/board/grid_point.h"
#include "model/board/insertion_ordered.h"

namespace quorvel {

// A ToggleBack or ToggleAhead cell of the grid (the grid's own object) and its current state.
struct ToggleRecord {
    std::shared_ptr<BoardCell> cell;
    bool state = false;

    ToggleRecord() = default;
    ToggleRecord(std::shared_ptr<BoardCell> toggleCell, bool initialState)
        : cell(std::move(toggleCell)), state(initialState) {}
};

// Insertion-ordered tables: their order shows in the saved level texts (checkpoints) and in the
// beat update (toggles), so it must not depend on hashing.
using CheckpointMap = InsertionOrderedMap<GridPoint, std::int32_t, GridPointHash>;
using LauncherLinkMap = InsertionOrderedMap<GridPoint, GridPoint, GridPointHash>;
using GridPointSet = InsertionOrderedSet<GridPoint, GridPointHash>;
// Records are kept by identity, like the objects they are.
using ToggleSet = InsertionOrderedSet<std::shared_ptr<ToggleRecord>>;

class BoardGrid {
  public:
    // Bounds on the cell array, so a corrupt or hostile size cannot exhaust memory. The cells cost
    // little (about 75 bytes each), but the play scene builds a tile view for every cell that is not
    // empty, some 6 KB each: 400,000 cells take about 600 MB at the fill of a real level (a quarter),
    // 1.2 GB half full, 2.4 GB if every cell were a tile. The largest shipped level has under 2,000.
    static constexpr std::int32_t kMaxSide = 100'000;
    static constexpr std::int64_t kMaxCells = 400'000;

    CheckpointMap checkpointMap;
    // Assigned (not added to) by the board set-up; starts as a handler that does nothing.
    std::function<void(const ToggleRecord&)> ToggleChanged = [](const ToggleRecord&) {};
    GridPoint startCell;
    // Absent until the board is prepared.
    std::optional<GridPointSet> finishCells;
    LauncherLinkMap launcherLinks;
    ToggleSet toggles;

    BoardGrid() = default;
    // Copying would share the cell objects between two grids; grids move or are held by pointer.
    BoardGrid(const BoardGrid&) = delete;
    BoardGrid& operator=(const BoardGrid&) = delete;
    BoardGrid(BoardGrid&&) = default;
    BoardGrid& operator=(BoardGrid&&) = default;

    // --- The cell array ---------------------------------------------------------------------------

    // False until AllocateCells has run (the array is absent in a new grid).
    bool HasCells() const { return hasCells_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    bool InRange(std::int32_t x, std::int32_t y) const {
        return x >= 0 && x < width_ && y >= 0 && y < height_;
    }

    // Whether a width × height array is allowed: both sides 0..kMaxSide and at most kMaxCells cells.
    static bool IsAllowedSize(std::int64_t width, std::int64_t height);

    // Replaces the array by width × height new cells (their position, Empty, not free, no pickup),
    // so no slot is ever without a cell. Returns false (and changes nothing) for a size that is
    // negative or beyond the bounds.
    bool AllocateCells(std::int32_t width, std::int32_t height);

    // Stores the cell at (x, y) and sets its position to (x, y). False for an out-of-range
    // position or a null cell.
    bool SetCell(std::int32_t x, std::int32_t y, std::shared_ptr<BoardCell> cell);

    // --- Lookups ----------------------------------------------------------------------------------

    // The grid's own cell; out of range a new free Empty cell at the asked point that belongs to
    // nobody (changing it changes nothing in the grid).
    std::shared_ptr<BoardCell> GetCell(std::int32_t x, std::int32_t y) const;
    std::shared_ptr<BoardCell> GetCellAt(GridPoint point) const { return GetCell(point.x, point.y); }

    // Row the ball lands on or stands on in column x, searched from row y: a free point falls to
    // the first solid row below it (-1 when there is none), a solid point climbs to the top of
    // its stack; a free point below row 0 is returned unchanged.
    std::int32_t FindLanding(std::int32_t x, std::int32_t y) const;
    std::int32_t FindLanding(GridPoint point) const { return FindLanding(point.x, point.y); }

    // Checkpoint number of the point, or -1.
    std::int32_t CheckpointIndex(GridPoint point) const;

    bool TryGetLauncherTarget(GridPoint point, GridPoint& target) const;

    // --- Pickups ----------------------------------------------------------------------------------

    void ResetPickups();
    // Cells in every column and rows firstRow <= y < endRow with a pickup of this kind.
    int CountPickups(std::int32_t firstRow, std::int32_t endRow, std::int32_t kind) const;
    // The grid's own cells of that range and kind, by increasing x, then increasing y; never null.
    std::list<std::shared_ptr<BoardCell>> ListCellsOfType(std::int32_t firstRow, std::int32_t endRow,
                                                          std::int32_t kind) const;

    // --- Building ---------------------------------------------------------------------------------

    // The named level text of the game's resources; null (with a logged error) when it cannot be
    // loaded. Defined with the level codec's file access (model/level/level_codec_files.cpp).
    static std::shared_ptr<BoardGrid> LoadLevel(std::string_view name);
    // A level outside the worlds: the one saved in the data folder's levels when there is one, else
    // the packaged one.
    static std::shared_ptr<BoardGrid> LoadSavedLevel(std::string_view name);

    // Grid from rows of value codes, the first row being the top: R rows of C values give a grid
    // C wide and R high whose cell (x, R-1-r) holds rows[r][x], not free. Null (logged) for rows
    // of unequal length or a size beyond the bounds.
    static std::shared_ptr<BoardGrid> FromValues(const std::vector<std::vector<std::int32_t>>& rows);

    // Debugging aid: each cell's position and landing row, as coloured info lines.
    void LogLandings() const;

    // --- Preparation (board_prepare.cpp) ----------------------------------------------------------

    // Toggles are switched only within this many columns behind and ahead of the ball.
    static constexpr std::int32_t kToggleReachBehind = 7;
    static constexpr std::int32_t kToggleReachAhead = 15;

    // Derives everything play needs from the values: every cell's free flag (movers pre-applied
    // at their final rows), the launcher links, fresh toggle records, the start cell (last
    // StartBlock in scan order; unchanged when there is none) and the finish cells. May run again;
    // checkpointMap is left alone.
    void Prepare();

    // Links the Launcher at the point to the first LauncherTarget at or above its row in the next
    // column; no link when there is none.
    void LinkLauncher(GridPoint launcher);

    // Switches every toggle within reach of the ball's column for this beat. The caller passes the
    // ball's column so the grid needs no view.
    void UpdateToggles(std::int32_t beatIndex, std::int32_t ballColumn);

    // One toggle for this beat: its state, its own and its neighbour's free flag, then
    // ToggleChanged (raised on every call, also when nothing changed).
    void UpdateToggle(ToggleRecord& record, std::int32_t beatIndex);

  private:
    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(y);
    }
    // Row range clipped to the grid: rows outside it hold no pickups.
    void ClipRows(std::int32_t& firstRow, std::int32_t& endRow) const;

    bool hasCells_ = false;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // Column-major: all rows of column 0, then column 1, ...
    std::vector<std::shared_ptr<BoardCell>> cells_;
};

}  // namespace quorvel
