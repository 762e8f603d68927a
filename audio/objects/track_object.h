// TrackObject: the audio object of a music track. It follows the music volume, is scheduled one beat
// ahead by the sound manager, and listens to the beat clock, which drives segmented tracks on the
// alternative path (audio/segments/).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/objects/audio_object.h"

namespace quorvel {

struct TrackEntry;

// One bar-long segment of a segmented track; the segments of a track form a ring.
struct MusicSegment {
    std::string name;
    int index = 1;  // 1-based
    MusicSegment* next = nullptr;
};

class TrackObject : public AudioObject {
  public:
    static constexpr int kSegmentRegistryKind = 0;

    // Starts stopped, registers with the beat clock when there is one, and answers PauseAll/ResumeAll.
    static std::shared_ptr<TrackObject> Create(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host,
                                               Transform* parent, int trackId, bool segmented);

    int frameDelay = 0;       // frames waited by the alternative-path routines
    float beatOffset = 0.0f;  // set on devices whose output runs late (see SoundManager::Play)
    int segmentCount = 2;
    int trackId = 0;
    MusicSegment* currentSegment = nullptr;  // none until the segment ring is built
    bool segmented = false;                  // the entry is made of segment files
    bool firstStartPending = true;

    static inline int beatsPerBar = 8;
    static inline Event<> TrackStarted;
    static inline Event<> PauseAllRequested;
    static inline Event<> ResumeAllRequested;

    // The bar at 177 beats per minute, whatever the clock's tempo.
    static float BarLength() { return static_cast<float>(beatsPerBar) * 0.33898306f; }

    // Pauses every playing track / resumes every paused one (and the registry's on the alternative path).
    static void PauseAll();
    static void ResumeAll();

    // --- segments (audio/segments/) ----------------------------------------------------------------

    // Base name, two-digit index, separator and the file-type tag, e.g. "level_a03.wav".
    static std::string SegmentName(const TrackEntry& entry, int index);
    static std::string SegmentPath(const TrackEntry& entry, const std::string& segmentName);
    // segmentCount and a ring of that many segments (at least one); currentSegment is the first.
    void BuildSegments(const TrackEntry& entry);
    const std::vector<std::unique_ptr<MusicSegment>>& segments() const { return segments_; }
    static bool IsSegmentRegistered(const std::string& key, bool flag);
    static void RegisterSegment(const std::string& key, const std::string& path, bool flag);
    static void ReleaseAllSegments();
    // The beat handler; nothing happens off the alternative path or for a plain track.
    void OnBeat(int beat);
    void OnBeatWithOffset(int beat);

    // --- overrides ---------------------------------------------------------------------------------

    float GetLength() const override;
    float GetTime() const override;
    void SetVolume(float value) override;
    // Engine path: the source starts at the audio clock's now + delay, and the object counts as
    // playing from here on.
    void PlayScheduled(float delay) override;
    void Play() override;
    void Pause() override;
    void Unpause() override;
    void Stop() override;
    void Release() override;
    void FadeOnBeat(bool fadeIn, int beats, float duration) override;
    void Beat(int index, float) override { OnBeat(index); }

    // Stopped by a call since its last play, or, on the engine path, played to its end. Never while
    // paused. The manager drops such tracks.
    bool HasEnded() const;

  private:
    TrackObject(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host, Transform* parent);
    bool AltPath() const { return IsAlternativePath(segmented); }
    std::string SegmentKey() const { return currentSegment ? currentSegment->name : std::string(); }
    void OnPauseAll();
    void OnResumeAll();
    // Plays the segmented track on the alternative path.
    void PlaySegments();
    void StopSegment();

    static Coroutine StartSegmentRoutine(std::shared_ptr<TrackObject> self);
    static Coroutine PrepareSegment(std::shared_ptr<TrackObject> self, std::string segmentName);
    static Coroutine DelayedSegmentStep(std::shared_ptr<TrackObject> self, bool advance,
                                        MusicSegment* segment);
    static Coroutine ScheduledStartRoutine(std::shared_ptr<TrackObject> self, float delay);

    std::vector<std::unique_ptr<MusicSegment>> segments_;
    bool stopCalled_ = false;
    bool scheduled_ = false;
};

}  // namespace quorvel
