// AudioSource settings, the play state over the audio clock, the call log and the source copy.
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/log/debug.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace quorvel {

namespace {

// Keeps a source's play state as an anchor on the audio clock, with startDsp_ and startPosition_
// while playing and heldPosition_ otherwise. Position and end are worked out on demand, from that
// anchor or, once the mixer has synced to the current playback, from its cursor. Each change of
// playback bumps playback_, which makes the mixer's stored state stale until it syncs again.
// Methods that build on the present state call Settle first, so that a clip that has already run
// out counts as stopped. Without a current world the clock reads 0.
double Now() {
    return World::HasCurrent() ? AudioSettings::dspTime() : 0.0;
}

}  // namespace

// --- settings ------------------------------------------------------------------------------------

void AudioSource::SetClip(Strong<AudioClip> clip) {
    // Setting the same clip again leaves a running playback alone; only a different one stops and
    // rewinds.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    state_ = PlayState::Stopped;
    heldPosition_ = 0.0;
    ++playback_;
}

bool AudioSource::SetFinite(float& field, float value, float min, float max, const char* what) {
    // Tested before the clamp because a NaN compares false with both bounds and would pass through
    // it. A finite value is cut to the range: a pitch of 5 is stored as 3.
    if (!std::isfinite(value)) {
        Debug::LogWarning("AudioSource '" + name() + "': " + what + " must be a finite number; it stays " +
                          std::to_string(field));
        return false;
    }
    field = std::clamp(value, min, max);
    return true;
}

void AudioSource::SetVolume(float value) {
    SetFinite(volume_, value, 0.0f, 1.0f, "volume");
}
void AudioSource::SetPitch(float value) {
    SetFinite(pitch_, value, -3.0f, 3.0f, "pitch");
}
void AudioSource::SetPanStereo(float value) {
    SetFinite(panStereo_, value, -1.0f, 1.0f, "stereo pan");
}
void AudioSource::SetSpatialBlend(float value) {
    SetFinite(spatialBlend_, value, 0.0f, 1.0f, "spatial blend");
}
void AudioSource::SetReverbZoneMix(float value) {
    SetFinite(reverbZoneMix_, value, 0.0f, 1.1f, "reverb zone mix");
}
void AudioSource::SetDopplerLevel(float value) {
    SetFinite(dopplerLevel_, value, 0.0f, 5.0f, "doppler level");
}
void AudioSource::SetMinDistance(float value) {
    SetFinite(minDistance_, value, 0.0f, 1.0e30f, "min distance");
}
void AudioSource::SetMaxDistance(float value) {
    SetFinite(maxDistance_, value, 0.0f, 1.0e30f, "max distance");
}

void AudioSource::SetCustomCurve(AudioSourceCurveType type, const AnimationCurve& curve) {
    // The enum value is the index, so curves_ needs one slot for each AudioSourceCurveType value.
    curves_[static_cast<std::size_t>(type)] = curve;
}

AnimationCurve AudioSource::GetCustomCurve(AudioSourceCurveType type) const {
    return curves_[static_cast<std::size_t>(type)];
}

void AudioSource::CopySettingsFrom(const AudioSource& other) {
    if (&other == this) return;
    // Goes through SetClip, so a different clip stops this source. With the same clip a running
    // playback goes on under the new settings.
    SetClip(other.clip_);
    playOnAwake_ = other.playOnAwake_;
    loop_ = other.loop_;
    volume_ = other.volume_;
    pitch_ = other.pitch_;
    panStereo_ = other.panStereo_;
    spatialBlend_ = other.spatialBlend_;
    reverbZoneMix_ = other.reverbZoneMix_;
    dopplerLevel_ = other.dopplerLevel_;
    minDistance_ = other.minDistance_;
    maxDistance_ = other.maxDistance_;
    rolloffMode_ = other.rolloffMode_;
    curves_ = other.curves_;
}

// --- playback ------------------------------------------------------------------------------------

void AudioSource::Record(AudioSourceCall::Kind kind, double argument) {
    // The public playback calls record before their checks, so the log also holds calls that were
    // refused.
    calls_.push_back({kind, Now(), argument});
}

bool AudioSource::CanStart(const char* what) const {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(std::string("AudioSource '") + name() + "': " + what +
                          " on a disabled, inactive or destroyed source does nothing");
        return false;
    }
    // A missing clip refuses the start without a warning, unlike a disabled source.
    return !clip_.IsNull();
}

