// What a save costs the main thread (a copy of what changed handed over), what one writer pass costs
// against the disk's floor for its two atomic replaces, and how long the main thread waits to read
// progress while the writer writes, for records of 500 and 5,000 level records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "save/cipher/save_file.h"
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

void Fill(GameData& data, int levels = 500) {
    for (int w = 0; w < levels / 10; ++w)
        for (int l = 0; l < 10; ++l) {
            auto& r = data.GetLevelRecord(w, l);
            r.completed = (w + l) % 2 == 0;
            r.bestPickups = w * l;
            r.playCount = w + l;
        }
}

// As the end of a run saves: one level record and the coins changed since the last save.
void BM_SaveCallOnTheMainThread(benchmark::State& state) {
    Boot();
    const int levels = static_cast<int>(state.range(0));
    GameData& data = SaveStore::Process().GetData();
    Fill(data, levels);
    SaveStore::Process().Save();
    int run = 0;
    for (auto _ : state) {
        ++run;
        ++data.GetLevelRecord((run % levels) / 10, run % 10).playCount;
        ++data.GetPlayerStats().coins;
        SaveStore::Process().Save();
    }
    SaveStore::ResetProcess();
    Engine::Shutdown();
}
BENCHMARK(BM_SaveCallOnTheMainThread)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The worst case: every level record changed since the last save, so every one is copied.
void BM_SaveCallEveryRecordChanged(benchmark::State& state) {
    Boot();
    GameData& data = SaveStore::Process().GetData();
    Fill(data);
    for (auto _ : state) {
        for (auto& [key, record] : data.GetLevelRecords())
            ++record.playCount;
        SaveStore::Process().Save();
    }
    SaveStore::ResetProcess();
    Engine::Shutdown();
}
BENCHMARK(BM_SaveCallEveryRecordChanged)->Unit(benchmark::kMicrosecond);

// A pass after a run's save: the one changed record is serialised, the others' texts are kept.
void BM_WriterPass(benchmark::State& state) {
    Boot();
    const int levels = static_cast<int>(state.range(0));
    GameData& data = SaveStore::Process().GetData();
    Fill(data, levels);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        ++data.GetLevelRecord((run % levels) / 10, run % 10).playCount;
        SaveStore::Process().Save();
        state.ResumeTiming();
        SaveStore::Process().Flush();
    }
    SaveStore::ResetProcess();
    Engine::Shutdown();
}
BENCHMARK(BM_WriterPass)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The disk's floor for a pass: the same file bytes put in place twice by atomic replace, nothing else.
void BM_TwoAtomicReplaces(benchmark::State& state) {
    Boot();
    GameData data = GameData::CreateDefault();
    Fill(data, static_cast<int>(state.range(0)));
    const std::string bytes = *SaveFile::Encode(SaveStore::Serialize(data));
    const std::string folder = SaveStore::Process().primaryPath() + ".floor";
    Files::CreateDirectories(folder);
    for (auto _ : state) {
        Files::AtomicWrite(Files::Combine(folder, "a.dat"), bytes);
        Files::AtomicWrite(Files::Combine(folder, "b.dat"), bytes);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    SaveStore::ResetProcess();
    Engine::Shutdown();
}
BENCHMARK(BM_TwoAtomicReplaces)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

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
