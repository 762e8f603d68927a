// Mixer: the voice list, per-source resampling with gain ramps, the clock, recording, capture and the
// start log.
#include "engine/audio/mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace {

Mixer* g_current = nullptr;

// Mixer ids and sync tokens come from one counter, so a token never matches another mixer.
std::uint64_t NextToken() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

inline float SampleAt(const std::int16_t* data, std::size_t index) {
    return static_cast<float>(data[index]) * (1.0f / 32768.0f);
}
inline float SampleAt(const float* data, std::size_t index) {
    return data[index];
}

struct Gains {
    float left, right, stepLeft, stepRight;
};

// Adds one voice into out[first, frames) reading the clip at `cursor` (clip frames, moved by `step`
// per output frame) with linear interpolation. Clips of more than two channels play their first two.
// True when a non-looping clip ran out.
template <class T, bool Stereo>
bool MixFrames(const T* data, int clipFrames, int stride, bool loop, double& cursor, double step, float* out,
               int first, int frames, Gains& g) {
    const double length = clipFrames;
    for (int i = first; i < frames; ++i) {
        const int i0 = static_cast<int>(cursor);
        const float frac = static_cast<float>(cursor - i0);
        const std::size_t a = static_cast<std::size_t>(i0) * static_cast<std::size_t>(stride);
        float left = SampleAt(data, a);
        float right = Stereo ? SampleAt(data, a + 1) : left;
        if (frac != 0.0f) {
            // Past the last frame a looping clip reads its first one; a finishing clip fades to zero.
            const int i1 = i0 + 1 < clipFrames ? i0 + 1 : (loop ? 0 : -1);
            float nextLeft = 0.0f, nextRight = 0.0f;
            if (i1 >= 0) {
                const std::size_t b = static_cast<std::size_t>(i1) * static_cast<std::size_t>(stride);
                nextLeft = SampleAt(data, b);
                nextRight = Stereo ? SampleAt(data, b + 1) : nextLeft;
            }
            left += (nextLeft - left) * frac;
            right += (nextRight - right) * frac;
        }
        // Each frame steps first, so the last one of the block plays at the new gain.
        const float steps = static_cast<float>(i - first + 1);
        out[2 * i] += left * (g.left + g.stepLeft * steps);
        out[2 * i + 1] += right * (g.right + g.stepRight * steps);
        cursor += step;
        if (cursor >= length || cursor < 0.0) {
            if (!loop) return true;
            cursor = std::fmod(cursor, length);
            if (cursor < 0.0) cursor += length;
            if (cursor >= length) cursor = 0.0;
        }
    }
    return false;
}

template <class T>
bool MixClip(std::span<const T> data, int channels, int clipFrames, bool loop, double& cursor, double step,
             float* out, int first, int frames, Gains& g) {
    if (channels == 1)
        return MixFrames<T, false>(data.data(), clipFrames, 1, loop, cursor, step, out, first, frames, g);
    return MixFrames<T, true>(data.data(), clipFrames, channels, loop, cursor, step, out, first, frames, g);
}

}  // namespace

Mixer::Mixer(TimeState* clock) : clock_(clock), id_(NextToken()), syncToken_(NextToken()) {
    voices_.reserve(128);
    startLog_.resize(kStartLogCapacity);
    if (clock_) {
        // The clock keeps its time: the mixer takes over from the sample it stands at.
        if (std::isfinite(clock_->dspTime) && clock_->dspTime > 0)
            rendered_ = std::llround(clock_->dspTime * kSampleRate);
        lastClock_ = dspTime();
        clock_->dspTime = lastClock_;
        clock_->dspDrivenExternally = true;
    }
}

Mixer::~Mixer() {
    StopRecording();
    if (clock_) clock_->dspDrivenExternally = false;
    if (g_current == this) g_current = nullptr;
}

Mixer* Mixer::Current() {
    return g_current;
}

void Mixer::SetCurrent(Mixer* mixer) {
    g_current = mixer;
}

void Mixer::Track(AudioSource& source) {
    if (source.mix_.trackedBy == id_) return;
    std::shared_ptr<Object> self = source.weak_from_this().lock();
    if (!self) return;  // not owned by the world: nothing to follow
    source.mix_.trackedBy = id_;
    voices_.push_back(std::static_pointer_cast<AudioSource>(self));
}

bool Mixer::Follows(std::uint64_t token) const {
    return token == syncToken_ && (!clock_ || clock_->dspTime == lastClock_);
}

void Mixer::Jump(long long toSample) {
    rendered_ = std::max(0LL, toSample);
    // Every voice places itself again from its source's clock state.
    syncToken_ = NextToken();
    // A capture holds one unbroken stretch of output.
    if (capturing_) StartCapture();
}

