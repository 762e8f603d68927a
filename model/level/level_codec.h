// LevelCodec: level texts (JSON LevelFileRecord) to BoardGrid and back, and the file reads and
// writes of level texts through the file store.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/board/board_cell.h"
#include "model/board/board_grid.h"
#include "model/level/level_file_record.h"

namespace quorvel {

// Failures are logged through GameLog and answered with null / none / false; nothing is thrown.
// With the developer flag on, any serializer warning fails the call as well.
class LevelCodec {
  public:
    LevelCodec() = default;

    // --- With the file store (level_codec_files.cpp) -----------------------------------------------

    // Reads the named text (location 0 resources, 1 persistent; subfolder 0 or 1, other values
    // none) and decodes it. Null when the text is missing or does not decode.
    std::shared_ptr<BoardGrid> Load(std::string_view name, int location, int subfolder) const;

    // The level saved under the name in the data folder's levels (by the editor) when there is one,
    // else the packaged level of that name.
    std::shared_ptr<BoardGrid> LoadSavedOrPackaged(std::string_view name) const;
    // A level text of that name exists in the data folder's levels.
    static bool HasSavedLevel(std::string_view name);

    // Builds a grid from the tile views' cells (BuildGrid) and saves it (SaveGrid).
    bool SaveBoard(std::string_view name, const std::vector<std::shared_ptr<BoardCell>>& tileCells,
                   const CheckpointMap& checkpoints, bool overwrite, bool backup, int location,
                   int subfolder) const;

    // Encodes the grid and writes its text; false when it cannot be encoded or the store refuses.
    bool SaveGrid(std::string_view name, const BoardGrid& grid, bool overwrite, bool backup, int location,
                  int subfolder) const;

    // --- Text and records only ----------------------------------------------------------------------

    // Compact JSON of the record; none only when the developer flag is on and the serializer warned.
    std::optional<std::string> ToText(const LevelFileRecord& record) const;
    // The record of a JSON text; none for text that is empty, not JSON or not a record object.
    std::optional<LevelFileRecord> FromText(std::string_view text) const;

    // Grid of a record: cells with free false, pickups from the pickup text, the record's
    // checkpoints. Null for a negative or oversized board, a pickup item that is not a number
    // pair, a repeated pickup index, or a cell that is missing or not a number.
    std::shared_ptr<BoardGrid> Decode(const LevelFileRecord& record) const;
    // FromText, then Decode.
    std::shared_ptr<BoardGrid> DecodeText(std::string_view text) const;

    // Record of a grid; none when the grid has no cell array or a value that is not two digits
    // (0 to 99), so no corrupt text is ever written.
    std::optional<LevelFileRecord> Encode(const BoardGrid& grid) const;

    // Grid spanning the largest tile position (at least 1 × 1): empty cells, then each tile's
    // position and value with the tile's own pickup object; a later tile on the same position
    // wins. Null for a tile at a negative position or a span beyond the board limits.
    std::shared_ptr<BoardGrid> BuildGrid(const std::vector<std::shared_ptr<BoardCell>>& tileCells,
                                         const CheckpointMap& checkpoints) const;

    // Decimal integer as the level texts were written: blanks around it and a sign allowed,
    // digits only, 32-bit range.
    static std::optional<std::int32_t> ParseInt(std::string_view text);
};

}  // namespace quorvel
