// AudioObject: construction from a prefab source, the category volumes, the bookkeeping of the playback
// operations, and the fade routine that steps the volume along its ramp.
#include "audio/objects/audio_object.h"

#include <string>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

namespace {

// Never fails outright: a missing facade is logged and returned as null, and the volume getters
// then fall back to full volume.
Ref<ProgressFacade> FacadeFor(const char* what) {
    Ref<ProgressFacade> facade = World::HasCurrent() ? ProgressFacade::Instance() : Ref<ProgressFacade>();
    if (facade.IsNull())
        GameLog::Error(std::string("audio: no progress facade for the ") + what + " volume; using 1");
    return facade;
}

}  // namespace

// --- process-wide state --------------------------------------------------------------------------

float AudioObject::MusicVolume() {
    // Muting wins before the facade is consulted, so a muted read logs no missing facade.
    if (musicMuted_) return 0.0f;
    Ref<ProgressFacade> facade = FacadeFor("music");
    if (facade.IsNull()) return 1.0f;
    // The two settings multiply: music at 0.8 with master at 0.5 gives 0.4.
    return facade->GetMusicVolume() * facade->GetMasterVolume();
}

float AudioObject::EffectsVolume() {
    Ref<ProgressFacade> facade = FacadeFor("effects");
    if (facade.IsNull()) return 1.0f;
    return facade->GetSoundVolume() * facade->GetMasterVolume();
}

float AudioObject::CategoryVolume(VolumeCategory category) {
    return category == VolumeCategory::Music ? MusicVolume() : EffectsVolume();
}

float AudioObject::StartVolume(VolumeCategory category) {
    // Here the mute flag covers both categories, so an effect created while muted also starts at
    // 0, although EffectsVolume itself ignores the flag.
    return musicMuted_ ? 0.0f : CategoryVolume(category);
}

bool AudioObject::IsAlternativePath(bool flag) {
    if (!flag) return false;
    // An unknown platform yields no value and therefore counts as the ordinary path.
    std::optional<int> platform = PlatformInfo::Current();
    return platform && (*platform == PlatformInfo::kAndroid || *platform == PlatformInfo::kController);
}

void AudioObject::ResetStatics() {
    // Dropping the shared pointers and the handlers keeps objects of a finished run from being
    // held or called in the next.
    currentFadeIn_.reset();
    currentFadeOut_.reset();
    musicMuted_ = false;
    FadeFinished.Clear();
}

float AudioObject::Now() {
    // Unscaled time keeps the bookkeeping independent of the game's time scale. Without a world
    // the clock reads 0.
    return World::HasCurrent() ? Time::unscaledTime() : 0.0f;
}

// --- construction --------------------------------------------------------------------------------

AudioObject::AudioObject(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host, Transform* parent,
                         VolumeCategory category)
    : host_(host.shared()), category_(category) {
    if (!prefab) return;
    source_ = Instantiate(prefab, parent);
    if (source_.IsNull()) return;
    // The configured volume must be read before the next line overwrites it with the scaled one;
    // SetVolume multiplies by this base from then on.
    baseVolume_ = source_->volume();
    source_->SetVolume(StartVolume(category) * baseVolume_);
}

void AudioObject::Reuse(const Ref<AudioSource>& prefab) {
    // Brings a finished object back to the state of a new one while keeping its scene object.
    startTime_ = pauseTime_ = 0.0f;
    paused_ = stopped_ = false;
    if (!source_ || !prefab) return;
    source_->Stop();
    source_->CopySettingsFrom(*prefab);
    source_->ClearCalls();
    // Read after the settings have been copied. Taking it earlier would pick up the scaled volume
    // of the previous play and scale it a second time.
    baseVolume_ = source_->volume();
    source_->SetVolume(StartVolume(category_) * baseVolume_);
}

void AudioObject::NameSourceObject(const std::string& name) {
    if (source_) source_->gameObject().SetName(name);
}

bool AudioObject::HasSource(const char* what) const {
    if (source_) return true;
    GameLog::Error(std::string("audio object: ") + what + " needs an audio source, and this object has none");
    return false;
}

Ref<Behaviour> AudioObject::host() const {
    // The host is held weakly, so an audio object does not keep it alive, and the result is null
    // once it has gone.
    return Ref<Behaviour>(host_.lock());
}

CoroutineHandle AudioObject::StartRoutine(Coroutine routine) {
    Ref<Behaviour> h = host();
    if (!h) {
        GameLog::Warning("audio object: its host is gone; a routine was not started");
        // The routine is dropped without running, and the caller gets an empty handle.
        return {};
    }
    return h->StartCoroutine(std::move(routine));
}

// --- reads and writes of the source --------------------------------------------------------------

bool AudioObject::IsPlaying() const {
    if (!source_) return false;
    // A looping sound has no end to compute, so it counts as playing until it is paused or
    // stopped.
    if (source_->loop() && !paused_ && !stopped_) return true;
    // The bookkeeping answers for a sound scheduled to start later; a stopped one is not playing.
    if (!stopped_ && !source_->clip().IsNull() && Now() < startTime_ + GetLength() && !source_->loop())
        return true;
    return source_->isPlaying();
}

bool AudioObject::IsLooping() const {
    if (!HasSource("IsLooping")) return false;
    return source_->loop();
}