// Every start and resume ends here. The new playback_ value makes the mixer place its cursor again
// from startDsp_ and startPosition_, and logStart has it log this playback once. Track returns
// early for a source already in its list, so repeated starts add no second voice.
void AudioSource::BeginPlayback(double atDsp, double fromPosition) {
    state_ = PlayState::Playing;
    startDsp_ = atDsp;
    startPosition_ = fromPosition;
    heldPosition_ = 0.0;
    ++playback_;
    mix_.logStart = true;
    if (Mixer* mixer = Mixer::Current()) mixer->Track(*this);
}

bool AudioSource::MixerFollows() const {
    // After a start, pause or seek the stored playback number no longer matches, so the clock
    // model answers until the mixer has synced.
    if (state_ != PlayState::Playing || mix_.playback != playback_) return false;
    const Mixer* mixer = Mixer::Current();
    return mixer && mixer->Follows(mix_.token);
}

// Call only when MixerFollows() holds and the clip is set: the mixer and clip_ are used here
// without a check.
double AudioSource::MixedFramesAtClock(bool& ended) const {
    // The mixer's cursor, moved on by what the begun frame has still to render (the clock is there).
    const Mixer* mixer = Mixer::Current();
    const long long clock = mixer->clockSamples();
    // A playback that starts after the rendered point moves only from its own start.
    const long long from = std::max(mixer->renderedSamples(), mix_.startSample);
    // Clip frames per output sample. At 48000 output samples a second, a 24000 Hz clip at pitch 1
    // steps 0.5, so 800 samples still to render move the cursor 400 frames.
    const double step = static_cast<double>(pitch_) * clip_->frequency() / Mixer::kSampleRate;
    double frames = mix_.cursor + static_cast<double>(std::max(0LL, clock - from)) * step;
    const double length = clip_->samples();
    ended = false;
    // A negative pitch runs out at the front, so both ends are checked.
    if (frames >= length || frames < 0.0) {
        if (loop_ && length > 0) {
            frames = std::fmod(frames, length);
            // fmod keeps the sign: in a clip of 100 frames, -30 stays -30 and becomes 70 here.
            if (frames < 0.0) frames += length;
        } else {
            ended = true;
        }
    }
    return frames;
}

double AudioSource::CurrentPosition(double now) const {
    if (!MixerFollows()) return TimeAt(now);
    // A scheduled start the clock has not reached reports the position it will begin at.
    if (Mixer::Current()->clockSamples() < mix_.startSample || clip_.IsNull()) return startPosition_;
    bool ended = false;
    const double frames = MixedFramesAtClock(ended);
    return ended ? 0.0 : frames / clip_->frequency();
}

// The mixer calls this when a voice runs out or its clip has no frames. It leaves no entry in the
// call log, as nobody called Stop.
void AudioSource::EndedInMixer() {
    state_ = PlayState::Stopped;
    heldPosition_ = 0.0;
    ++playback_;
}

double AudioSource::RawPosition(double dspTime) const {
    // The max holds the position until a scheduled start. With startPosition_ 2 and startDsp_ 10,
    // a clock of 9 gives 2 and 13 gives 5. The result is neither wrapped nor cut at the clip's
    // end.
    return startPosition_ + std::max(0.0, dspTime - startDsp_);
}

