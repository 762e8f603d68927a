// The move tables (path offsets per kind) and the reading of the cells ahead of the ball that decides
// what a tap asks for; BoardCellTests holds the single-cell predicates behind it.
#pragma once

#include <span>
#include <vector>

#include "model/board/board_grid.h"
#include "model/board/grid_point.h"
#include "model/board/move_kind.h"

namespace quorvel {

class BoardCellTests {
  public:
    // All take the ball's cell; cells outside the grid read as empty and free.
    static bool IsWallAhead(const BoardGrid& grid, GridPoint ball);      // (x+1, y+1) solid
    static bool IsHazardAhead(const BoardGrid& grid, GridPoint ball);    // (x+1, y) a hazard
    static bool IsLauncherAhead(const BoardGrid& grid, GridPoint ball);  // a launcher at or above y next
    static bool IsHoldCell(const BoardGrid& grid, GridPoint ball);       // standing on a hold block
    static bool IsBlockedAbove(const BoardGrid& grid, GridPoint ball);   // (x, y+2) solid
    static bool IsValue18Cell(const BoardGrid& grid, GridPoint ball);
};

class MoveRules {
  public:
    // The path offsets from the ball's cell before the landing cell; empty for kinds without a path
    // of their own (5, the two "down" kinds and anything unknown).
    static std::vector<GridPoint> JumpOffsets(MoveKind kind);
    // The same offsets, read in place (the move on every beat allocates nothing).
    static std::span<const GridPoint> Offsets(MoveKind kind);
    static int ForwardDistance(MoveKind kind) { return kind == MoveKind::Jump ? 2 : 1; }
    // What a tap asks for from this cell; the first matching rule wins.
    static MoveKind Classify(const BoardGrid& grid, GridPoint cell);
};

}  // namespace quorvel
