// What the player hears against what the game judges, in a window with sound on this machine's default
// device (SDL_AUDIODRIVER picks another): the device's buffer, what the ring keeps ahead of it, the
// output latency the beat clock takes off a tap, and from those the tap-to-sound delay; then a few
// seconds of real-time frames, counting the gaps the device met. Needs a display: run it as
// `xvfb-run -a ./latency_bench`.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/backend/backend_factory.h"
#include "engine/backend/window_backend.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "model/beat/beat_clock.h"

namespace {

using namespace quorvel;

void BM_AudioLatency(benchmark::State& state) {
    if (!BackendFactory::DisplayPresent()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    WindowOptions window;
    window.width = 640;
    window.height = 360;
    window.software = true;
    std::string error;
    std::unique_ptr<WindowBackend> backend = WindowBackend::Open(window, &error);
    if (!backend || !backend->audioOpen()) {
        state.SkipWithError(
            ("no window with sound: " + (backend ? std::string("no device") : error)).c_str());
        return;
    }
    WindowBackend* raw = backend.get();
    EngineOptions options;
    options.backend = std::move(backend);
    Engine::Boot(std::move(options));
    GameObject::Create("Camera")->AddComponent<Camera>();
    Engine::RunFrames(30);  // the ring has its lead
    const long long gapsBefore = raw->audioGaps();
    const long long framesBefore = raw->stats().frames;
    for (auto _ : state)
        Engine::RunSeconds(1.0);
    const double frame = 1.0 / 60.0;
    const double buffer = static_cast<double>(raw->audioDeviceBufferFrames()) / Mixer::kSampleRate;
    const double latency = raw->audioOutputLatency();
    // The ring ahead of a frame's first sample when its mix arrives: the latency less the frame and the
    // device's buffer.
    const double ringAhead = latency - frame - buffer;
    state.counters["device_buffer_ms"] = buffer * 1000.0;
    state.counters["ring_ahead_ms"] = ringAhead * 1000.0;
    state.counters["output_latency_ms"] = latency * 1000.0;
    // A tap waits for the next frame's poll (half a frame on average, a whole one at worst); its sound
    // starts the next mix and has the ring and the device's buffer before it.
    state.counters["tap_to_sound_mean_ms"] = (frame / 2 + ringAhead + buffer) * 1000.0;
    state.counters["tap_to_sound_worst_ms"] = (frame + ringAhead + buffer) * 1000.0;
    // The judge reads a tap on the heard clock: what is left between heard and judged is what the
    // device adds beyond what it reports (SDL reports nothing of its own).
    state.counters["heard_to_judged_ms"] = (latency - BeatClock::HeardDelay()) * 1000.0;
    state.counters["gaps"] = static_cast<double>(raw->audioGaps() - gapsBefore);
    state.counters["frames"] = static_cast<double>(raw->stats().frames - framesBefore);
    Engine::Shutdown();
}
BENCHMARK(BM_AudioLatency)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
