// The menu at rest: the menu scene from its file with the home screen up (the embedded world page grown,
// the character marker idling, the showcase parading, the daily labels ticking), whole headless frames
// with the heap allocations per frame counted, against the 16.7 ms budget.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/allocation_counter.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_store.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/play/play_scene.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/scene_root.h"

namespace {

using namespace quorvel;

void BM_MenuHomeScreenAtRest(benchmark::State& state) {
    EngineOptions options;
    options.persistentDataPath = (std::filesystem::temp_directory_path() / "quorvel-menu-bench").string();
    std::filesystem::remove_all(options.persistentDataPath);
    options.audio = false;
    Engine::Boot(std::move(options));
    Screen::SetResolution(1920, 1080, false);
    MenuScene::Register();
    PlayScene::Register();
    HomeScreen::services.checkConnection = [](std::function<void(bool)> done) { done(false); };
    SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
    Engine::RunSeconds(1.0);
    // A returning player who said no to the cloud copy: the page of the first world is built.
    if (Ref<ProgressFacade> progress = ProgressFacade::Instance(); !progress.IsNull()) {
        progress->SetOptionMode(1);
        progress->MarkOnboardingDone();
    }
    SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
    // Ten minutes of menu: the showcase has had every character on once and read its frames.
    Engine::RunSeconds(600.0);
    // Variant 1: the timed parts stopped (showcase, marker idle), to see what the rest costs.
    if (state.range(0) == 1)
        for (const Ref<HomeScreen>& home : FindObjectsOfType<HomeScreen>()) {
            if (home->showcase) home->showcase->StopAnimation();
            if (home->worldSelect) home->worldSelect->StopAllCoroutines();
        }

    // The record changed above is written now: the writer thread's pass is no part of a frame at rest.
    SaveStore::Process().Flush();

    long long frames = 0;
    const long long before = quorvel::bench::allocations.load();
    for (auto _ : state) {
        Engine::RunFrame();
        ++frames;
    }
    const long long allocations = quorvel::bench::allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
    Engine::Shutdown();
}
BENCHMARK(BM_MenuHomeScreenAtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
