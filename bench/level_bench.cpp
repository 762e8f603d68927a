// Decoding a 2,000-column level text into a board and preparing it for play.
#include <benchmark/benchmark.h>

#include <string>

#include "model/board/board_grid.h"
#include "model/level/level_codec.h"

namespace {

using namespace quorvel;

// A 2,000 × 8 board: ground with a pickup every few columns, a hazard and a climb now and then.
std::string LevelText() {
    const int width = 2000, height = 8;
    std::string cells;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            int value = 0;
            if (y == 0) value = 1;
            // Row 1 holds the start (2) in the first column and the end (3) in the last; between
            // them 4 stands at x = 5, 42, 79 and so on, and 1 elsewhere.
            if (y == 1) value = x == 0 ? 2 : (x == width - 1 ? 3 : (x % 37 == 5 ? 4 : 1));
            if (y == 2 && x % 53 == 11) value = 1;
            // Each cell takes exactly two digits, column by column from y = 0 up, so value 4 is
            // written as "04".
            cells += static_cast<char>('0' + value / 10);
            cells += static_cast<char>('0' + value % 10);
        }
    }
    std::string pickups;
    int previous = -1;
    for (int x = 3; x < width - 1; x += 7) {
        int index = x * height + 2;
        // Indices count cells in the same column order and are written as steps from the one
        // before. The first, 3 * 8 + 2 = 26, is written whole because max() turns the initial -1
        // into 0; the next, 82, becomes "56:0,".
        pickups += std::to_string(index - std::max(previous, 0)) + ":0,";
        previous = index;
    }
    return R"({"size":{"width":2000,"height":8},"cellText":")" + cells + R"(","pickupText":")" + pickups +
           R"(","checkpoints":[]})";
}

void BM_DecodeAndPrepare2000Columns(benchmark::State& state) {
    std::string text = LevelText();
    LevelCodec codec;
    for (auto _ : state) {
        std::shared_ptr<BoardGrid> grid = codec.DecodeText(text);
        if (!grid) {
            // SkipWithError does not leave the loop by itself; without the break the null grid
            // would be dereferenced below.
            state.SkipWithError("the level did not decode");
            break;
        }
        grid->Prepare();
        benchmark::DoNotOptimize(grid->startCell);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_DecodeAndPrepare2000Columns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
