// TrackObject: creation (beat clock registration, pause and resume handlers) and the playback
// operations of a track on the engine path; the segmented alternative path is in audio/segments/.
#include "audio/objects/track_object.h"

#include <algorithm>

#include "audio/altpath/sound_id_registry.h"
#include "audio/bank/sound_ids.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace quorvel {

// --- creation ------------------------------------------------------------------------------------

TrackObject::TrackObject(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host, Transform* parent)
    : AudioObject(prefab, host, parent, VolumeCategory::Music) {}

std::shared_ptr<TrackObject> TrackObject::Create(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host,
                                                 Transform* parent, int trackId, bool segmented) {
    std::shared_ptr<TrackObject> track(new TrackObject(prefab, host, parent));
    track->trackId = trackId;
    track->segmented = segmented;
    track->NameSourceObject(TrackId::Name(trackId));
    // The beat handler reads this flag: while it is set, bar starts are passed over and beat 1 is
    // what starts a segmented track.
    track->stopped_ = true;
    if (World::HasCurrent()) {
        // The track drops out of the clock's listeners, and of the two events, once it is freed.
        if (Ref<BeatClock> clock = BeatClock::Instance()) clock->AddListener(track);
    }
    // The handlers capture a plain pointer because a shared_ptr inside them would let the track's
    // own subscription keep it alive.
    TrackObject* self = track.get();
    PauseAllRequested.AddOwned(track, [self] { self->OnPauseAll(); });
    ResumeAllRequested.AddOwned(track, [self] { self->OnResumeAll(); });
    return track;
}

void TrackObject::OnPauseAll() {
    // Stopped tracks are skipped, so they do not become paused and a later ResumeAll does not
    // start them. ResumeAll goes by the paused state alone, so it also wakes a track that was
    // paused on its own.
    if (IsPlaying()) Pause();
}

void TrackObject::OnResumeAll() {
    if (IsPaused()) Unpause();
}

void TrackObject::PauseAll() {
    // No single track is involved, so the flag is passed as true and the platform value alone
    // decides.
    if (IsAlternativePath(true)) SoundIdRegistry::PauseAll();
    PauseAllRequested.Raise();
}

void TrackObject::ResumeAll() {
    if (IsAlternativePath(true)) SoundIdRegistry::ResumeAll();
    ResumeAllRequested.Raise();
}

// --- length and time -----------------------------------------------------------------------------

float TrackObject::GetLength() const {
    // Counts bars rather than asking the source: 8 beats give a bar of about 2.712 s, so 2
    // segments last about 5.424 s.
    if (AltPath()) return BarLength() * static_cast<float>(segmentCount);
    return AudioObject::GetLength();
}

float TrackObject::GetTime() const {
    if (AltPath()) {
        // The finished bars plus the time since startTime_, which is taken as the start of the
        // current segment. In segment 3, one second in, that is 2 × 2.712 + 1, about 6.424 s.
        // Before the ring exists, the track counts as being in segment 1.
        const int index = currentSegment ? currentSegment->index : 1;
        return BarLength() * static_cast<float>(index - 1) + (Now() - startTime_);
    }
    return AudioObject::GetTime();
}

// --- playback ------------------------------------------------------------------------------------

void TrackObject::SetVolume(float value) {
    AudioObject::SetVolume(value);
    if (AltPath()) SoundIdRegistry::SetVolume(SegmentKey(), kSegmentRegistryKind, value);
}

bool TrackObject::HasEnded() const {
    // Tested first, since a paused source is not playing and would otherwise pass for one that ran
    // out. Below, scheduled_ keeps a track that was never started from counting as ended, and on
    // the alternative path only a Stop ends a track.
    if (paused_) return false;
    if (stopCalled_) return true;
    return !AltPath() && scheduled_ && !IsPlaying();
}

void TrackObject::PlayScheduled(float delay) {
    AudioObject::PlayScheduled(delay);
    stopCalled_ = false;
    scheduled_ = true;
    if (AltPath()) {
        // The object is not marked as playing here; with a clock present, the beat handler makes
        // the actual start.
        StartRoutine(ScheduledStartRoutine(std::static_pointer_cast<TrackObject>(shared_from_this()), delay));
        return;
    }
    // Scheduled is playing: a Stop or StopAll before the first sample must reach it.
    stopped_ = false;
    // The delay is added to the audio clock, not to the frame time: at 12.0 with a delay of 0.5
    // the source starts at 12.5.
    if (source_) source_->PlayScheduled(AudioSettings::dspTime() + static_cast<double>(delay));
}

void TrackObject::Play() {
    if (paused_) {
        Unpause();
        return;
    }
    stopCalled_ = false;
    scheduled_ = true;
    // Leaves before the base Play below because PlaySegments makes that call itself; falling
    // through would do the bookkeeping twice.
    if (AltPath()) {
        PlaySegments();
        return;
    }
    AudioObject::Play();
    if (source_) source_->Play();
}

void TrackObject::Pause() {
    AudioObject::Pause();
    if (AltPath()) {
        SoundIdRegistry::Pause(SegmentKey(), kSegmentRegistryKind);
        return;
    }
    if (source_) source_->Pause();
}

void TrackObject::Unpause() {
    AudioObject::Unpause();
    if (AltPath()) {
        SoundIdRegistry::Resume(SegmentKey(), kSegmentRegistryKind);
        return;
    }
    if (source_) source_->Play();
}

void TrackObject::Stop() {
    AudioObject::Stop();
    // Stays set until the next Play or PlayScheduled, so HasEnded reports the track as finished on
    // either path.
    stopCalled_ = true;
    if (AltPath()) {
        StopSegment();
        return;
    }
    if (source_) source_->Stop();
}

void TrackObject::Release() {
    Stop();
    // Only the current segment's key is released here; ReleaseAllSegments clears the whole kind at
    // once.
    if (AltPath()) SoundIdRegistry::Release(SegmentKey(), kSegmentRegistryKind);
}

void TrackObject::FadeOnBeat(bool fadeIn, int beats, float duration) {
    ScheduleFade(fadeIn, beats, VolumeCategory::Music, duration);
}

}  // namespace quorvel
