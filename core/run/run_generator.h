// RunGenerator: builds the board of a generated run by joining a fixed start piece, chunks drawn from the
// chunk library's pools and a fixed end piece, from a random source seeded by the run record, so the
// same record gives the same board on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/random/seeded_random.h"
#include "model/board/board_grid.h"
#include "model/modes/play_modes.h"

namespace quorvel {

// Where a chunk went in a run: [startColumn, endColumn) as counted when it was joined, and its name.
struct ChunkUse {
    int startColumn = 0;
    int endColumn = 0;
    std::string name;
};

class RunGenerator : public Behaviour {
  public:
    // Columns of the fixed start and end pieces.
    static constexpr std::int32_t kPieceWidth = 5;
    // A chunk shares one column with what it joins, so it needs two to move the run on.
    static constexpr std::int32_t kMinChunkWidth = 2;
    // Longer targets are cut to this (with a warning): every join copies the board built so far.
    static constexpr int kMaxTargetLength = 5000;

    using ChunkLoader = std::function<std::shared_ptr<BoardGrid>(std::string_view name)>;

    // Every chunk of every generation of this component's life, in order.
    std::vector<ChunkUse> chunkUses;
    // Reads a chunk's level text; the game's levels unless replaced.
    ChunkLoader loadChunk = [](std::string_view name) { return BoardGrid::LoadLevel(name); };

    // The cached generator; when none is cached (or it was destroyed), the first one among the loaded
    // objects, cached. None when the scene has none.
    static Ref<RunGenerator> Instance();
    static void SetInstance(const Ref<RunGenerator>& generator);

    // The run's board, not yet prepared. Null, with an error logged, when the chunks cannot make one: no
    // chunk library, an empty pool drawn, a chunk that does not load or is narrower than two columns, or
    // a board beyond the size limits.
    std::shared_ptr<BoardGrid> Generate(const RunParams& params);

    // A new grid of a's columns followed by b's without its first, so the two share a's last column.
    // Cells are moved, not copied (a and b are left empty); rows one grid lacks are filled with free
    // empty cells. Unless final, every FinishBlock becomes a Block. Null (logged) when a grid has no
    // columns or the result would be beyond the size limits.
    static std::shared_ptr<BoardGrid> Join(BoardGrid& a, BoardGrid& b, bool final);

    // Leaves at most `maximum` kind-1 pickups (a negative maximum counts as 0), removing a shuffled
    // choice of the others with the current run's random source. Other kinds stay.
    void ThinPickups(BoardGrid& grid, int maximum);

    // 5 × 2: row 0 free and empty, row 1 solid with the start block at (0, 1) or the finish block at (4, 1).
    static std::shared_ptr<BoardGrid> StartPiece();
    static std::shared_ptr<BoardGrid> EndPiece();

    // 0, 1 or 2 for pool A, B or C by the weights, from one draw of the current source; an undefined
    // choice (for example all weights 0) logs an error and takes pool A.
    int ChoosePool(float weightA, float weightB, float weightC);

    // The source of the current (last) generation; none before the first.
    SeededRandom* random() { return random_ ? &*random_ : nullptr; }
    // The seed a run record's seed gives the source.
    static std::uint64_t SourceSeed(int seed) { return static_cast<std::uint32_t>(seed); }

  private:
    std::optional<SeededRandom> random_;
};

}  // namespace quorvel
