// A canvas of 200 widgets (buttons with labels, images, texts) laid out by a grid: the UI's part of a
// frame (layout, pointer hit tests, the draw list) and a whole headless frame with the event system,
// with the heap allocations per frame counted (none once nothing changes), against the 16.7 ms budget.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_render_queue.h"

namespace {

using namespace quorvel;

constexpr int kWidgets = 200;

Ref<GameObject> Child(GameObject& parent, const std::string& name) {
    Ref<GameObject> o = GameObject::Create(name);
    o->transform().SetParent(&parent.transform(), false);
    o->AddComponent<RectTransform>();
    return o;
}

// A 1920 x 1080 canvas with a grid of 200 cells: every third a button (image, button, label), every
// third an image, every third a text.
void BuildCanvas() {
    EngineOptions options;
    options.persistentDataPath = (std::filesystem::temp_directory_path() / "quorvel-bench").string();
    options.audio = false;
    Engine::Boot(std::move(options));
    Screen::SetResolution(1920, 1080, false);
    Ref<GameObject> events = GameObject::Create("EventSystem");
    events->AddComponent<StandardInputModule>();
    events->AddComponent<EventSystem>();
    Ref<GameObject> root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<GraphicRaycaster>();
    Ref<GameObject> grid = Child(*root, "Grid");
    Ref<RectTransform> r = grid->GetComponent<RectTransform>();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({-40, -40});
    Ref<GridLayoutGroup> layout = grid->AddComponent<GridLayoutGroup>();
    layout->SetCellSize({170, 90});
    layout->SetSpacing({10, 10});
    layout->SetConstraint(GridConstraint::FixedColumnCount);
    layout->SetConstraintCount(10);
    for (int i = 0; i < kWidgets; ++i) {
        Ref<GameObject> cell = Child(*grid, "Cell" + std::to_string(i));
        if (i % 3 == 0) {
            cell->AddComponent<Image>()->SetColor(Color(0.3f, 0.6f, 0.3f, 1));
            cell->AddComponent<Button>();
            Ref<GameObject> label = Child(*cell, "Label");
            RectTransform::Of(*label)->SetAnchorMin({0, 0});
            RectTransform::Of(*label)->SetAnchorMax({1, 1});
            label->AddComponent<TextLabel>("Button " + std::to_string(i))->SetRaycastTarget(false);
        } else if (i % 3 == 1) {
            cell->AddComponent<Image>()->SetColor(Color(0.2f, 0.3f, 0.8f, 1));
        } else {
            cell->AddComponent<TextLabel>("Label number " + std::to_string(i));
        }
    }
    Engine::RunFrames(3);
}

// Points the pointer tests use: a button, an image, a text, a gap, off the grid.
const Vector2 kProbes[] = {{110, 1010}, {290, 1010}, {470, 1010}, {1905, 20}, {960, 540}};

void BM_UiLayoutHitTestAndDrawList200Widgets(benchmark::State& state) {
    BuildCanvas();
    std::vector<UiDraw> draws;
    // Warm up: the lists reach their sizes.
    for (int i = 0; i < 3; ++i) {
        Canvas::ForceUpdateCanvases();
        UiRenderQueue::Collect(draws);
    }
    long long frames = 0, hits = 0;
    const long long before = quorvel::bench::allocations.load();
    for (auto _ : state) {
        Canvas::ForceUpdateCanvases();
        for (Vector2 p : kProbes)
            hits += EventSystem::Raycast(p).isValid() ? 1 : 0;
        UiRenderQueue::Collect(draws);
        benchmark::DoNotOptimize(draws.data());
        ++frames;
    }
    const long long allocations = quorvel::bench::allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["graphics_listed"] = static_cast<double>(draws.size());
    state.counters["hits_per_frame"] = frames ? static_cast<double>(hits) / frames : 0.0;
    Engine::Shutdown();
}
BENCHMARK(BM_UiLayoutHitTestAndDrawList200Widgets)->Unit(benchmark::kMicrosecond);

// A whole frame: the event system lays out, hit-tests the still pointer and routes nothing; then the
// draw list, as the window would take it.
void BM_UiFrameWithEventSystem200Widgets(benchmark::State& state) {
    BuildCanvas();
    UiInput::PointerMove(UiInput::kMouse, kProbes[0]);
    std::vector<UiDraw> draws;
    for (int i = 0; i < 3; ++i) {
        Engine::RunFrame();
        UiRenderQueue::Collect(draws);
    }
    long long frames = 0;
    const long long before = quorvel::bench::allocations.load();
    for (auto _ : state) {
        Engine::RunFrame();
        UiRenderQueue::Collect(draws);
        ++frames;
    }
    const long long allocations = quorvel::bench::allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
    Engine::Shutdown();
}
BENCHMARK(BM_UiFrameWithEventSystem200Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
