// Peak heap memory of large inputs: a level of 2,000 and of 100,000 columns (four rows, the largest
// board the limits allow at that length) decoded and built into the play scene, and JSON texts parsed
// by the document model, each against the size of its input.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "core/director/game_director.h"
#include "engine/core/engine.h"
#include "engine/io/resources.h"
#include "model/board/board_grid.h"
#include "model/level/level_codec.h"
#include "save/json/json_node.h"
#include "scenes/play/play_scene.h"
#include "ui/framework/scene_loader.h"

namespace quorvel::bench {
// Both counters are constant-initialised, so allocations made by other static initialisers before
// main are already counted correctly.
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

// Lowers the peak to what is live now. A benchmark reads liveBytes first and subtracts it from the
// later peak, which leaves the growth caused by its own work.
void ResetPeak() {
    peakBytes.store(liveBytes.load());
}
}  // namespace quorvel::bench

namespace {
// Runs inside operator new and delete, so it must not allocate itself, or it would call itself
// without end. Relaxed order is enough because the counters guard no other data.
void Count(long long bytes) {
    using namespace quorvel::bench;
    const long long now = liveBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    long long peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends when this total is stored or another thread
    // has stored one at least as high. With 100 live and a peak of 120, adding 50 raises the peak
    // to 150; freeing 50 afterwards leaves it there.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}
}  // namespace

// Replaces the global operator for the whole program; the default array and nothrow forms forward
// here and are counted too.
void* operator new(std::size_t size) {
    // malloc(0) may return null, which would be taken for a failure, so an empty request asks for
    // one byte.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    // Counts the block's usable size, which can exceed the request. Delete can ask for the same
    // figure again, so each block adds and subtracts equal amounts.
    Count(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    // The size has to be read before the block is freed; afterwards the pointer may no longer be
    // queried.
    Count(-static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
// The passed size is ignored: it is the requested size, and subtracting it would leave the
// rounding of each block in liveBytes.
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

std::string LevelText(int width, int height) {
    std::string cells;
    // Two digits per cell, so 2,000 columns of four rows reserve 16,000 bytes and the string does
    // not regrow while it is filled.
    cells.reserve(2 * static_cast<std::size_t>(width) * height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            int value = y == 0 ? 1 : 0;
            if (y == 1) value = x == 0 ? 2 : (x == width - 1 ? 3 : (x % 37 == 5 ? 4 : 1));
            cells += static_cast<char>('0' + value / 10);
            cells += static_cast<char>('0' + value % 10);
        }
    return R"({"size":{"width":)" + std::to_string(width) + R"(,"height":)" + std::to_string(height) +
           R"(},"cellText":")" + cells + R"(","pickupText":"","checkpoints":[]})";
}

// The board model alone: decoded and prepared.
void BM_BoardModelPeakBytes(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = 4;
    const std::string text = LevelText(width, height);
    LevelCodec codec;
    long long peak = 0;
    for (auto _ : state) {
        // The level text already exists here, so it belongs to the baseline and the figure covers
        // what decoding and preparing add, temporary buffers included.
        const long long before = bench::liveBytes.load();
        bench::ResetPeak();
        std::shared_ptr<BoardGrid> grid = codec.DecodeText(text);
        if (!grid) {
            state.SkipWithError("the level did not decode");
            return;
        }
        grid->Prepare();
        peak = bench::peakBytes.load() - before;
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["bytes_per_cell"] = static_cast<double>(peak) / (static_cast<double>(width) * height);
}
// One pass per size is enough, since the result is a byte count and not a time.
BENCHMARK(BM_BoardModelPeakBytes)->Arg(2000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole play scene built on the level, up to its first frame of play.
void BM_PlaySceneLevelPeakBytes(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = 4;
    const std::string shipped = Resources::root();
    const fs::path root = fs::temp_directory_path() / "quorvel-memory-bench-assets";
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    // Links every shipped entry except the levels folder, which is a real directory here so that
    // the generated level can be written without touching the shipped ones.
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "levels")
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine boots.
    std::ofstream(root / "levels" / "memory_bench.txt") << LevelText(width, height);
    long long peak = 0;
    for (auto _ : state) {
        EngineOptions options;
        options.persistentDataPath = (fs::temp_directory_path() / "quorvel-memory-bench-data").string();
        // Starts from an empty data folder, so progress saved by an earlier run cannot change what
        // gets loaded.
        fs::remove_all(options.persistentDataPath);
        options.assetRoot = root.string();
        // Taken before Boot, so the peak includes the engine's own memory as well as the scene's.
        const long long before = bench::liveBytes.load();
        bench::ResetPeak();
        Engine::Boot(std::move(options));
        PlayScene::Register();
        auto args = std::make_shared<ScreenArgs>();
        args->Set(ArgKeys::kLevelParams, LevelParams("memory_bench"));
        SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
        Engine::RunFrames(30);
        // Read before Shutdown, so that nothing allocated while closing down can raise the figure.
        peak = bench::peakBytes.load() - before;
        Engine::Shutdown();
    }
    // The next size reads Resources::root() again and lists that folder, so the shipped root must
    // be back before the temporary one is deleted. remove_all deletes the links themselves, not
    // their targets.
    Resources::SetRoot(shipped);
    fs::remove_all(root);
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["bytes_per_cell"] = static_cast<double>(peak) / (static_cast<double>(width) * height);
}
BENCHMARK(BM_PlaySceneLevelPeakBytes)->Arg(2000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A catalogue-like text of about range(0) MB parsed by the document model.
std::string JsonText(std::size_t bytes) {
    std::string out = "{\"items\":[";
    // Prices cycle with i % 500, so item 501 costs 1.5; the loop stops at the first record that
    // reaches the requested size.
    for (int i = 0; out.size() < bytes; ++i) {
        if (i > 0) out += ',';
        out += "{\"id\":" + std::to_string(i) + ",\"title\":\"Game " + std::to_string(i) +
               "\",\"price\":" + std::to_string(i % 500) + ".5,\"featured\":" + (i % 2 ? "true" : "false") +
               ",\"tags\":[\"rhythm\",\"casual\"]}";
    }
    return out + "]}";
}

void BM_JsonDocumentPeakBytes(benchmark::State& state) {
    // The argument is in units of 2^20 bytes: 16 gives at least 16,777,216 bytes of text.
    const std::string text = JsonText(static_cast<std::size_t>(state.range(0)) << 20);
    long long peak = 0;
    for (auto _ : state) {
        const long long before = bench::liveBytes.load();
        bench::ResetPeak();
        JsonNodePtr root = JsonNode::Parse(text);
        benchmark::DoNotOptimize(root);
        peak = bench::peakBytes.load() - before;
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    // Peak growth over input length, with the input itself left out: 8 MB of growth for a 1 MB
    // text gives 8.
    state.counters["times_input"] = static_cast<double>(peak) / static_cast<double>(text.size());
}
BENCHMARK(BM_JsonDocumentPeakBytes)->Arg(1)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
