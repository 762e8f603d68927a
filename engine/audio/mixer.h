// Mixer: renders every playing AudioSource into interleaved stereo float at 48 kHz and drives the audio
// clock by the samples it has rendered. Headless it renders in step with the frames; live, a sound
// device renders it on its own thread as it pulls and the frames only move the clock. The output can be
// kept in memory or streamed to a WAV file, and the first sample of every playback is logged.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_ring.h"
#include "engine/audio/wav.h"

namespace quorvel {

class AudioSource;
struct TimeState;

// One playback as the mixer began it: Play, PlayScheduled, or a resume after a pause.
struct MixerStart {
    long long sample = 0;  // the output sample that holds the playback's first clip frame
    int sourceInstanceId = 0;
    Ref<AudioClip> clip;        // none once the clip has been released
    double clipPosition = 0.0;  // clip seconds the playback began at: 0 unless resumed or seeked
};

class Mixer {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    static constexpr std::size_t kStartLogCapacity = 4096;
    // The master bus: everything mixed is turned down by the headroom, then limited below the ceiling
    // (a soft knee of kLimiterKneeDb around it, instant attack, kLimiterReleaseSeconds release).
    static constexpr float kMasterHeadroom = 0.70794578f;  // -3 dB
    static constexpr float kLimiterCeiling = 0.89125094f;  // -1 dBFS: no sample reaches full scale
    static constexpr float kLimiterKneeDb = 6.0f;
    static constexpr float kLimiterReleaseSeconds = 0.15f;
    // Off, the mix reaches the output as the voices sum it, clamped to [-1, 1] (what the mixer did
    // before it had a master bus): for checking the voices' own arithmetic and for comparisons.
    void SetMasterBusEnabled(bool enabled) { masterBus_ = enabled; }
    bool masterBusEnabled() const { return masterBus_; }
    // Longer frames render in blocks of this size; the frame buffer keeps the last block.
    static constexpr int kMaxBlockFrames = 10 * kSampleRate;
    // A frame longer than this renders its first minute and skips the clock over the rest.
    static constexpr long long kMaxFrameSamples = 60LL * kSampleRate;

