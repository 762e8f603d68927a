// Fuzz target: arbitrary bytes as a level text through JSON, the level record and the grid, and a
// decoded grid back to text, which must decode to the same board.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "model/level/level_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    using fuzz::Check;
    const LevelCodec codec;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<BoardGrid> grid = codec.DecodeText(text);
    if (!grid) return 0;

    Check(grid->HasCells());
    for (std::int32_t x = 0; x < grid->Width(); ++x)
        for (std::int32_t y = 0; y < grid->Height(); ++y) {
            std::shared_ptr<BoardCell> cell = grid->GetCell(x, y);
            Check(cell != nullptr && cell->position == GridPoint(x, y) && !cell->free);
        }

    // Values outside 0 to 99 (a signed cell such as "-3") are refused by the encoder; anything else
    // must survive a round trip.
    std::optional<LevelFileRecord> record = codec.Encode(*grid);
    if (!record) return 0;
    std::optional<std::string> again = codec.ToText(*record);
    Check(again.has_value());
    std::shared_ptr<BoardGrid> back = codec.DecodeText(*again);
    Check(back != nullptr && back->Width() == grid->Width() && back->Height() == grid->Height());
    for (std::int32_t x = 0; x < grid->Width(); ++x)
        for (std::int32_t y = 0; y < grid->Height(); ++y) {
            const BoardCell& a = *grid->GetCell(x, y);
            const BoardCell& b = *back->GetCell(x, y);
            Check(a.value == b.value);
            Check((a.pickup == nullptr) == (b.pickup == nullptr));
            if (a.pickup) Check(a.pickup->kind == b.pickup->kind);
        }
    Check(back->checkpointMap == grid->checkpointMap);
    return 0;
}