float AudioObject::GetVolume() const {
    if (!HasSource("GetVolume")) return 0.0f;
    return source_->volume();
}

float AudioObject::GetLength() const {
    if (!HasSource("GetLength")) return 0.0f;
    return source_->clip().IsNull() ? 0.0f : source_->clip()->length();
}

float AudioObject::GetTime() const {
    if (!HasSource("GetTime")) return 0.0f;
    return source_->time();
}

// How far the source is ahead of the bookkeeping. Started at 10, with the clock at 12 and the
// source at 2.05, the lead is 0.05; a negative value means the source lags.
float AudioObject::GetTimeLead() const {
    return GetTime() - (Now() - startTime_);
}

void AudioObject::SetTime(float seconds) {
    if (HasSource("SetTime")) source_->SetTime(seconds);
}

void AudioObject::SetVolume(float value) {
    // The value is a scale on the base volume: base 0.8 and value 0.5 write 0.4. GetVolume returns
    // that product, not the scale.
    if (HasSource("SetVolume")) source_->SetVolume(baseVolume_ * value);
}

void AudioObject::SetPitch(float pitch) {
    if (HasSource("SetPitch")) source_->SetPitch(pitch);
}

// --- playback bookkeeping ------------------------------------------------------------------------

void AudioObject::PlayScheduled(float delay) {
    // The start lies in the future, which lets IsPlaying count a waiting sound as playing.
    // Scheduled at 10 with a delay of 0.5 and a clip of 3 s, it is covered until 13.5.
    startTime_ = Now() + delay;
    paused_ = false;
}

void AudioObject::Play() {
    // Playing a paused object resumes it where it was instead of restarting its clock.
    if (paused_) {
        Unpause();
        return;
    }
    startTime_ = Now();
    paused_ = false;
    stopped_ = false;
}

void AudioObject::Pause() {
    pauseTime_ = Now();
    paused_ = true;
}

void AudioObject::Unpause() {
    // Shifts the start by the length of the pause. Started at 10, paused at 14 and resumed at 20,
    // the new start is 16, so 4 s have elapsed, just as at the pause.
    startTime_ = Now() - (pauseTime_ - startTime_);
    paused_ = false;
}

void AudioObject::Stop() {
    paused_ = false;
    stopped_ = true;
    startTime_ = 0.0f;
}

void AudioObject::Release() {
    Stop();
}

void AudioObject::SetSilent(bool silent, bool) {
    // Leaving silence goes back to the current saved volume, which is still 0 while muted.
    SetVolume(silent ? 0.0f : StartVolume(category_));
}

void AudioObject::FadeOnBeat(bool, int, float) {}

// --- the fade ------------------------------------------------------------------------------------

Coroutine AudioObject::FadeRoutine(std::shared_ptr<AudioObject> self, bool fadeIn, float startLevel,
                                   float targetLevel, VolumeCategory category, float duration) {
    const float rampStart = Now();
    const float rampEnd = rampStart + duration;
    float nextCheck = 0.0f;
    co_yield nullptr;
    for (;;) {
        const float now = Now();
        // A duration of zero or less counts as finished, which also avoids an empty range in the
        // interpolation.
        const float t = rampEnd > rampStart ? Mathf::InverseLerp(rampStart, rampEnd, now) : 1.0f;
        // The volume moves in coarse steps of about a third of the ramp. With a duration of 1 s
        // and a first check at 0.02, the next ones come near 0.35 and 0.68; the end at t = 1 is
        // never held back.
        if (t < 1.0f && t < nextCheck) {
            co_yield nullptr;
            continue;
        }
        nextCheck = t + 0.33f;
        // The source may be destroyed while the routine waits, so it is tested again before each
        // use.
        if (!self->source()) co_return;
        const float volume = self->GetVolume();
        if (fadeIn) {
            const bool current = CurrentFadeIn().get() == self.get();
            // The level on the SetVolume scale, so a base volume below 1 does not keep it short of
            // the target; the ramp itself ends the fade at t = 1.
            const float base = self->baseVolume();
            // A base of 0 cannot be divided by, so the level is taken as the target and the fade
            // in ends at this check.
            const float level = base > 0.0f ? volume / base : targetLevel;
            if (t < 1.0f && level < targetLevel) {
                // Another object has become the current fade in, so this one gives up and leaves
                // its volume where it is.
                if (!current) co_return;
                self->SetVolume(Mathf::Lerp(startLevel, targetLevel, t));
                co_yield nullptr;
                continue;
            }
            if (current) {
                // Set once, from the settings as they are now.
                self->SetVolume(StartVolume(category));
                FadeFinished.Raise();
            } else {
                self->SetSilent(true);
            }
            co_return;
        }
        // Reached one pass after the ramp wrote 0: at t = 1 the interpolation below gives 0, and
        // the next pass finds it here, silences the object and reports the end.
        if (volume <= 0.0f) {
            self->SetSilent(true);
            FadeFinished.Raise();
            co_return;
        }
        // Tested after the silence check, so a fade out that has already reached 0 still reports
        // its end even if another has replaced it.
        if (CurrentFadeOut().get() != self.get()) co_return;
        self->SetVolume(Mathf::Lerp(startLevel, 0.0f, t));
        co_yield nullptr;
    }
}

}  // namespace quorvel
