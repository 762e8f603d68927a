// AudioObject: one copied engine audio source with play bookkeeping in unscaled time, the category
// volumes of the saved settings, and fades that start on a beat. The kinds are in the headers beside it.
#pragma once

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "model/beat/beat_clock.h"

namespace quorvel {

class Transform;

// Which saved volume an object follows.
enum class VolumeCategory : int { Music = 0, Effects = 1 };

// Plain object, owned by the sound manager's sets; its routines run on its host component. Create the
// kinds through their Create functions: they hand out shared ownership, which the routines hold.
class AudioObject : public BeatListener, public std::enable_shared_from_this<AudioObject> {
  public:
    ~AudioObject() override = default;
    AudioObject(const AudioObject&) = delete;
    AudioObject& operator=(const AudioObject&) = delete;

    // --- process-wide state ------------------------------------------------------------------------

    // The objects whose fade-in / fade-out is current; a fade routine only works while its object
    // holds the slot.
    static std::shared_ptr<AudioObject> CurrentFadeIn() { return currentFadeIn_.lock(); }
    static std::shared_ptr<AudioObject> CurrentFadeOut() { return currentFadeOut_.lock(); }
    // Raised when a fade completes.
    static inline Event<> FadeFinished;

    // 0 while muted, else music × master. Without a progress facade: an error and the default 1.
    static float MusicVolume();
    // sound × master; the mute flag is not read here. Without a facade: an error and the default 1.
    static float EffectsVolume();
    static float CategoryVolume(VolumeCategory category);
    // What a new or un-silenced object starts at: 0 while muted, whatever its category.
    static float StartVolume(VolumeCategory category);
    static void SetMusicMuted(bool muted) { musicMuted_ = muted; }
    static bool IsMusicMuted() { return musicMuted_; }
    // True when the flag is set and the platform value is 11 or -100.
    static bool IsAlternativePath(bool flag);
    // Mute off, fade slots empty, no FadeFinished handlers (a new engine, tests).
    static void ResetStatics();

    // --- state ---------------------------------------------------------------------------------------

    const Ref<AudioSource>& source() const { return source_; }
    float baseVolume() const { return baseVolume_; }
    float startTime() const { return startTime_; }
    float pauseTime() const { return pauseTime_; }
    VolumeCategory category() const { return category_; }

    virtual bool IsPaused() const { return paused_; }
    virtual bool IsStopped() const { return stopped_; }
    virtual bool IsPlaying() const;
    // At or below 0.01.
    bool IsSilent() const { return GetVolume() <= 0.01f; }
    bool IsLooping() const;

    // The reads and writes of the source log an error and give 0 / do nothing without one.
    virtual float GetVolume() const;
    virtual float GetLength() const;
    virtual float GetTime() const;
    // How far the source is ahead of the bookkeeping: GetTime − (now − startTime).
    float GetTimeLead() const;
    virtual void SetTime(float seconds);
    // The source's volume becomes baseVolume × value.
    virtual void SetVolume(float value);
    virtual void SetPitch(float pitch);

    // --- playback: the base keeps the bookkeeping, each kind then drives its source -------------------

    virtual void PlayScheduled(float delay);
    // On a paused object: Unpause.
    virtual void Play();
    virtual void Pause();
    virtual void Unpause();
    virtual void Stop();
    virtual void Release();
    // 0 when silent, else the start volume of the object's category. The second flag has no effect.
    void SetSilent(bool silent, bool unused = false);
    // Fades to the category volume (fade-in) or to silence, starting at the beat `beats` after the
    // nearest one. Tracks use the music category, the other kinds the effects category.
    virtual void FadeOnBeat(bool fadeIn, int beats, float duration);
    // Needs a beat clock with a usable tempo; without one it logs an error and does nothing.
    void ScheduleFade(bool fadeIn, int beats, VolumeCategory category, float duration);

    // A finished object made ready to play again: the source takes the prefab's settings (as a new
    // copy would) and the bookkeeping starts over.
    void Reuse(const Ref<AudioSource>& prefab);

    // On the host; an empty handle, with a warning, when the host is gone or inactive.
    CoroutineHandle StartRoutine(Coroutine routine);
    Ref<Behaviour> host() const;

    // Waits quarter beats until the target beat, then starts FadeRoutine towards the category volume.
    static Coroutine FadeStartRoutine(std::shared_ptr<AudioObject> self, int targetBeat, float beatLength,
                                      VolumeCategory category, bool fadeIn, float duration, float startLevel);
    // Steps the volume along the ramp about every third of it. Levels are on the SetVolume scale.
    static Coroutine FadeRoutine(std::shared_ptr<AudioObject> self, bool fadeIn, float startLevel,
                                 float targetLevel, VolumeCategory category, float duration);

    // --- beat listener: nothing by default ------------------------------------------------------------
    void Started(float) override {}
    void Stopped() override {}
    void Beat(int, float) override {}
    void BeatEntered(int, float) override {}
    void BeatLeft(int, float) override {}

  protected:
    // Copies the prefab source (when it is live) under the parent; its volume becomes the start volume
    // of `category` × the copy's own volume.
    AudioObject(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host, Transform* parent,
                VolumeCategory category);

    // The engine's unscaled time: fades and bookkeeping go on at time scale 0.
    static float Now();
    // Logs once per call site kind that the source is missing.
    bool HasSource(const char* what) const;
    void NameSourceObject(const std::string& name);

    Ref<AudioSource> source_;
    float baseVolume_ = 1.0f;
    float startTime_ = 0.0f;
    float pauseTime_ = 0.0f;
    bool paused_ = false;
    bool stopped_ = false;
    std::weak_ptr<Behaviour> host_;
    VolumeCategory category_;

  private:
    static inline std::weak_ptr<AudioObject> currentFadeIn_;
    static inline std::weak_ptr<AudioObject> currentFadeOut_;
    static inline bool musicMuted_ = false;
};

}  // namespace quorvel