void Mixer::FollowClock() {
    if (!clock_ || clock_->dspTime == lastClock_) return;
    const double t = clock_->dspTime;
    if (std::isfinite(t) && t >= 0.0 && t < 1.0e12) {
        Jump(std::llround(t * kSampleRate));
        if (live_) liveClock_ = rendered_;
    }
    lastClock_ = static_cast<double>(clockSamples()) / kSampleRate;
    clock_->dspTime = lastClock_;
}

void Mixer::SetLive(bool live) {
    if (live == live_) return;
    if (live) {
        liveClock_ = rendered_ + frameSamples_;
        frameSamples_ = 0;
        frameFrames_ = 0;
        if (!liveTap_) liveTap_ = std::make_unique<AudioRing>(kSampleRate, kChannels);
        if (drain_.empty()) drain_.resize(2 * 1024);
        live_ = true;
    } else {
        DrainLive();
        live_ = false;
        rendered_ = liveClock_;
        syncToken_ = NextToken();
    }
    tapping_ = capturing_ || recorder_.isOpen();
}

void Mixer::SetRenderPosition(long long sample) {
    DrainLive();
    rendered_ = sample;
    syncToken_ = NextToken();
    if (capturing_) StartCapture();
}

void Mixer::RenderLive(float* out, int frames) {
    if (!out || frames <= 0) return;
    RenderBlock(out, frames);
    if (tapping_) liveTap_->Write(out, static_cast<std::size_t>(frames));
}

void Mixer::DrainLive() {
    if (!liveTap_) return;
    const std::size_t chunk = drain_.size() / kChannels;
    while (liveTap_->queuedFrames() > 0) {
        const std::size_t n = std::min(chunk, liveTap_->queuedFrames());
        liveTap_->Read(drain_.data(), n);
        if (tapping_) Keep(std::span<const float>(drain_.data(), n * kChannels));
    }
}

void Mixer::Sync(AudioSource& s, double step, long long begin) {
    AudioSource::MixState& m = s.mix_;
    const int clipFrames = s.clip_->samples();
    m.playback = s.playback_;
    m.token = syncToken_;
    // A start beyond any run (a time of 1e300 is finite) is simply never reached.
    const double start = s.startDsp_ * kSampleRate;
    m.startSample = start < 4.0e18 ? std::llround(start) : 4'000'000'000'000'000'000LL;
    m.freshGain = true;
    m.ended = false;
    double cursor = s.startPosition_ * s.clip_->frequency();
    if (step < 0.0 && cursor <= 0.0) cursor = clipFrames - 1;  // backwards from the end
    if (begin > m.startSample) cursor += static_cast<double>(begin - m.startSample) * step;
    if (cursor >= clipFrames || cursor < 0.0) {
        if (s.loop_) {
            cursor = std::fmod(cursor, static_cast<double>(clipFrames));
            if (cursor < 0.0) cursor += clipFrames;
            if (cursor >= clipFrames) cursor = 0.0;
        } else {
            m.ended = true;
        }
    }
    m.cursor = cursor;
}

void Mixer::LogStart(const AudioSource& source, long long sample) {
    LoggedStart& entry = startLog_[startHead_];
    entry.sample = sample;
    entry.sourceInstanceId = source.GetInstanceID();
    entry.clip = source.clip_.shared();
    entry.clipPosition = source.startPosition_;
    startHead_ = (startHead_ + 1) % kStartLogCapacity;
    startCount_ = std::min(startCount_ + 1, kStartLogCapacity);
}

