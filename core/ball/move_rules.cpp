// Move tables and the classification of the cells ahead of the ball.
#include "core/ball/move_rules.h"

#include <cstdint>

namespace quorvel {

namespace {

// Neighbour coordinates wrap like GridPoint addition instead of overflowing at the int limits.
GridPoint Offset(GridPoint p, std::int32_t dx, std::int32_t dy) {
    return p + GridPoint(dx, dy);
}

// The cell is read without a null check: this relies on GetCellAt giving an empty, free cell
// outside the grid, so a probe past an edge reports no wall.
bool IsSolid(const BoardGrid& grid, GridPoint p) {
    return !grid.GetCellAt(p)->free;
}
bool HasValue(const BoardGrid& grid, GridPoint p, std::int32_t value) {
    return grid.GetCellAt(p)->value == value;
}

}  // namespace

bool BoardCellTests::IsWallAhead(const BoardGrid& grid, GridPoint ball) {
    return IsSolid(grid, Offset(ball, 1, 1));
}

bool BoardCellTests::IsHazardAhead(const BoardGrid& grid, GridPoint ball) {
    return HasValue(grid, Offset(ball, 1, 0), CellValue::Hazard);
}

bool BoardCellTests::IsLauncherAhead(const BoardGrid& grid, GridPoint ball) {
    const GridPoint next = Offset(ball, 1, 0);
    // The launcher must be what the ball would land on in the next column, not just any launcher
    // there. With the ball at (4, 2) the landing is searched from (5, 2); a launcher found at row
    // 3 counts, one at row 1 is below the ball and does not.
    const std::int32_t row = grid.FindLanding(next);
    return row >= ball.y && HasValue(grid, GridPoint(next.x, row), CellValue::Launcher);
}

bool BoardCellTests::IsHoldCell(const BoardGrid& grid, GridPoint ball) {
    return HasValue(grid, ball, CellValue::HoldBlock);
}

bool BoardCellTests::IsBlockedAbove(const BoardGrid& grid, GridPoint ball) {
    return IsSolid(grid, Offset(ball, 0, 2));
}

bool BoardCellTests::IsValue18Cell(const BoardGrid& grid, GridPoint ball) {
    return HasValue(grid, ball, CellValue::Value18);
}

// The tables must stay static, because the returned span only points into them. A Jump from (3, 1)
// passes (3, 2), (4, 2), (4, 3) and (5, 2), in that order.
std::span<const GridPoint> MoveRules::Offsets(MoveKind kind) {
    static const GridPoint hop[] = {{0, 1}, {1, 1}};
    static const GridPoint jump[] = {{0, 1}, {1, 1}, {1, 2}, {2, 1}};
    static const GridPoint climb[] = {{0, 1}, {1, 2}};
    static const GridPoint launch[] = {{0, 1}};
    static const GridPoint slide[] = {{1, 0}};
    switch (kind) {
        case MoveKind::Hop:
        case MoveKind::ToLauncher:
            return hop;
        case MoveKind::Jump:
            return jump;
        case MoveKind::Climb:
            return climb;
        case MoveKind::Launch:
            return launch;
        case MoveKind::Slide:
            return slide;
        default:
            // An empty span, so a caller that walks the offsets does nothing for these kinds.
            return {};
    }
}

std::vector<GridPoint> MoveRules::JumpOffsets(MoveKind kind) {
    const std::span<const GridPoint> offsets = Offsets(kind);
    return std::vector<GridPoint>(offsets.begin(), offsets.end());
}

MoveKind MoveRules::Classify(const BoardGrid& grid, GridPoint cell) {
    // The order decides when several rules match. A solid cell at (x+1, y+1) above a hazard at
    // (x+1, y) gives Climb, not Jump, and a hold block under the ball gives Slide only when no
    // wall, hazard or launcher is ahead.
    if (BoardCellTests::IsWallAhead(grid, cell)) return MoveKind::Climb;
    if (BoardCellTests::IsHazardAhead(grid, cell)) return MoveKind::Jump;
    if (BoardCellTests::IsLauncherAhead(grid, cell)) return MoveKind::ToLauncher;
    if (BoardCellTests::IsHoldCell(grid, cell)) return MoveKind::Slide;
    return MoveKind::Hop;
}

}  // namespace quorvel
