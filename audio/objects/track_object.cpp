// TrackObject: creation (beat clock registration, pause and resume handlers) and the playback
// operations of a track on the engine path; the segmented alternative path is in audio/segments/.
#include "audio/objects/track_object.h"

#include <algorithm>

#include "audio/altpath/sound_id_registry.h"
#include "audio/bank/sound_ids.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace quorvel {

namespace {

// The beat clock keeps plain listener pointers and has no removal, while track objects may go before
// the clock does. Each track is registered through a relay that only holds it weakly; a relay lives
// until its clock is gone.
class BeatRelay : public BeatListener {
  public:
    explicit BeatRelay(std::weak_ptr<AudioObject> target) : target_(std::move(target)) {}
    void Started(float beatLength) override {
        if (auto t = target_.lock()) t->Started(beatLength);
    }
    void Stopped() override {
        if (auto t = target_.lock()) t->Stopped();
    }
    void Beat(int index, float time) override {
        if (auto t = target_.lock()) t->Beat(index, time);
    }
    void BeatEntered(int index, float time) override {
        if (auto t = target_.lock()) t->BeatEntered(index, time);
    }
    void BeatLeft(int index, float time) override {
        if (auto t = target_.lock()) t->BeatLeft(index, time);
    }

  private:
    std::weak_ptr<AudioObject> target_;
};

struct RelaySlot {
    std::weak_ptr<BeatClock> clock;
    std::unique_ptr<BeatRelay> relay;
};

std::vector<RelaySlot>& Relays() {
    static std::vector<RelaySlot> relays;
    return relays;
}

void RegisterWithClock(const Ref<BeatClock>& clock, std::weak_ptr<AudioObject> target) {
    std::vector<RelaySlot>& relays = Relays();
    relays.erase(
        std::remove_if(relays.begin(), relays.end(), [](const RelaySlot& s) { return s.clock.expired(); }),
        relays.end());
    auto relay = std::make_unique<BeatRelay>(std::move(target));
    clock->AddListener(relay.get());
    relays.push_back({clock.shared(), std::move(relay)});
}

}  // namespace

// --- creation ------------------------------------------------------------------------------------

TrackObject::TrackObject(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host, Transform* parent)
    : AudioObject(prefab, host, parent, VolumeCategory::Music) {}

std::shared_ptr<TrackObject> TrackObject::Create(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host,
                                                 Transform* parent, int trackId, bool segmented) {
    std::shared_ptr<TrackObject> track(new TrackObject(prefab, host, parent));
    track->trackId = trackId;
    track->segmented = segmented;
    track->NameSourceObject(TrackId::Name(trackId));
    track->stopped_ = true;
    if (World::HasCurrent()) {
        if (Ref<BeatClock> clock = BeatClock::Instance()) RegisterWithClock(clock, track);
    }
    std::weak_ptr<TrackObject> weak = track;
    PauseAllRequested.AddOwned(track.get(), [weak] {
        if (auto t = weak.lock()) t->OnPauseAll();
    });
    ResumeAllRequested.AddOwned(track.get(), [weak] {
        if (auto t = weak.lock()) t->OnResumeAll();
    });
    return track;
}

TrackObject::~TrackObject() {
    DetachFromEvents();
}

void TrackObject::DetachFromEvents() {
    PauseAllRequested.RemoveAll(this);
    ResumeAllRequested.RemoveAll(this);
}

void TrackObject::OnPauseAll() {
    if (IsPlaying()) Pause();
}

void TrackObject::OnResumeAll() {
    if (IsPaused()) Unpause();
}

void TrackObject::PauseAll() {
    if (IsAlternativePath(true)) SoundIdRegistry::PauseAll();
    PauseAllRequested.Raise();
}

void TrackObject::ResumeAll() {
    if (IsAlternativePath(true)) SoundIdRegistry::ResumeAll();
    ResumeAllRequested.Raise();
}

// --- length and time -----------------------------------------------------------------------------

float TrackObject::GetLength() const {
    if (AltPath()) return BarLength() * static_cast<float>(segmentCount);
    return AudioObject::GetLength();
}

float TrackObject::GetTime() const {
    if (AltPath()) {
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
    if (paused_) return false;
    if (stopCalled_) return true;
    return !AltPath() && scheduled_ && !IsPlaying();
}

void TrackObject::PlayScheduled(float delay) {
    AudioObject::PlayScheduled(delay);
    stopCalled_ = false;
    scheduled_ = true;
    if (AltPath()) {
        StartRoutine(ScheduledStartRoutine(std::static_pointer_cast<TrackObject>(shared_from_this()), delay));
        return;
    }
    // Scheduled is playing: a Stop or StopAll before the first sample must reach it.
    stopped_ = false;
    if (source_) source_->PlayScheduled(AudioSettings::dspTime() + static_cast<double>(delay));
}

void TrackObject::Play() {
    if (paused_) {
        Unpause();
        return;
    }
    stopCalled_ = false;
    scheduled_ = true;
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
    stopCalled_ = true;
    if (AltPath()) {
        StopSegment();
        return;
    }
    if (source_) source_->Stop();
}

void TrackObject::Release() {
    Stop();
    if (AltPath()) SoundIdRegistry::Release(SegmentKey(), kSegmentRegistryKind);
}

void TrackObject::FadeOnBeat(bool fadeIn, int beats, float duration) {
    ScheduleFade(fadeIn, beats, VolumeCategory::Music, duration);
}

}  // namespace quorvel
