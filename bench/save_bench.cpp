// What a save costs the main thread (a deep copy handed over) and what one writer pass costs, for a
// record of 500 level records.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "save/manager/save_store.h"

namespace {

using namespace quorvel;

void Boot() {
    EngineOptions options;
    auto folder = std::filesystem::temp_directory_path() / "quorvel-save-bench";
    std::filesystem::remove_all(folder);
    options.persistentDataPath = folder.string();
    Engine::Boot(std::move(options));
    SaveStore::ResetProcess();
    SaveStore::Process().SetPollInterval(std::chrono::hours(1));
    SaveStore::Process().Configure(folder.string());
}

void Fill(GameData& data) {
    for (int w = 0; w < 50; ++w)
        for (int l = 0; l < 10; ++l) {
            auto& r = data.GetLevelRecord(w, l);
            r.completed = (w + l) % 2 == 0;
            r.bestPickups = w * l;
            r.playCount = w + l;
        }
}

void BM_SaveCallOnTheMainThread(benchmark::State& state) {
    Boot();
    Fill(SaveStore::Process().GetData());
    for (auto _ : state)
        SaveStore::Process().Save();
    SaveStore::ResetProcess();
    Engine::Shutdown();
}
BENCHMARK(BM_SaveCallOnTheMainThread)->Unit(benchmark::kMicrosecond);

void BM_WriterPass(benchmark::State& state) {
    Boot();
    Fill(SaveStore::Process().GetData());
    for (auto _ : state) {
        state.PauseTiming();
        SaveStore::Process().Save();
        state.ResumeTiming();
        SaveStore::Process().Flush();
    }
    SaveStore::ResetProcess();
    Engine::Shutdown();
}
BENCHMARK(BM_WriterPass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