bool Mixer::MixSource(AudioSource& s, float* out, int frames, long long begin) {
    if (s.IsDestroyed() || s.state_ != AudioSource::PlayState::Playing || s.clip_.IsNull()) return false;
    const AudioClip& clip = *s.clip_;
    AudioSource::MixState& m = s.mix_;
    if (clip.samples() <= 0) {
        s.EndedInMixer();
        return false;
    }
    const double step = static_cast<double>(s.pitch_) * clip.frequency() / kSampleRate;
    if (m.playback != s.playback_ || m.token != syncToken_) Sync(s, step, begin);
    if (m.ended) {
        s.EndedInMixer();
        return false;
    }
    const long long end = begin + frames;
    if (m.startSample >= end) return true;  // scheduled for a later block
    const int first = m.startSample > begin ? static_cast<int>(m.startSample - begin) : 0;
    if (m.logStart) {
        m.logStart = false;
        LogStart(s, m.startSample);
    }
    if (step == 0.0) return true;  // pitch 0 holds the position and is silent

    // Balance: the centre plays each channel at full volume, a pan turns the other side down.
    const float pan = s.panStereo_;
    const float targetLeft = s.volume_ * (pan > 0.0f ? 1.0f - pan : 1.0f);
    const float targetRight = s.volume_ * (pan < 0.0f ? 1.0f + pan : 1.0f);
    if (m.freshGain) {
        m.freshGain = false;
        m.gainLeft = targetLeft;
        m.gainRight = targetRight;
    }
    // A changed volume or pan ramps over the block instead of clicking.
    const float count = static_cast<float>(frames - first);
    Gains g{m.gainLeft, m.gainRight, (targetLeft - m.gainLeft) / count, (targetRight - m.gainRight) / count};
    bool ended;
    if (clip.format() == AudioSampleFormat::Pcm16)
        ended = MixClip(clip.pcm16Data(), clip.channels(), clip.samples(), s.loop_, m.cursor, step, out,
                        first, frames, g);
    else
        ended = MixClip(clip.floatData(), clip.channels(), clip.samples(), s.loop_, m.cursor, step, out,
                        first, frames, g);
    m.gainLeft = targetLeft;
    m.gainRight = targetRight;
    if (ended) {
        s.EndedInMixer();
        return false;
    }
    return true;
}

void Mixer::Render(float* out, int frames) {
    if (!out || frames <= 0) return;
    FollowClock();
    RenderBlock(out, frames);
    if (clock_) {
        lastClock_ = dspTime();
        clock_->dspTime = lastClock_;
    }
    Keep(std::span<const float>(out, 2 * static_cast<std::size_t>(frames)));
}

void Mixer::RenderBlock(float* out, int frames) {
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
    const long long begin = rendered_;
    bool dropped = false;
    // By index: a source's play state changes here, never the voice list.
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        std::shared_ptr<AudioSource> source = voices_[i].lock();
        if (source && MixSource(*source, out, frames, begin)) continue;
        if (source) source->mix_.trackedBy = 0;
        voices_[i].reset();
        dropped = true;
    }
    if (dropped)
        voices_.erase(
            std::remove_if(voices_.begin(), voices_.end(), [](const auto& w) { return w.expired(); }),
            voices_.end());
    MasterBus(out, frames);
    rendered_ += frames;
}

void Mixer::Keep(std::span<const float> block) {
    if (capturing_) captured_.insert(captured_.end(), block.begin(), block.end());
    if (recorder_.isOpen() && !recorder_.Append(block)) {
        std::string error;
        recorder_.Close(&error);
        recordingError_ = error.empty() ? "the recording '" + recorder_.path().string() +
                                              "' could not take more audio; it ends here"
                                        : error;
        Debug::LogError("Mixer: " + recordingError_);
        tapping_ = capturing_;
    }
}

float Mixer::LimiterGain(float peak) {
    // Soft knee around the ceiling, in dB: no gain change below the knee, a quadratic bend through it,
    // and above it exactly what brings the peak down to the ceiling.
    constexpr float kKneeStart = kLimiterCeiling * 0.70794578f;  // 3 dB below
    if (peak <= kKneeStart) return 1.0f;
    const float over = 20.0f * std::log10(peak / kLimiterCeiling);
    constexpr float kHalfKnee = kLimiterKneeDb * 0.5f;
    float reduction;
    if (over >= kHalfKnee)
        reduction = over;
    else
        reduction = (over + kHalfKnee) * (over + kHalfKnee) / (2.0f * kLimiterKneeDb);
    return std::pow(10.0f, -reduction / 20.0f);
}

void Mixer::MasterBus(float* out, int frames) {
    // Headroom for the sounds that land on the beat over the music, then a stereo-linked limiter: the
    // gain drops at once to what the loudest channel needs (so nothing passes the ceiling) and comes
    // back over the release time (no pumping from a single hit). Music alone stays below the knee.
    if (!masterBus_) {
        for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(frames); ++i)
            out[i] = out[i] != out[i] ? 0.0f : std::clamp(out[i], -1.0f, 1.0f);
        return;
    }
    const float release = 1.0f - std::exp(-1.0f / (kLimiterReleaseSeconds * kSampleRate));
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * static_cast<std::size_t>(i)];
        float& r = out[2 * static_cast<std::size_t>(i) + 1];
        if (l != l) l = 0.0f;
        if (r != r) r = 0.0f;
        l *= kMasterHeadroom;
        r *= kMasterHeadroom;
        const float target = LimiterGain(std::max(std::fabs(l), std::fabs(r)));
        if (target < limiterGain_)
            limiterGain_ = target;
        else
            limiterGain_ += (target - limiterGain_) * release;
        l = std::clamp(l * limiterGain_, -kLimiterCeiling, kLimiterCeiling);
        r = std::clamp(r * limiterGain_, -kLimiterCeiling, kLimiterCeiling);
    }
}

