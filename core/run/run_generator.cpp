// RunGenerator: the draw of chunks, the join of grids and the thinning of pickups.
#include "core/run/run_generator.h"

#include <algorithm>

#include "core/run/chunk_library.h"
#include "core/run/list_shuffle.h"
#include "engine/core/world.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

Ref<RunGenerator>& Cache() {
    static Ref<RunGenerator> cache;
    return cache;
}

// Indexed by the result of ChoosePool, so the order must match ChunkLibrary::Pool.
constexpr const char* kPoolNames[] = {"A", "B", "C"};

// A start or end piece: row 0 free and empty, row 1 solid, `special` at column `specialColumn`.
std::shared_ptr<BoardGrid> Piece(std::int32_t specialColumn, std::int32_t special) {
    // Built anew on each call, because Join passes the cells on to the joined board and empties
    // the piece it took them from.
    auto grid = std::make_shared<BoardGrid>();
    grid->AllocateCells(RunGenerator::kPieceWidth, 2);
    for (std::int32_t x = 0; x < RunGenerator::kPieceWidth; ++x) {
        grid->SetCell(x, 0, std::make_shared<BoardCell>(x, 0, CellValue::Empty, true));
        grid->SetCell(
            x, 1, std::make_shared<BoardCell>(x, 1, x == specialColumn ? special : CellValue::Block, false));
    }
    return grid;
}

}  // namespace

Ref<RunGenerator> RunGenerator::Instance() {
    Ref<RunGenerator>& cache = Cache();
    // A destroyed generator tests as none here, and its reference is dropped before the search. A
    // search that finds nothing isn't remembered, so the next call looks again.
    if (!cache) {
        cache.Reset();
        if (World::HasCurrent()) cache = World::Current().FindObjectOfType<RunGenerator>(true);
    }
    return cache;
}

void RunGenerator::SetInstance(const Ref<RunGenerator>& generator) {
    Cache() = generator;
}

std::shared_ptr<BoardGrid> RunGenerator::StartPiece() {
    return Piece(0, CellValue::StartBlock);
}

std::shared_ptr<BoardGrid> RunGenerator::EndPiece() {
    // The finish sits in the last column, 5 - 1 = 4, so no column of the run comes after it.
    return Piece(kPieceWidth - 1, CellValue::FinishBlock);
}

// The board grows from the start piece by one Join per chunk until the added columns reach the
// target, then takes the end piece and is thinned. With a target of 60 and chunks 20 wide, each
// adds 19: 19, 38, 57, 76. So four chunks are used, the board is 5 + 76 = 81 columns wide, and 85
// with the end piece.
std::shared_ptr<BoardGrid> RunGenerator::Generate(const RunParams& params) {
    // A fresh source for each generation: draws left over from an earlier run or a separate
    // ChoosePool call must not shift this one.
    random_.emplace(SourceSeed(params.seed));
    std::shared_ptr<BoardGrid> grid = StartPiece();
    int target = params.targetLength;
    if (target > kMaxTargetLength) {
        GameLog::Warning("run generator: target length " + std::to_string(target) + " is cut to " +
                         std::to_string(kMaxTargetLength));
        target = kMaxTargetLength;
    }
    int added = 0;
    // A target of 0 or less needs no library: the run is just the two pieces, 5 + 5 - 1 = 9
    // columns.
    if (target > 0) {
        Ref<ChunkLibrary> library = ChunkLibrary::Instance();
        if (!library) {
            GameLog::Error("run generator: the scene has no chunk library; the run cannot be built");
            return nullptr;
        }
        while (added < target) {
            // Each round draws the pool first and the name second, and the thinning draws last.
            // Adding, dropping or reordering a draw changes the board that an existing seed gives.
            const int poolIndex = ChoosePool(params.weightA, params.weightB, params.weightC);
            const std::vector<std::string>& pool = library->Pool(poolIndex);
            // Tested before the name is drawn, since an empty pool has no valid index.
            if (pool.empty()) {
                GameLog::Error(std::string("run generator: chunk pool ") + kPoolNames[poolIndex] +
                               " is empty; the run cannot be built");
                return nullptr;
            }
            const std::string& name =
                pool[static_cast<std::size_t>(random_->NextInt(0, static_cast<int>(pool.size())))];
            // An unset loader gives null and ends in the same error as a chunk that doesn't load.
            std::shared_ptr<BoardGrid> chunk = loadChunk ? loadChunk(name) : nullptr;
            if (!chunk || !chunk->HasCells()) {
                GameLog::Error("run generator: chunk '" + name +
                               "' could not be loaded; the run cannot be built");
                return nullptr;
            }
            // A chunk shares its first column with the run: one column wide, it would add nothing and
            // the target would never be reached.
            if (chunk->Width() < kMinChunkWidth) {
                GameLog::Error("run generator: chunk '" + name + "' is " + std::to_string(chunk->Width()) +
                               " column(s) wide; chunks need at least " + std::to_string(kMinChunkWidth));
                return nullptr;
            }
            // Read before Join, which leaves the chunk an empty grid.
            const int width = chunk->Width();
            chunkUses.push_back(ChunkUse{grid->Width(), grid->Width() + width, name});
            // Not final: a finish block inside a chunk turns into a plain block, so the run cannot
            // end in the middle.
            grid = Join(*grid, *chunk, false);
            if (!grid) return nullptr;
            // One column is shared with the run, so a chunk of width 20 counts 19. The minimum
            // width of 2 makes this at least 1, which is what ends the loop.
            added += width - 1;
        }
    }
    std::shared_ptr<BoardGrid> end = EndPiece();
    // Final, so the end piece keeps its finish block. Those of the chunks were already replaced
    // when each was joined.
    grid = Join(*grid, *end, true);
    if (!grid) return nullptr;
    // Done on the whole board, so the maximum holds for the run and not for each chunk.
    ThinPickups(*grid, params.pickupMaximum);
    GameLog::Info("run generator: " + std::to_string(chunkUses.size()) + " chunk uses, " +
                  std::to_string(added) + " columns added");
    return grid;
}

