// SoundManager: the scene component through which the game makes sound. It turns sound-bank ids into
// audio objects (tracks started one beat ahead, effects, music clips), applies the saved volumes, mutes,
// pauses music while the application is away, loads music clips from the data folder, and starts at
// most one effect or music clip per frame.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/bank/sound_ids.h"
#include "audio/objects/effect_object.h"
#include "audio/objects/track_object.h"
#include "engine/audio/audio_clip.h"
#include "engine/object/component.h"

namespace quorvel {

class ProgressFacade;
class Transform;

// One effect or music-clip request waiting for its frame.
struct PlayRequest {
    std::optional<int> id;    // absent in music-clip requests, which carry the id beside them
    bool fileBacked = false;  // the configuring sound-effect entry is file-backed
    float pitch = 4.0f;       // 4 or more keeps the configured pitch
    Transform* parent = nullptr;
    std::optional<double> atDsp;  // a sound that belongs on a moment (its beat): when on the audio clock
};

class SoundManager : public Behaviour {
  public:
    // A pitch argument at or above this keeps the bank's pitch.
    static constexpr float kKeepPitch = 4.0f;
    // Music clips are WAV files <data folder>/<kMusicClipFolder>/<clip name>.<format name>.
    static constexpr const char* kMusicClipFolder = "music_clips";
    // An effect started less than this long ago is not started again.
    static constexpr float kJustStartedSeconds = 0.12f;

    float crossfadeDuration = 1.0f;  // seconds
    int crossfadeBeats = 0;          // added to the target beat of a cross-fade
    // Devices whose model text contains this start music 0.125 s early; empty: none.
    std::string lateOutputDeviceModel;
    // The running device's model; this engine reports none.
    static inline std::string deviceModel;

    static Ref<SoundManager> Instance();

    // --- tracks ----------------------------------------------------------------------------------------

    // Creates a track object for the id and schedules it one beat of the beat clock ahead (at once
    // without a clock). Earlier objects of the same id are stopped and dropped first, and so are
    // tracks that have ended.
    void Play(int trackId, int frameDelay = 1, bool startSilent = false);
    // None for an id without a bank entry.
    std::shared_ptr<TrackObject> CreateTrackObject(int trackId);
    void Stop(int trackId);
    void PauseTrack(int trackId);
    void UnpauseTrack(int trackId);
    void SetTrackSilent(int trackId, bool silent, bool unused = false);
    // Stops every playing track; effects and music clips go on.
    void StopAll();
    // Fades the id's tracks in and every other audible playing track out, on the beat.
    void CrossfadeTo(int trackId);
    bool AnyTrackPlaying() const;
    bool AnyTrackPaused() const;
    bool IsTrackPlaying(int trackId) const;
    static void PauseAll();
    void ResumeAllDelayed();
    void PreloadTrack(int trackId, bool allSegments);
    void PreloadTracks(std::span<const int> trackIds);

    // --- effects ---------------------------------------------------------------------------------------

    // Plays at the end of a frame, one effect or music clip per frame. The parent has no effect: the
    // objects are kept under the manager. With `atDsp` the sound starts on that sample of the audio
    // clock (a moment already mixed: at once).
    void PlayAt(std::optional<int> soundId, Transform* parent = nullptr, float pitch = kKeepPitch,
                std::optional<double> atDsp = std::nullopt);
    bool IsEffectJustStarted(int soundId) const;
    void StopEffect(int soundId);
    void PauseEffect(int soundId);
    void UnpauseEffect(int soundId);
    void PreloadSound(int soundId);
    void PreloadSounds(std::span<const int> soundIds);

    // --- music clips -----------------------------------------------------------------------------------

    void PlayMusic(std::optional<int> musicId, float pitch = kKeepPitch);
    void StopMusic(int musicId);
    bool IsMusicJustStarted(int musicId) const;
    // Reads the clip's WAV file into the cache (over the next frames).
    void LoadMusic(int musicId);
    bool IsMusicAvailable(int musicId) const;
    static std::string MusicClipFolderPath();
    static std::string MusicClipFileName(int musicId, FileFormat format);

    // --- volumes and resets ----------------------------------------------------------------------------

    // The handler of ProgressFacade::VolumeChanged: reads the saved volumes back and applies them to
    // the playing objects (3 master, 0 music, 1 sound; other kinds change nothing).
    void ApplyCategoryVolume(int kind);
    void SetMuted(bool muted);
    void OneTimeSetup(int value, int key);
    // 0: the segments (alternative path); 2: the clip cache. Then the kind leaves the set-up keys.
    void Reset(int kind);
    void ResetAll();
    void HoldBusyFrame();

    // --- state, for callers that test ------------------------------------------------------------------

    const std::vector<std::shared_ptr<TrackObject>>& tracks() const { return tracks_; }
    const std::vector<std::shared_ptr<EffectObject>>& effects() const { return effects_; }
    const std::vector<std::shared_ptr<MusicClipObject>>& musicClips() const { return musicClips_; }
    const std::map<int, Strong<AudioClip>>& clipCache() const { return clipCache_; }
    static const std::vector<int>& setupKeys() { return SetupKeys(); }
    bool busy() const { return busy_; }
    bool pausedByApplication() const { return pausedByApplication_; }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

  private:
    static std::vector<int>& SetupKeys();
    void SubscribeToVolumes();
    void OnTrackStarted();
    void FocusLost();
    void FocusBack();
    // Stops and drops the earlier objects of the id, and the tracks that have ended.
    void RetireTracks(int trackId);
    std::shared_ptr<EffectObject> GetEffectObject(int soundId);
    std::shared_ptr<MusicClipObject> GetMusicObject(int musicId);
    void PlayEffectNow(const PlayRequest& request);
    // The clip in a WAV file, named; none, with a logged reason, for a missing or malformed file.
    static Strong<AudioClip> ReadMusicClip(const std::string& path, const std::string& name);

    Coroutine EffectGate(PlayRequest request);
    Coroutine MusicGate(PlayRequest request, int musicId);
    Coroutine PlayMusicNow(PlayRequest request, int musicId);
    Coroutine LoadMusicRoutine(int musicId);
    Coroutine ResumeRoutine();
    Coroutine BusyFrameRoutine();

    bool busy_ = false;
    std::vector<std::shared_ptr<TrackObject>> tracks_;
    std::vector<std::shared_ptr<EffectObject>> effects_;
    // Finished effects whose source objects are kept for the next play of their sound.
    static constexpr std::size_t kIdleEffectLimit = 32;
    std::vector<std::shared_ptr<EffectObject>> idleEffects_;
    std::vector<std::shared_ptr<MusicClipObject>> musicClips_;
    std::map<int, Strong<AudioClip>> clipCache_;  // the loaded music clips live here until a reset
    bool pausedByApplication_ = false;
    Ref<ProgressFacade> volumeSource_;  // the facade whose VolumeChanged we listen to
};

}  // namespace quorvel
