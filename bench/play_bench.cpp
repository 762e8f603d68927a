// One frame of the play scene on a 2,000- and a 20,000-column level, against the 8.3 ms budget of 120
// frames a second (the cost should not follow the level's length), and the heap allocations the beat
// path makes once play runs.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "bench/allocation_counter.h"
#include "core/autoplay/play_driver.h"
#include "core/director/game_director.h"
#include "engine/core/engine.h"
#include "engine/io/resources.h"
#include "model/beat/beat_clock.h"
#include "scenes/play/play_scene.h"
#include "ui/framework/scene_loader.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

// The shipped assets with one more level: a straight run of `width` columns.
fs::path MakeAssets(int width) {
    fs::path root = fs::temp_directory_path() / "quorvel-play-bench-assets";
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    fs::path shipped = Resources::root();
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "levels")
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    std::string cells;
    for (int x = 0; x < width; ++x)
        cells += x == 0 ? "01020000" : (x == width - 1 ? "01030000" : "01010000");
    std::ofstream(root / "levels" / "bench_run.txt")
        << R"({"size":{"width":)" << width << R"(,"height":4},"cellText":")" << cells
        << R"(","pickupText":"","checkpoints":[]})";
    return root;
}

void BM_PlaySceneFrame(benchmark::State& state) {
    std::string shipped = Resources::root();
    fs::path assets = MakeAssets(static_cast<int>(state.range(0)));
    EngineOptions options;
    options.persistentDataPath = (fs::temp_directory_path() / "quorvel-play-bench-data").string();
    fs::remove_all(options.persistentDataPath);
    options.assetRoot = assets.string();
    Engine::Boot(std::move(options));
    PlayScene::Register();
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kLevelParams, LevelParams("bench_run"));
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
    Engine::RunFrame();
    GameObject::Create("Driver")->AddComponent<PlayDriver>()->director = GameDirector::Instance();
    Engine::RunUntil(
        [] { return GameDirector::Instance() && GameDirector::Instance()->State == PlayState::kPlaying; },
        600);
    Engine::RunFrames(600);  // past the first beats: pools and tables are warm

    Ref<BeatClock> clock = GameDirector::Instance()->beatClock;
    int beatBefore = clock->GetTempo().NearestBeatIndex(clock->GetCurrentTime());
    long long allocationsBefore = quorvel::bench::allocations.load();
    for (auto _ : state)
        Engine::RunFrame();
    long long allocations = quorvel::bench::allocations.load() - allocationsBefore;
    int beats = clock->GetTempo().NearestBeatIndex(clock->GetCurrentTime()) - beatBefore;
    state.counters["beats"] = beats;
    state.counters["allocs_per_beat"] = beats > 0 ? static_cast<double>(allocations) / beats : 0.0;
    state.counters["still_playing"] = GameDirector::Instance()->State == PlayState::kPlaying ? 1 : 0;
    Engine::Shutdown();
    Resources::SetRoot(shipped);
}
BENCHMARK(BM_PlaySceneFrame)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