    // With a clock, the mixer owns it: dspTime becomes the rendered samples over the rate. A clock set
    // from outside between renders moves the mixer to that time (without rendering the gap).
    explicit Mixer(TimeState* clock = nullptr);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The mixer sources play through (the engine's while it is booted); null when there is none.
    static Mixer* Current();
    static void SetCurrent(Mixer* mixer);

    // Renders the next `frames` stereo frames (2 × frames floats, clamped to [-1, 1]) into out,
    // overwriting it, and moves the clock on by as many samples. Main thread only: it reads and
    // updates the sources' play state. Allocation-free after warm-up (capture aside).
    void Render(float* out, int frames);
    // The headless frame step: renders the samples of `seconds` into the frame buffer, carrying the
    // fraction of a sample to the next call. Returns the frames rendered.
    long long Advance(double seconds);
    // The same in two halves around the frame's world step: BeginFrame moves the clock to the frame's
    // end without rendering, so what the step starts on a moment inside the frame (a sound on the beat
    // the frame passed) is still ahead of the mix; RenderFrame then renders the frame's samples.
    // Returns the frames the frame holds.
    long long BeginFrame(double seconds);
    long long RenderFrame();
    // The clock in samples: what is rendered plus what the frame begun has still to render (live: the
    // frames' clock, which the device's render trails).
    long long clockSamples() const { return live_ ? liveClock_ : rendered_ + frameSamples_; }
    // Samples of the clock not rendered yet: where a sound scheduled in the past can still start.
    long long pendingSamples() const { return live_ ? std::max(0LL, liveClock_ - rendered_) : frameSamples_; }

    // Live rendering, for a device that pulls on its own thread. Its owner keeps one lock that the main
    // thread holds whenever it may touch a source (all the time but the frame's draw and wait) and the
    // device takes around RenderLive; every other call stays on the main thread. Turning live on keeps
    // the clock where it is; BeginFrame then only moves the clock and RenderFrame renders nothing.
    void SetLive(bool live);
    bool live() const { return live_; }
    // Device thread, under the lock: the next `frames` frames from the render position, the clock left
    // alone. Allocation-free and silent: what the capture and the recording want goes through a ring
    // the main thread empties in RenderFrame.
    void RenderLive(float* out, int frames);
    // Main thread, under the lock: the device renders from this sample on, every voice placed again
    // from its source's clock state (samples before it are not rendered; after it, rendered anew).
    void SetRenderPosition(long long sample);
    // The samples of the last Advance (interleaved stereo).
    std::span<const float> frameBuffer() const;

    long long renderedSamples() const { return rendered_; }
    double dspTime() const { return static_cast<double>(rendered_) / kSampleRate; }
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    // Streams everything rendered from now on into a 16-bit stereo WAV file. False, with a logged
    // error, when the file cannot be created. StopRecording finishes the file; destruction does too.
    bool StartRecording(const std::filesystem::path& path);
    bool StopRecording();
    bool isRecording() const { return recorder_.isOpen(); }
    // Why the last recording is not whole (it could not be made, stopped early, or not be finished);
    // empty when it is.
    const std::string& recordingError() const { return recordingError_; }

    // Keeps everything rendered from now on in memory, for tests (it grows with the run and so is the
    // one part of rendering that allocates). StartCapture drops an earlier capture, and so does a clock
    // moved from outside: a capture is one unbroken stretch of output.
    void StartCapture();
    void StopCapture();
    std::span<const float> captured() const { return captured_; }
    // The output sample index of captured()[0].
    long long captureStartSample() const { return captureStart_; }

    // The latest playback starts (at most kStartLogCapacity), oldest first. The log does not keep
    // clips alive.
    std::vector<MixerStart> starts() const;
    void ClearStarts();

  private:
    friend class AudioSource;

    void Track(AudioSource& source);
    bool Follows(std::uint64_t token) const;
    void FollowClock();
    // False when the source no longer plays and leaves the voice list.
    bool MixSource(AudioSource& source, float* out, int frames, long long begin);
    void Sync(AudioSource& source, double step, long long begin);
    void LogStart(const AudioSource& source, long long sample);
    void Jump(long long toSample);
    void RenderBlock(float* out, int frames);
    void Keep(std::span<const float> block);
    void DrainLive();
    void MasterBus(float* out, int frames);
    static float LimiterGain(float peak);

    TimeState* clock_;
    double lastClock_ = 0.0;  // what the mixer last wrote into the clock
    long long rendered_ = 0;
    double pendingSamples_ = 0.0;
    long long frameSamples_ = 0;  // begun and not yet rendered
    bool live_ = false;
    long long liveClock_ = 0;  // live: the frames' clock in samples
    // Live: the device's output on its way to the capture and the recording (when either is on).
    std::unique_ptr<AudioRing> liveTap_;
    bool tapping_ = false;
    std::vector<float> drain_;
    std::uint64_t id_;
    std::uint64_t syncToken_;

    bool masterBus_ = true;
    float limiterGain_ = 1.0f;
    std::vector<std::weak_ptr<AudioSource>> voices_;
    std::vector<float> frame_;
    int frameFrames_ = 0;

    WavWriter recorder_;
    std::string recordingError_;
    bool capturing_ = false;
    std::vector<float> captured_;
    long long captureStart_ = 0;

    struct LoggedStart {
        long long sample = 0;
        int sourceInstanceId = 0;
        std::weak_ptr<AudioClip> clip;
        double clipPosition = 0.0;
    };
    std::vector<LoggedStart> startLog_;  // a ring of kStartLogCapacity
    std::size_t startHead_ = 0;
    std::size_t startCount_ = 0;
};

}  // namespace quorvel
