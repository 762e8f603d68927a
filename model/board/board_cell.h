// The board's cell value codes and its per-position objects: BoardCell and its optional CellPickup.
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>

#include "model/board/grid_point.h"
#include "model/board/reflection_copier.h"

namespace quorvel {

// Cell codes as stored in the level texts. Codes 5, 15 and anything else non-zero are plain solid cells.
struct CellValue {
    enum : std::int32_t {
        Empty = 0,
        Block = 1,
        StartBlock = 2,
        FinishBlock = 3,
        Hazard = 4,
        Launcher = 6,
        LauncherTarget = 7,
        ToggleBack = 8,
        ToggleAhead = 9,
        Riser = 10,
        Sinker = 11,
        DoubleRiser = 12,
        DoubleSinker = 13,
        ActionTile = 14,
        CheckpointBlock = 16,
        HoldBlock = 17,
        Value18 = 18,
    };
};

class CellPickup : public Cloneable {
  public:
    // Kind 1 is the collectible whose collection is saved per level and per daily run.
    std::int32_t kind = 0;
    bool collected = false;

    CellPickup() = default;
    explicit CellPickup(std::int32_t pickupKind) : kind(pickupKind) {}

    std::shared_ptr<Cloneable> CopyRaw() const override;
    std::shared_ptr<CellPickup> Clone() const { return std::static_pointer_cast<CellPickup>(CopyRaw()); }

    static constexpr auto CopyFields() { return std::make_tuple(&CellPickup::kind, &CellPickup::collected); }
};

// Cells are shared objects: the grid, toggle records and pickup lists refer to the same cell.
// Tile views keep a Clone instead, so editing a tile never reaches the grid.
class BoardCell : public Cloneable {
  public:
    std::int32_t value = CellValue::Empty;
    // True when the ball can pass through; computed from the values when the board is prepared.
    bool free = false;
    GridPoint position;
    std::shared_ptr<CellPickup> pickup;

    BoardCell() = default;
    BoardCell(std::int32_t x, std::int32_t y, std::int32_t cellValue, bool isFree)
        : value(cellValue), free(isFree), position(x, y) {}

    // The clone gets its own copy of the pickup (CellPickup is cloneable).
    std::shared_ptr<Cloneable> CopyRaw() const override;
    std::shared_ptr<BoardCell> Clone() const { return std::static_pointer_cast<BoardCell>(CopyRaw()); }

    static constexpr auto CopyFields() {
        return std::make_tuple(&BoardCell::value, &BoardCell::free, &BoardCell::position, &BoardCell::pickup);
    }
};

// Defined after the classes: the copier needs their deduced field lists.
inline std::shared_ptr<Cloneable> CellPickup::CopyRaw() const {
    return ReflectionCopier::Copy(*this);
}
inline std::shared_ptr<Cloneable> BoardCell::CopyRaw() const {
    return ReflectionCopier::Copy(*this);
}

}  // namespace quorvel
