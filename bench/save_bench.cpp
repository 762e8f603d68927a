// What a save costs the main thread (a deep copy handed over), what one writer pass costs, and how long
// the main thread waits to read progress while the writer writes, for a record of 500 level records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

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

// The writer passes every millisecond while the main thread reads progress as a frame would and saves
// every few frames; each read's wait for the record's lock is timed.
void BM_MainThreadWaitWhileTheWriterWrites(benchmark::State& state) {
    Boot();
    SaveStore& store = SaveStore::Process();
    store.SetPollInterval(std::chrono::milliseconds(1));
    Fill(store.GetData());
    store.Save();
    std::vector<double> waits;
    long long passesBefore = store.writePasses();
    for (auto _ : state) {
        for (int frame = 0; frame < 200; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            GameData& data = store.GetData();
            const auto end = std::chrono::steady_clock::now();
            waits.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            benchmark::DoNotOptimize(data.GetPlayerStats().coins);
            if (frame % 4 == 0) {
                ++data.GetPlayerStats().coins;
                store.Save();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    }
    const long long passes = store.writePasses() - passesBefore;
    std::sort(waits.begin(), waits.end());
    state.counters["p99_wait_us"] = waits[waits.size() * 99 / 100];
    state.counters["max_wait_us"] = waits.back();
    state.counters["writer_passes"] = static_cast<double>(passes);
    SaveStore::ResetProcess();
    Engine::Shutdown();
}
BENCHMARK(BM_MainThreadWaitWhileTheWriterWrites)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
