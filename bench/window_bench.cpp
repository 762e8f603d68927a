// Frames a second of the play scene drawn in a window on a 2,000-column level (software rendering, as
// under a virtual display), and how much of each frame the game logic takes. Needs a display: run it
// as `xvfb-run -a -s "-screen 0 1920x1080x24" ./window_bench`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/bench_window.h"
#include "core/autoplay/play_driver.h"
#include "core/camera/camera_fitter.h"
#include "core/director/game_director.h"
#include "engine/backend/backend_factory.h"
#include "engine/backend/window_backend.h"
#include "engine/core/engine.h"
#include "engine/io/resources.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "scenes/play/play_scene.h"
#include "tools/artgen/default_sprites.h"
#include "ui/framework/scene_loader.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

// One more level beside the shipped assets (searched after them, so the generated art still is too): a
// straight run of 2,000 columns.
fs::path MakeLevelFolder() {
    fs::path root = fs::temp_directory_path() / "quorvel-window-bench-assets";
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    std::string cells;
    const int width = 2000;
    for (int x = 0; x < width; ++x)
        cells += x == 0 ? "01020000" : (x == width - 1 ? "01030000" : "01010000");
    std::ofstream(root / "levels" / "bench_2000.txt") << R"({"size":{"width":2000,"height":4},"cellText":")"
                                                      << cells << R"(","pickupText":"","checkpoints":[]})";
    return root;
}

// Sprites, and the camera framing while the play scene does not frame it itself.
void DressPlayScene() {
    SceneManager::sceneLoaded().Add([](const SceneInfo& info) {
        if (info.buildIndex != PlayScene::kBuildIndex) return;
        AssignDefaultSprites();
        Ref<Camera> camera = Camera::main();
        if (camera && camera->orthographicSize() == 5.0f) {
            camera->SetOrthographicSize(400.0f);
            if (Ref<CameraFitter> fitter = camera->GetComponent<CameraFitter>()) {
                fitter->offsetX = 400.0f;
                fitter->offsetY = 290.0f;
            }
        }
    });
}

// Boots the engine on the window with a fresh data folder and loads the 2,000-column level.
void BootBenchLevel(std::unique_ptr<WindowBackend> backend, const fs::path& levels) {
    EngineOptions options;
    options.persistentDataPath = (fs::temp_directory_path() / "quorvel-window-bench-data").string();
    fs::remove_all(options.persistentDataPath);
    options.backend = std::move(backend);
    Engine::Boot(std::move(options));
    Resources::AddSearchRoot(levels.string());
    PlayScene::Register();
    DressPlayScene();
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kLevelParams, LevelParams("bench_2000"));
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
}

// Argument: the window's width (16:9).
void BM_WindowFrame2000Columns(benchmark::State& state) {
    std::unique_ptr<WindowBackend> backend = bench::OpenWindow(state, static_cast<int>(state.range(0)));
    if (!backend) return;
    const fs::path levels = MakeLevelFolder();
    WindowBackend* view = backend.get();
    BootBenchLevel(std::move(backend), levels);
    Engine::RunFrame();
    GameObject::Create("Driver")->AddComponent<PlayDriver>()->director = GameDirector::Instance();
    Engine::RunUntil(
        [] { return GameDirector::Instance() && GameDirector::Instance()->State == PlayState::kPlaying; },
        600);
    Engine::RunFrames(120);  // past the first beats: textures loaded, pools warm

    view->ResetStats();
    for (auto _ : state)
        Engine::RunFrame();
    const WindowFrameStats& s = view->stats();
    const double frames = static_cast<double>(std::max<long long>(s.frames, 1));
    const double busy = s.logicSeconds + s.drawSeconds;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["logic_ms"] = 1000.0 * s.logicSeconds / frames;
    state.counters["draw_ms"] = 1000.0 * s.drawSeconds / frames;
    state.counters["logic_share_pct"] = busy > 0 ? 100.0 * s.logicSeconds / busy : 0.0;
    state.counters["sprites"] = static_cast<double>(s.spritesDrawn) / frames;
    state.counters["draw_calls"] = static_cast<double>(s.drawCalls) / frames;
    state.counters["still_playing"] = GameDirector::Instance()->State == PlayState::kPlaying ? 1 : 0;
    state.SetLabel(view->rendererName());
    Engine::Shutdown();
    Resources::RemoveSearchRoot(levels.string());
}
BENCHMARK(BM_WindowFrame2000Columns)
    ->Arg(1280)
    ->Arg(1920)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);

// The frame that takes a screenshot (F12, --screenshot) at 1920 x 1080: the frame reads the pixels
// back, a worker encodes and writes the PNG. Each iteration is one such frame; the waits for the
// worker between them are not timed.
void BM_ScreenshotFrame(benchmark::State& state) {
    std::unique_ptr<WindowBackend> backend = bench::OpenWindow(state, 1920);
    if (!backend) return;
    const fs::path levels = MakeLevelFolder();
    WindowBackend* view = backend.get();
    BootBenchLevel(std::move(backend), levels);
    Engine::RunFrames(60);
    const fs::path shot = fs::temp_directory_path() / "quorvel-window-bench-shot.png";
    double longest = 0;
    for (auto _ : state) {
        view->RequestCapture(shot);
        const auto start = std::chrono::steady_clock::now();
        Engine::RunFrame();
        longest = std::max(
            longest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        view->WaitForCaptures();
        if (!view->lastCaptureWritten()) state.SkipWithError("the screenshot was not written");
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = longest;
    state.counters["budget_ms"] = 1000.0 / 60.0;
    Engine::Shutdown();
    Resources::RemoveSearchRoot(levels.string());
    fs::remove(shot);
}
BENCHMARK(BM_ScreenshotFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