long long Mixer::Advance(double seconds) {
    BeginFrame(seconds);
    return RenderFrame();
}

long long Mixer::BeginFrame(double seconds) {
    frameFrames_ = 0;
    frameSamples_ = 0;
    FollowClock();
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return 0;
    pendingSamples_ += seconds * kSampleRate;
    // The epsilon keeps 1/60 s at exactly 800 samples when the sum lands a hair below a whole one.
    double whole = std::floor(pendingSamples_ + 1e-7);
    pendingSamples_ = std::max(0.0, pendingSamples_ - whole);
    if (whole > static_cast<double>(kMaxFrameSamples)) {
        const long long skipped = static_cast<long long>(whole) - kMaxFrameSamples;
        Debug::LogWarning("Mixer: a frame of " + std::to_string(seconds) + " s; the audio skips " +
                          std::to_string(static_cast<double>(skipped) / kSampleRate) + " s of it");
        whole = static_cast<double>(kMaxFrameSamples);
        if (live_)
            liveClock_ += skipped;
        else
            Jump(rendered_ + skipped);
    }
    if (live_) {
        // The device renders; the frame only moves the clock on.
        liveClock_ += static_cast<long long>(whole);
        if (clock_) {
            lastClock_ = static_cast<double>(liveClock_) / kSampleRate;
            clock_->dspTime = lastClock_;
        }
        return static_cast<long long>(whole);
    }
    frameSamples_ = static_cast<long long>(whole);
    if (clock_) {
        lastClock_ = static_cast<double>(clockSamples()) / kSampleRate;
        clock_->dspTime = lastClock_;
    }
    return frameSamples_;
}

long long Mixer::RenderFrame() {
    if (live_) {
        frameFrames_ = 0;
        DrainLive();
        return 0;
    }
    const long long total = frameSamples_;
    long long left = total;
    // Render follows the clock: the clock says the frame's end, the mix starts at its beginning.
    if (clock_ && clock_->dspTime == lastClock_) {
        lastClock_ = dspTime();
        clock_->dspTime = lastClock_;
    }
    frameSamples_ = 0;
    while (left > 0) {
        const int n = static_cast<int>(std::min<long long>(left, kMaxBlockFrames));
        if (frame_.size() < 2 * static_cast<std::size_t>(n)) frame_.resize(2 * static_cast<std::size_t>(n));
        Render(frame_.data(), n);
        frameFrames_ = n;
        left -= n;
    }
    return total;
}

std::span<const float> Mixer::frameBuffer() const {
    return std::span<const float>(frame_.data(), 2 * static_cast<std::size_t>(frameFrames_));
}

bool Mixer::StartRecording(const std::filesystem::path& path) {
    StopRecording();
    recordingError_.clear();
    std::string error;
    if (!recorder_.Open(path, kChannels, kSampleRate, &error)) {
        recordingError_ = error;
        Debug::LogError("Mixer: cannot record: " + error);
        return false;
    }
    tapping_ = true;
    return true;
}

bool Mixer::StopRecording() {
    if (!recorder_.isOpen()) return recordingError_.empty();
    DrainLive();
    tapping_ = capturing_;
    std::string error;
    if (!recorder_.Close(&error)) {
        recordingError_ = error;
        Debug::LogError("Mixer: " + error);
        return false;
    }
    return recordingError_.empty();
}

void Mixer::StartCapture() {
    DrainLive();
    captured_.clear();
    captureStart_ = rendered_;
    capturing_ = true;
    tapping_ = true;
}

void Mixer::StopCapture() {
    DrainLive();
    capturing_ = false;
    tapping_ = recorder_.isOpen();
}

std::vector<MixerStart> Mixer::starts() const {
    std::vector<MixerStart> out;
    out.reserve(startCount_);
    const std::size_t first = (startHead_ + kStartLogCapacity - startCount_) % kStartLogCapacity;
    for (std::size_t i = 0; i < startCount_; ++i) {
        const LoggedStart& entry = startLog_[(first + i) % kStartLogCapacity];
        out.push_back(
            {entry.sample, entry.sourceInstanceId, Ref<AudioClip>(entry.clip.lock()), entry.clipPosition});
    }
    return out;
}

void Mixer::ClearStarts() {
    for (LoggedStart& entry : startLog_)
        entry = LoggedStart{};
    startHead_ = 0;
    startCount_ = 0;
}

}  // namespace quorvel
