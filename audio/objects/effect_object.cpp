// EffectObject and MusicClipObject: the bookkeeping of the base, then the engine source or, for a
// file-backed sound on the alternative path, the id registry.
#include "audio/objects/effect_object.h"

#include "audio/altpath/sound_id_registry.h"
#include "audio/bank/sound_ids.h"

namespace quorvel {

// --- EffectObject --------------------------------------------------------------------------------

EffectObject::EffectObject(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host, Transform* parent)
    : AudioObject(prefab, host, parent, VolumeCategory::Effects) {}

// Hands out shared ownership because a fade locks weak_from_this and gives up when no shared_ptr
// owns the object. Without an id, soundId stays 0 and the source's object gets an empty name.
std::shared_ptr<EffectObject> EffectObject::Create(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host,
                                                   Transform* parent, std::optional<int> soundId) {
    std::shared_ptr<EffectObject> object(new EffectObject(prefab, host, parent));
    if (soundId) object->soundId = *soundId;
    object->NameSourceObject(soundId ? SoundId::Name(*soundId) : std::string());
    return object;
}

std::string EffectObject::RegistryKey() const {
    return SoundId::Name(soundId);
}

// Taken from the bookkeeping, not from the source's position, so it gives an answer on the
// alternative path as well, where Play never starts the source. ScheduleFade reads this value to
// find the nearest beat.
float EffectObject::GetTime() const {
    return Now() - startTime_;
}

void EffectObject::SetVolume(float value) {
    // The base call goes first because it writes baseVolume × value to the source, and that
    // product is what the registry receives. With a base of 0.5 and a value of 0.8, both end at
    // 0.4.
    AudioObject::SetVolume(value);
    if (AltPath() && source_) SoundIdRegistry::SetVolume(RegistryKey(), registryKind, source_->volume());
}

void EffectObject::Play() {
    if (paused_) {
        Unpause();
        return;
    }
    AudioObject::Play();
    // The path is decided anew on each call from fileBacked. The flag must therefore keep its
    // value from a play to the matching Pause, Unpause or Stop, or the call goes to the player
    // that is not sounding.
    if (AltPath()) {
        // The registry does the playing, but the source still supplies loop, pitch and volume. A
        // looping source passes -1, any other 0; without a source the sound plays unlooped at
        // pitch 1.
        const bool loops = source_ && source_->loop();
        const float pitch = source_ ? source_->pitch() : 1.0f;
        SoundIdRegistry::Play(RegistryKey(), 1, loops ? -1 : 0, registryKind, GetVolume(), pitch);
        return;
    }
    if (source_) source_->Play();
}

void EffectObject::PlayOnDsp(double dspTime) {
    // Both cases ignore dspTime: Play resumes a paused object, or starts the sound through the
    // registry.
    if (paused_ || AltPath()) {
        Play();
        return;
    }
    AudioObject::Play();
    if (source_) source_->PlayScheduled(dspTime);
}

void EffectObject::Pause() {
    AudioObject::Pause();
    if (AltPath()) {
        SoundIdRegistry::Pause(RegistryKey(), registryKind);
        return;
    }
    if (source_) source_->Pause();
}

void EffectObject::Unpause() {
    AudioObject::Unpause();
    if (AltPath()) {
        SoundIdRegistry::Resume(RegistryKey(), registryKind);
        return;
    }
    if (source_) source_->Play();
}

void EffectObject::Stop() {
    AudioObject::Stop();
    if (AltPath()) {
        // Goes to silence before the registry is told to stop, so the object is left silent on
        // this path. The engine path leaves the volume alone.
        SetSilent(true);
        SoundIdRegistry::Stop(RegistryKey(), registryKind);
        return;
    }
    if (source_) source_->Stop();
}

void EffectObject::Release() {
    // Stops first, so the bookkeeping and the player are both at rest before the registry gives up
    // the key. On the engine path a release is no more than a stop.
    Stop();
    if (AltPath()) SoundIdRegistry::Release(RegistryKey(), registryKind);
}

void EffectObject::FadeOnBeat(bool fadeIn, int beats, float duration) {
    ScheduleFade(fadeIn, beats, VolumeCategory::Effects, duration);
}

// --- MusicClipObject -----------------------------------------------------------------------------

MusicClipObject::MusicClipObject(const Ref<AudioSource>& prefab, const Ref<Behaviour>& host,
                                 Transform* parent)
    : EffectObject(prefab, host, parent) {}

std::shared_ptr<MusicClipObject> MusicClipObject::Create(const Ref<AudioSource>& prefab,
                                                         const Ref<Behaviour>& host, Transform* parent,
                                                         int musicId) {
    std::shared_ptr<MusicClipObject> object(new MusicClipObject(prefab, host, parent));
    // Set before the object is handed out, because each registry call pairs the key with this
    // kind.
    object->registryKind = kMusicClipRegistryKind;
    object->musicId = musicId;
    object->NameSourceObject(MusicClipId::Name(musicId));
    return object;
}

// The inherited playback methods fetch their key through this virtual, so this override is enough
// to point them at the clip's name. soundId keeps its 0 and is not consulted.
std::string MusicClipObject::RegistryKey() const {
    return MusicClipId::Name(musicId);
}

}  // namespace quorvel