// The weights become neighbouring parts of 0 to 1, and one draw picks the part it falls in.
// Weights 1, 1, 2 give e1 = 0.25 and e2 = 0.5, so a draw of 0.6 takes pool C. The weights need not
// add up to 1.
int RunGenerator::ChoosePool(float weightA, float weightB, float weightC) {
    if (!random_) random_.emplace(SourceSeed(0));
    const float s = weightA + weightB + weightC;
    const float r = RandomExtensions::Range(*random_, 0.0f, 1.0f);
    const float e1 = weightA / s;
    const float e2 = e1 + weightB / s;
    if (0.0f <= r && r < e1) return 0;
    if (e1 <= r && r < e2) return 1;
    // The upper end is included because a double just under 1 can become exactly 1.0f when Range
    // takes it to float. With all weights 0 the limits are NaN, every comparison fails and the
    // error below is reached.
    if (e2 <= r && r <= 1.0f) return 2;
    GameLog::Error("run generator: no pool for the weights " + std::to_string(weightA) + ", " +
                   std::to_string(weightB) + ", " + std::to_string(weightC) + "; pool A is used");
    return 0;
}

// Both failure paths return before any cell is taken, so the two sources are still whole then.
// After a success both are empty and must not be used for their old size or cells.
std::shared_ptr<BoardGrid> RunGenerator::Join(BoardGrid& a, BoardGrid& b, bool final) {
    // Kept in 64 bits so that the sum of two widths cannot overflow before the size check sees it.
    const std::int64_t wa = a.Width();
    const std::int64_t wb = b.Width();
    if (!a.HasCells() || !b.HasCells() || wa < 1 || wb < 1) {
        GameLog::Error("run generator: a grid without columns cannot be joined");
        return nullptr;
    }
    const std::int64_t width = wa + wb - 1;
    const std::int64_t height = std::max(a.Height(), b.Height());
    auto result = std::make_shared<BoardGrid>();
    if (!BoardGrid::IsAllowedSize(width, height) ||
        !result->AllocateCells(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height))) {
        GameLog::Error("run generator: a run of " + std::to_string(width) + " x " + std::to_string(height) +
                       " is beyond the board size limits");
        return nullptr;
    }
    for (std::int32_t i = 0; i < width; ++i) {
        for (std::int32_t j = 0; j < height; ++j) {
            BoardGrid& from = i < wa ? a : b;
            // Past a's columns the index skips b's column 0. With wa = 5, column 5 of the result
            // comes from column 5 - 5 + 1 = 1 of b.
            const std::int32_t column = i < wa ? i : static_cast<std::int32_t>(i - wa + 1);
            std::shared_ptr<BoardCell> cell;
            // The lower grid has no cell for this row, so the result gets a new free one and no
            // position is left without a cell.
            if (j < from.Height())
                cell = from.GetCell(column, j);
            else
                cell = std::make_shared<BoardCell>(i, j, CellValue::Empty, true);
            // This writes to the source's own cell object, which is acceptable because the sources
            // give up their cells at the end.
            if (!final && cell->value == CellValue::FinishBlock) cell->value = CellValue::Block;
            result->SetCell(i, j, std::move(cell));
        }
    }
    // The cells now belong to the result: the sources must not keep changing them.
    a = BoardGrid();
    b = BoardGrid();
    return result;
}

// Positions are listed and shuffled, and the pickups at the front of the shuffled list are
// dropped. With 14 pickups and a maximum of 10, entries 0 to 3 lose theirs. The cells themselves
// stay.
void RunGenerator::ThinPickups(BoardGrid& grid, int maximum) {
    if (maximum < 0) maximum = 0;
    std::vector<GridPoint> list;
    for (const std::shared_ptr<BoardCell>& cell : grid.ListCellsOfType(0, grid.Height(), 1))
        list.push_back(cell->position);
    GameLog::Info("run generator: " + std::to_string(list.size()) + " kind-1 pickups, at most " +
                  std::to_string(maximum) + " stay");
    // Leaves before the shuffle, so a board already within the maximum uses no draws.
    if (static_cast<int>(list.size()) <= maximum) return;
    // Lets the method work on a grid before the first Generate, with the fixed seed 0.
    if (!random_) random_.emplace(SourceSeed(0));
    ListShuffle::Shuffle(list, *random_);
    const std::size_t remove = list.size() - static_cast<std::size_t>(maximum);
    for (std::size_t i = 0; i < remove; ++i)
        grid.GetCellAt(list[i])->pickup.reset();
}

}  // namespace quorvel
