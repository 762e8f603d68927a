// LevelFileRecord: the JSON record of a level text (board size, cell text, pickup text, checkpoints).
#pragma once

#include <cstdint>
#include <string>

#include "model/board/board_grid.h"
#include "model/board/grid_point.h"

namespace quorvel {

struct LevelSize {
    std::int32_t width = 0;   // columns, x
    std::int32_t height = 0;  // rows, y

    friend bool operator==(const LevelSize&, const LevelSize&) = default;
};

struct LevelFileRecord {
    LevelSize size;
    // Two decimal digits per cell, column by column: cell (x, y) starts at 2 * (x * height + y).
    std::string cellText;
    // "delta:kind," items in column-major order; the running sum of the deltas is the cell index.
    std::string pickupText;
    // Carried unchanged between the text and the grid.
    CheckpointMap checkpoints;

    friend bool operator==(const LevelFileRecord&, const LevelFileRecord&) = default;
};

template <class Archive>
void Describe(Archive& archive, LevelSize& size) {
    archive.Member("width", size.width);
    archive.Member("height", size.height);
}

// {"size":{"width":3,"height":2},"cellText":"...","pickupText":"4:1,",
//  "checkpoints":[{"point":{"x":1,"y":0},"number":0}]}
template <class Archive>
void Describe(Archive& archive, LevelFileRecord& record) {
    archive.Member("size", record.size);
    archive.Member("cellText", record.cellText);
    archive.Member("pickupText", record.pickupText);
    archive.MapMember("checkpoints", record.checkpoints, "point", "number");
}

}  // namespace quorvel
