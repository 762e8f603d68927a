// The tween engine: one headless frame with 1,000 running tweens (travel, resize, turn, kick, jitter and
// tint, repeating back and forth so they never end), its share of the 16.7 ms frame and its heap
// allocations per frame (the tween step must allocate nothing); and the cost of launching one tween.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "fx/tween/tween_engine.h"

namespace {

using namespace quorvel;

// Objects per benchmark; LaunchMix starts one tween on each, so it is also the number of tweens.
constexpr int kTweens = 1000;
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

// Called at the start of each benchmark function, before any object is created, and paired with
// Engine::Shutdown at its end, because the library may call a function several times while it
// settles on an iteration count.
void BootHeadless() {
    EngineOptions options;
    options.persistentDataPath = (std::filesystem::temp_directory_path() / "quorvel-bench").string();
    options.audio = false;
    Engine::Boot(std::move(options));
}

// Takes alternating names and values, here one pair per call, and adds the settings shared by the
// whole mix. The result of PairsToTable is dereferenced unchecked, so the pairs must be well
// formed.
TweenArgs Table(std::vector<TweenValue> pairs) {
    TweenArgs t = *TweenEngine::PairsToTable(std::move(pairs));
    t.Set("repeat", TweenRepeatMode::BackAndForth);
    t.Set("duration", 0.75f);
    return t;
}

// Deals the six kinds out in turn by index. With 1,000 objects, 1000 = 6 * 166 + 4, so the first
// four kinds get 167 tweens each and the last two get 166.
void LaunchMix(const std::vector<Ref<GameObject>>& objects) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject& go = *objects[i];
        switch (i % 6) {
            case 0: {
                TweenArgs t = Table({std::string("place"), Vector3(5, 2, 0)});
                TweenEngine::TravelTo(go, t);
                break;
            }
            case 1: {
                TweenArgs t = Table({std::string("scaling"), Vector3(2, 2, 2)});
                TweenEngine::ResizeTo(go, t);
                break;
            }
            case 2: {
                TweenArgs t = Table({std::string("extent"), Vector3(0, 1, 0)});
                TweenEngine::TurnMultiple(go, t);
                break;
            }
            case 3: {
                TweenArgs t = Table({std::string("extent"), Vector3(0, 0.5f, 0)});
                TweenEngine::KickPosition(go, t);
                break;
            }
            case 4: {
                TweenArgs t = Table({std::string("extent"), Vector3(0.2f, 0.2f, 0)});
                TweenEngine::JitterScale(go, t);
                break;
            }
            default: {
                // The objects come bare from MakeObjects, so this one is given a light before the
                // tint is launched, as something with a colour to change.
                go.AddComponent<Light>();
                TweenArgs t = Table({std::string("tint"), Color(1, 0, 0, 1)});
                TweenEngine::TintTo(go, t);
                break;
            }
        }
    }
}

// The returned references are what the benchmarks index and launch on. The count must not be
// negative: the cast in reserve would turn it into a huge size.
std::vector<Ref<GameObject>> MakeObjects(int count) {
    std::vector<Ref<GameObject>> objects;
    objects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        objects.push_back(GameObject::Create("Tweened"));
    return objects;
}

void BM_FrameWith1000RunningTweens(benchmark::State& state) {
    BootHeadless();
    const std::vector<Ref<GameObject>> objects = MakeObjects(kTweens);
    LaunchMix(objects);
    Engine::RunFrames(120);  // every tween through a few passes: lists and tables at their size
    long long frames = 0;
    double seconds = 0.0;
    const long long before = quorvel::bench::allocations.load();
    for (auto _ : state) {
        // Timed by hand as well as by the library, because the budget share below needs the
        // seconds inside the function.
        const auto start = std::chrono::steady_clock::now();
        Engine::RunFrame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    const long long allocations = quorvel::bench::allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
    // Mean frame time against the budget: 1,000 frames in 0.5 s are 0.0005 s each, and 0.0005 /
    // 0.01667 gives 3 percent.
    state.counters["budget_share_pct"] = frames ? 100.0 * seconds / frames / kFrameBudgetSeconds : 0.0;
    // Read before shutdown, as a check that the tweens were still alive; a figure below kTweens
    // means the frames carried less work than the name says.
    state.counters["running"] = TweenEngine::CountTweens();
    // One item is one tween advanced by one frame, so the items per second can be compared across
    // different tween counts.
    state.SetItemsProcessed(state.iterations() * kTweens);
    Engine::Shutdown();
}
BENCHMARK(BM_FrameWith1000RunningTweens)->Unit(benchmark::kMicrosecond);

// The same frame without tweens: what the world itself costs for 1,000 objects.
void BM_FrameWith1000IdleObjects(benchmark::State& state) {
    BootHeadless();
    // No object here has the Light that LaunchMix adds to every sixth one, so the difference
    // between the two benchmarks includes those lights as well as the tweens.
    const std::vector<Ref<GameObject>> objects = MakeObjects(kTweens);
    Engine::RunFrames(2);
    for (auto _ : state)
        Engine::RunFrame();
    Engine::Shutdown();
}
BENCHMARK(BM_FrameWith1000IdleObjects)->Unit(benchmark::kMicrosecond);

// One launch through a values-form entry point: pairs, table, normalisation, check, list, component.
void BM_LaunchOneTween(benchmark::State& state) {
    BootHeadless();
    const std::vector<Ref<GameObject>> objects = MakeObjects(kTweens);
    std::size_t next = 0;
    long long launches = 0;
    const long long before = quorvel::bench::allocations.load();
    for (auto _ : state) {
        TweenEngine::TravelTo(*objects[next], Vector3(1, 2, 3), 1.0f);
        ++launches;
        // Each object takes one launch per round. After the launch on index 999, next becomes
        // 1000, and the tweens are stopped and a frame is run off the clock before starting again
        // at 0, so tweens never pile up beyond one round.
        if (++next == objects.size()) {
            state.PauseTiming();
            TweenEngine::Stop();
            Engine::RunFrame();
            next = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_launch"] =
        launches ? static_cast<double>(quorvel::bench::allocations.load() - before) / launches : 0.0;
    Engine::Shutdown();
}
BENCHMARK(BM_LaunchOneTween)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