void AudioSource::Settle(double now) {
    // The mixer stops what it has played to the end itself.
    if (state_ != PlayState::Playing || loop_ || MixerFollows()) return;
    // A playback whose clip is gone has no end to wait for and stops at once.
    if (clip_.IsNull() || RawPosition(now) >= clip_->lengthSeconds()) {
        state_ = PlayState::Stopped;
        heldPosition_ = 0.0;
        ++playback_;
    }
}

void AudioSource::Play() {
    Record(AudioSourceCall::Kind::Play);
    if (!CanStart("Play")) return;
    const double now = Now();
    // Without this, a clip that ran out unnoticed would still count as playing.
    Settle(now);
    if (state_ == PlayState::Paused) {
        BeginPlayback(now, heldPosition_);
        return;
    }
    // A time set while stopped is where the next play begins; a playing source starts over.
    BeginPlayback(now, state_ == PlayState::Stopped ? heldPosition_ : 0.0);
}

void AudioSource::PlayOneShot(const Strong<AudioClip>& clip, float volumeScale) {
    Record(AudioSourceCall::Kind::PlayOneShot, volumeScale);
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource '" + name() +
                          "': PlayOneShot on a disabled or inactive source does nothing");
        return;
    }
    if (!clip) return;
    World& world = World::Current();
    world.BeginBatch();
    Ref<GameObject> carrier = GameObject::Create(name() + " (one shot)");
    carrier->SetHideFlags(HideFlags::HideInHierarchy);
    carrier->transform().SetParent(&transform(), false);
    Ref<AudioSource> voice = carrier->AddComponent<AudioSource>();
    voice->CopySettingsFrom(*this);
    voice->SetClip(clip);
    // These overrides must follow CopySettingsFrom, which brings this source's own clip and loop.
    // Play-on-awake has to be off before the batch ends, or OnEnable would start the voice once
    // more before the Play below.
    voice->SetLoop(false);
    voice->SetPlayOnAwake(false);
    // A scale that is not finite counts as 1 and a negative one as 0. SetVolume caps the product:
    // volume 0.5 with scale 3 gives 1, not 1.5.
    voice->SetVolume(volume_ * (std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f));
    world.EndBatch();
    voice->Play();
    // A still pitch never reaches the clip's end; such a voice goes with its source.
    if (pitch_ != 0.0f)
        Destroy(carrier, static_cast<float>(clip->lengthSeconds() / std::fabs(pitch_)) + 0.1f);
}

void AudioSource::PlayScheduled(double dspTime) {
    Record(AudioSourceCall::Kind::PlayScheduled, dspTime);
    if (!std::isfinite(dspTime)) {
        Debug::LogWarning("AudioSource '" + name() + "': PlayScheduled needs a finite time");
        return;
    }
    if (!CanStart("PlayScheduled")) return;
    const double now = Now();
    Settle(now);
    // Inside a frame the clock stands at the frame's end and the mix at its beginning (live, the
    // device's render trails the clock): a moment in between is still ahead of the mix and is kept, one
    // before it starts where the mix is.
    double earliest = now;
    if (const Mixer* mixer = Mixer::Current(); mixer && (mixer->pendingSamples() > 0 || mixer->live()))
        earliest = static_cast<double>(mixer->renderedSamples()) / Mixer::kSampleRate;
    // With the clock at 1.0 s and 800 of 48000 samples a second pending, earliest is about 0.983:
    // a time of 0.99 is kept and 0.5 becomes 0.983. Unlike Play, this does not resume a paused
    // source but starts it from 0.
    BeginPlayback(std::max(dspTime, earliest), state_ == PlayState::Stopped ? heldPosition_ : 0.0);
}

void AudioSource::Pause() {
    Record(AudioSourceCall::Kind::Pause);
    const double now = Now();
    Settle(now);
    if (state_ != PlayState::Playing) return;
    // Read before state_ changes, since CurrentPosition gives the running position only while the
    // state is Playing.
    heldPosition_ = CurrentPosition(now);
    state_ = PlayState::Paused;
    ++playback_;
}

