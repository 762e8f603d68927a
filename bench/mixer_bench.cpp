// The mixer's cost for one 10 ms buffer with 32 playing sources (mixed clip rates, channel counts,
// pitches and pans, all resampled), as a fraction of real time, and its heap allocations per buffer.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "engine/object/game_object.h"
#include "engine/random/seeded_random.h"

namespace {

using namespace quorvel;

constexpr int kBufferFrames = Mixer::kSampleRate / 100;  // 10 ms

Strong<AudioClip> NoiseClip(int channels, int rate, bool pcm16, std::uint64_t seed) {
    SeededRandom random(seed);
    // Samples, not frames: stereo at 44,100 Hz gives 2 * 44,100 * 2 = 176,400 interleaved values.
    const std::size_t count = static_cast<std::size_t>(2 * rate * channels);  // two seconds
    if (pcm16) {
        std::vector<std::int16_t> data(count);
        for (auto& s : data)
            s = static_cast<std::int16_t>(random.NextInt(-8000, 8000));
        return AudioClip::FromPcm16("noise", channels, rate, std::move(data));
    }
    std::vector<float> data(count);
    // A draw from 0 to 1 lands between -0.25 and 0.25, close to the 16-bit branch, where 8,000 /
    // 32,768 is about 0.24.
    for (auto& s : data)
        s = random.NextFloat() * 0.5f - 0.25f;
    return AudioClip::FromFloat("noise", channels, rate, std::move(data));
}

void BM_Mixer32SourcesOneBuffer(benchmark::State& state) {
    EngineOptions options;
    options.persistentDataPath = (std::filesystem::temp_directory_path() / "quorvel-bench").string();
    Engine::Boot(std::move(options));
    struct Kind {
        int channels, rate;
        bool pcm16;
        float pitch, pan;
    };
    const Kind kinds[] = {{1, 48000, true, 1.0f, 0.0f},
                          {2, 44100, true, 1.0f, -0.3f},
                          {1, 22050, false, 1.5f, 0.6f},
                          {2, 48000, true, 0.75f, 0.2f}};
    for (int i = 0; i < 32; ++i) {
        // The four kinds take turns, so 32 sources make eight voices of each.
        const Kind& k = kinds[i % 4];
        Ref<AudioSource> source = GameObject::Create("Voice")->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        // Every voice gets its own clip with its own seed, so the voices share no sample data and
        // the noise is the same from run to run.
        source->SetClip(NoiseClip(k.channels, k.rate, k.pcm16, static_cast<std::uint64_t>(i + 1)));
        // The clips last two seconds, about 200 buffers at pitch 1. Without looping the voices
        // would run out and later iterations would time a silent mixer.
        source->SetLoop(true);
        source->SetPitch(k.pitch);
        source->SetPanStereo(k.pan);
        // 32 voices * 0.1 * a peak of about 0.25 add up to at most 0.8 before any pan gain, below
        // full scale.
        source->SetVolume(0.1f);
        source->Play();
    }
    Mixer& mixer = *Engine::mixer();
    // Two floats per frame for left and right, allocated once outside the counted span.
    std::vector<float> out(2 * kBufferFrames);
    for (int i = 0; i < 10; ++i)
        mixer.Render(out.data(), kBufferFrames);  // warm-up

    // Each buffer stands for 0.010 s of audio. The rate flag divides that by the measured time and
    // the invert flag turns it over: 1,000 buffers are 10 s of audio, and rendering them in 0.5 s
    // reports 0.05.
    long long buffers = 0;
    // Read after the warm-up, so buffers the mixer may grow on first use do not count against the
    // steady state.
    const long long before = quorvel::bench::allocations.load();
    for (auto _ : state) {
        mixer.Render(out.data(), kBufferFrames);
        benchmark::DoNotOptimize(out.data());
        // Together with the escaped pointer above, this makes the compiler treat the rendered
        // samples as read, so the writes cannot be dropped.
        benchmark::ClobberMemory();
        ++buffers;
    }
    const long long allocations = quorvel::bench::allocations.load() - before;
    // Time spent over audio time produced: below 1 keeps up with the sound card.
    state.counters["fraction_of_real_time"] = benchmark::Counter(
        static_cast<double>(buffers) * 0.010, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_buffer"] = buffers ? static_cast<double>(allocations) / buffers : 0.0;
    // Shows whether all 32 voices were still in the mix at the end; read before Shutdown because
    // mixer refers to the engine's own object.
    state.counters["voices"] = mixer.voiceCount();
    Engine::Shutdown();
}
BENCHMARK(BM_Mixer32SourcesOneBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
