// AudioSource: the component that plays a clip: its settings, a play state over the audio clock, and a
// log of every playback call. The mixer renders it and, once it has, is what isPlaying and time report.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/math/animation_curve.h"
#include "engine/object/component.h"

namespace quorvel {

class Transform;

enum class AudioRolloffMode { Logarithmic, Linear, Custom };
enum class AudioSourceCurveType { CustomRolloff, SpatialBlend, ReverbZoneMix, Spread };

struct AudioSourceCall {
    enum class Kind { Play, PlayScheduled, Pause, UnPause, Stop, SetTime, PlayOneShot };
    Kind kind;
    double dspTime;   // the audio clock when the call was made
    double argument;  // PlayScheduled: the start time; SetTime: the time asked for; PlayOneShot: the
                      // volume scale; else 0
};

class AudioSource : public Behaviour {
  public:
    enum class PlayState { Stopped, Playing, Paused };

    const Strong<AudioClip>& clip() const { return clip_; }
    // Another clip stops the source, as the engine does.
    void SetClip(Strong<AudioClip> clip);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
    bool loop() const { return loop_; }
    void SetLoop(bool value) { loop_ = value; }

    // The setters clamp to the engine's ranges; a NaN or infinite value is ignored with a warning.
    float volume() const { return volume_; }
    void SetVolume(float value);  // 0 to 1
    float pitch() const { return pitch_; }
    void SetPitch(float value);  // -3 to 3
    float panStereo() const { return panStereo_; }
    void SetPanStereo(float value);  // -1 to 1
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float value);  // 0 (2-D) to 1 (3-D)
    float reverbZoneMix() const { return reverbZoneMix_; }
    void SetReverbZoneMix(float value);  // 0 to 1.1
    float dopplerLevel() const { return dopplerLevel_; }
    void SetDopplerLevel(float value);  // 0 to 5
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float value);  // 0 and up
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float value);  // 0 and up
    AudioRolloffMode rolloffMode() const { return rolloffMode_; }
    void SetRolloffMode(AudioRolloffMode mode) { rolloffMode_ = mode; }

    void SetCustomCurve(AudioSourceCurveType type, const AnimationCurve& curve);
    AnimationCurve GetCustomCurve(AudioSourceCurveType type) const;

    // Starts the clip from the beginning (or from the time set while stopped). On a paused source it
    // resumes instead. Nothing plays without a clip, or on a disabled or inactive source (warning).
    void Play();
    // Starts at that audio-clock time; a time already passed starts now.
    void PlayScheduled(double dspTime);
    void Pause();
    void UnPause();
    void Stop();
    // Plays the clip once over whatever this source plays, at its volume times volumeScale and its
    // pitch, without touching its own clip or play state: a hidden child object carries the sound and
    // goes when the clip has played. Nothing plays without a clip or on a disabled or inactive source.
    void PlayOneShot(const Strong<AudioClip>& clip, float volumeScale = 1.0f);

    // Playing from the (scheduled) start until the clip's end, unless it loops. Once the mixer has
    // rendered the current playback this is the mixer's word (it knows pitch and where the clip ran
    // out); before that, and without a mixer, it follows the audio clock at pitch 1.
    bool isPlaying() const;
    // Seconds into the clip: the held position while paused or stopped. The mixer's, as isPlaying.
    float time() const;
    void SetTime(float seconds);

    // The clock model only (pitch 1, no mixer): what isPlaying and time give before a render.
    bool IsPlayingAt(double dspTime) const;
    double TimeAt(double dspTime) const;
    PlayState playState() const { return state_; }
    // When the current playback starts (or started) on the audio clock.
    double startDspTime() const { return startDsp_; }

    const std::vector<AudioSourceCall>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    // Clip and every setting, not the play state or the call log.
    void CopySettingsFrom(const AudioSource& other);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Mixer;

    // The mixer's render state of this source, written by the mixer only.
    struct MixState {
        std::uint64_t trackedBy = 0;  // id of the mixer holding this source in its voice list
        std::uint64_t token = 0;      // that mixer's sync token at the last sync
        std::uint64_t playback = 0;   // the playback it synced to
        long long startSample = 0;    // output sample of the playback's start
        double cursor = 0.0;          // clip frames: the next one to render
        float gainLeft = 0.0f;
        float gainRight = 0.0f;
        bool freshGain = true;  // a new playback takes its gains without a ramp
        bool ended = false;
        bool logStart = false;  // the start goes into the mixer's log when first rendered
    };

    void Record(AudioSourceCall::Kind kind, double argument = 0.0);
    // The mixer has rendered this playback and its state is current.
    bool MixerFollows() const;
    double CurrentPosition(double now) const;
    // Clip frames the mix reaches at the clock; `ended` when a non-looping clip runs out by then.
    double MixedFramesAtClock(bool& ended) const;
    void EndedInMixer();
    bool CanStart(const char* what) const;
    void BeginPlayback(double atDsp, double fromPosition);
    // A non-looping playback that ran past the clip's end becomes stopped.
    void Settle(double now);
    double RawPosition(double dspTime) const;
    bool SetFinite(float& field, float value, float min, float max, const char* what);

    Strong<AudioClip> clip_;  // a source keeps the clip it plays
    bool playOnAwake_ = true;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float panStereo_ = 0.0f;
    float spatialBlend_ = 0.0f;
    float reverbZoneMix_ = 1.0f;
    float dopplerLevel_ = 1.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
    std::array<AnimationCurve, 4> curves_;

    PlayState state_ = PlayState::Stopped;
    double startDsp_ = 0.0;       // playing: when startPosition_ is (or was) heard
    double startPosition_ = 0.0;  // playing: clip seconds at startDsp_
    double heldPosition_ = 0.0;   // paused or stopped: clip seconds
    std::uint64_t playback_ = 0;  // changes with every change of the play state
    MixState mix_;
    std::vector<AudioSourceCall> calls_;
};

// A new object holding a copy of the source's settings (and clip), under `parent` when given. The
// copy wakes once its settings are in, so a play-on-awake copy starts playing. None for a missing
// original.
Ref<AudioSource> Instantiate(const Ref<AudioSource>& original, Transform* parent = nullptr);

}  // namespace quorvel