void AudioSource::UnPause() {
    Record(AudioSourceCall::Kind::UnPause);
    // A stopped source is not started by this, even if a time was set on it.
    if (state_ != PlayState::Paused) return;
    if (!CanStart("UnPause")) return;
    BeginPlayback(Now(), heldPosition_);
}

void AudioSource::Stop() {
    Record(AudioSourceCall::Kind::Stop);
    // Done in any state, so it also drops a paused position or a time set while stopped.
    state_ = PlayState::Stopped;
    heldPosition_ = 0.0;
    ++playback_;
}

bool AudioSource::IsPlayingAt(double dspTime) const {
    if (state_ != PlayState::Playing || clip_.IsNull() || dspTime < startDsp_) return false;
    const double length = clip_->lengthSeconds();
    if (length <= 0.0) return false;
    return loop_ || RawPosition(dspTime) < length;
}

double AudioSource::TimeAt(double dspTime) const {
    if (state_ != PlayState::Playing) return heldPosition_;
    if (clip_.IsNull()) return 0.0;
    const double length = clip_->lengthSeconds();
    const double raw = RawPosition(dspTime);
    if (length <= 0.0) return 0.0;
    // raw keeps growing over the loops: 7 s into a 3 s clip reads as 1 s.
    if (loop_) return std::fmod(raw, length);
    return raw < length ? raw : 0.0;
}

bool AudioSource::isPlaying() const {
    if (MixerFollows()) {
        if (Mixer::Current()->clockSamples() < mix_.startSample) return false;
        if (clip_.IsNull() || clip_->samples() <= 0) return false;
        bool ended = false;
        MixedFramesAtClock(ended);
        return !ended;
    }
    return IsPlayingAt(Now());
}

float AudioSource::time() const {
    return static_cast<float>(CurrentPosition(Now()));
}

void AudioSource::SetTime(float seconds) {
    Record(AudioSourceCall::Kind::SetTime, seconds);
    if (!std::isfinite(seconds)) {
        Debug::LogWarning("AudioSource '" + name() + "': time must be a finite number");
        return;
    }
    const double length = clip_.IsNull() ? 0.0 : clip_->lengthSeconds();
    // A time past the end is held at the clip's length, and without a clip it becomes 0.
    const double t = std::clamp(static_cast<double>(seconds), 0.0, std::max(0.0, length));
    const double now = Now();
    Settle(now);
    if (state_ == PlayState::Playing) {
        // A scheduled start stays where it is; a running playback jumps from now.
        startPosition_ = t;
        startDsp_ = std::max(startDsp_, now);
        // Makes the mixer sync to the new start position; otherwise it would play on from its old
        // cursor.
        ++playback_;
    } else {
        heldPosition_ = t;
    }
}

void AudioSource::OnEnable() {
    // Runs at every enabling, not just the first, and the Play it makes appears in the call log.
    if (playOnAwake_ && !clip_.IsNull()) Play();
}

void AudioSource::OnDisable() {
    // Disabling forgets the position, even of a paused source, and records no Stop.
    state_ = PlayState::Stopped;
    heldPosition_ = 0.0;
    ++playback_;
}

// --- copy ----------------------------------------------------------------------------------------

Ref<AudioSource> Instantiate(const Ref<AudioSource>& original, Transform* parent) {
    if (original.IsNull()) {
        Debug::LogError("Instantiate: the audio source is missing");
        return {};
    }
    World& world = World::Current();
    world.BeginBatch();
    Ref<GameObject> object = GameObject::Create(original->name());
    Ref<AudioSource> copy = object->AddComponent<AudioSource>();
    // Has to come before EndBatch, as OnEnable reads the clip and play-on-awake to decide whether
    // to play.
    copy->CopySettingsFrom(*original);
    if (parent) object->transform().SetParent(parent, false);
    world.EndBatch();
    return copy;
}

}  // namespace quorvel
