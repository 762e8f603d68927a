// One headless frame with 10,000 updating components, the beat clock's tick and an event raise, with
// their heap allocations counted (the beat path and a raise must allocate nothing).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/core/engine.h"
#include "model/beat/beat_clock.h"

namespace {

using namespace quorvel;

class Spinner : public Behaviour {
  public:
    float angle = 0;

  protected:
    void Update() override { angle += Time::deltaTime() * 80.0f; }
};

struct CountingListener : BeatListener {
    long long beats = 0;
    void Started(float) override {}
    void Stopped() override {}
    void Beat(int, float) override { ++beats; }
    void BeatEntered(int, float) override {}
    void BeatLeft(int, float) override {}
};

void BootHeadless() {
    EngineOptions options;
    options.persistentDataPath = (std::filesystem::temp_directory_path() / "quorvel-bench").string();
    Engine::Boot(std::move(options));
}

void BM_FrameWith10000Components(benchmark::State& state) {
    BootHeadless();
    for (int i = 0; i < 10000; ++i)
        GameObject::Create("Spinner")->AddComponent<Spinner>();
    Engine::RunFrames(2);
    for (auto _ : state)
        Engine::RunFrame();
    state.SetItemsProcessed(state.iterations() * 10000);
    Engine::Shutdown();
}
BENCHMARK(BM_FrameWith10000Components)->Unit(benchmark::kMicrosecond);

class Idle : public Behaviour {};

// The cost of a frame per updating component from 1,000 to 100,000 (flat when the lists do their
// work), and a frame of 100,000 components of which 1,000 update (it should cost what 1,000 do).
void BM_FramePerComponent(benchmark::State& state) {
    BootHeadless();
    const int updating = static_cast<int>(state.range(0));
    const int idle = static_cast<int>(state.range(1));
    for (int i = 0; i < updating; ++i)
        GameObject::Create("Spinner")->AddComponent<Spinner>();
    for (int i = 0; i < idle; ++i)
        GameObject::Create("Idle")->AddComponent<Idle>();
    Engine::RunFrames(2);
    for (auto _ : state)
        Engine::RunFrame();
    // Seconds of frame per updating component.
    state.counters["per_updating"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * updating,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::Shutdown();
}
BENCHMARK(BM_FramePerComponent)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000, 99000})
    ->Unit(benchmark::kMicrosecond);

void BM_BeatClockTick(benchmark::State& state) {
    BootHeadless();
    auto clock = GameObject::Create("Clock")->AddComponent<BeatClock>();
    clock->SetTempo(TempoInfo(177));
    CountingListener listeners[3];
    for (auto& l : listeners)
        clock->AddListener(&l);
    Engine::RunFrame();
    clock->StartClock();
    Engine::RunFrames(10);
    long long frames = 0;
    long long before = quorvel::bench::allocations.load();
    for (auto _ : state) {
        Engine::RunFrame();
        ++frames;
    }
    long long allocations = quorvel::bench::allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["beats"] = static_cast<double>(listeners[0].beats);
    Engine::Shutdown();
}
BENCHMARK(BM_BeatClockTick)->Unit(benchmark::kNanosecond);

class Listener : public Behaviour {
  public:
    long long calls = 0;
    void On(int v) { calls += v; }
};

// A raise over eight component handlers, four of whose components are destroyed: they are skipped and
// pruned, and the raise allocates nothing.
void BM_EventRaiseWithDestroyedSubscribers(benchmark::State& state) {
    BootHeadless();
    Event<int> event;
    std::vector<Ref<Listener>> listeners;
    for (int i = 0; i < 8; ++i) {
        listeners.push_back(GameObject::Create("Listener")->AddComponent<Listener>());
        event.Add(listeners.back().get(), &Listener::On);
    }
    for (int i = 0; i < 8; i += 2)
        Destroy(listeners[static_cast<std::size_t>(i)]->gameObjectRef());
    Engine::RunFrame();
    long long raises = 0;
    long long before = quorvel::bench::allocations.load();
    for (auto _ : state) {
        event.Raise(1);
        ++raises;
    }
    long long allocations = quorvel::bench::allocations.load() - before;
    state.counters["allocs_per_raise"] = raises ? static_cast<double>(allocations) / raises : 0.0;
    benchmark::DoNotOptimize(listeners[1]->calls);
    Engine::Shutdown();
}
BENCHMARK(BM_EventRaiseWithDestroyedSubscribers)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
