// EffectObject and MusicClipObject: the audio objects of sound effects and of music clips kept as
// files. Both follow the effects volume; on the alternative path they address the registry by id name.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "audio/objects/audio_object.h"

namespace quorvel {

class EffectObject : public AudioObject {
  public:
    static constexpr int kEffectRegistryKind = 1;

    // Names the source's object after the id (empty text without one).
    static std::shared_ptr<EffectObject> Create(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host,
                                                Transform* parent, std::optional<int> soundId = std::nullopt);

    int soundId = 0;          // 0 when none was passed
    bool fileBacked = false;  // set by the manager before each play
    int registryKind = kEffectRegistryKind;

    // Unscaled seconds since the start.
    float GetTime() const override;
    void SetVolume(float value) override;
    void Play() override;
    // As Play, with the source starting on that time of the audio clock (a time passed: at once). On
    // the alternative path it plays at once.
    void PlayOnDsp(double dspTime);
    void Pause() override;
    void Unpause() override;
    void Stop() override;
    void Release() override;
    void FadeOnBeat(bool fadeIn, int beats, float duration) override;

    // The id's text name: the key of this sound on the alternative path.
    virtual std::string RegistryKey() const;

  protected:
    EffectObject(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host, Transform* parent);
    bool AltPath() const { return IsAlternativePath(fileBacked); }
};

class MusicClipObject : public EffectObject {
  public:
    static constexpr int kMusicClipRegistryKind = 2;

    static std::shared_ptr<MusicClipObject> Create(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host,
                                                   Transform* parent, int musicId);

    int musicId = 0;

    std::string RegistryKey() const override;

  protected:
    MusicClipObject(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host, Transform* parent);
};

}  // namespace quorvel
