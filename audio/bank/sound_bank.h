// SoundBank: the scene component holding the audio tables (read from assets/audio/sound_bank.json); it
// turns ids into entries and owns the template source that AudioItem::Apply configures.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/bank/audio_item.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/math/animation_curve.h"
#include "engine/object/component.h"

namespace quorvel {

class SoundBank : public Behaviour {
  public:
    static constexpr std::string_view kResourcePath = "audio/sound_bank";
    static constexpr const char* kTemplateObjectName = "Sound Bank Template Source";

    AnimationCurve rolloffCurve;  // the custom roll-off of every 3-D item
    std::vector<std::shared_ptr<TrackEntry>> trackEntries;
    std::vector<std::shared_ptr<SoundEffectEntry>> effectEntries;
    std::vector<std::shared_ptr<MusicClipEntry>> musicClipEntries;
    std::vector<SoundGroupVolume> groupVolumes;
    // Created on awake, on a child object. Strong: a destroyed bank stays current and goes on
    // configuring its own source.
    Strong<AudioSource> templateSource;

    // The current bank: the last one to wake. Until one has woken, each call searches the scene and
    // caches what it finds. A destroyed bank stays current until another bank wakes.
    static Ref<SoundBank> Instance();
    // Forgets the current bank (an engine reboot between tests).
    static void ResetForTests();

    // The first entry with that id, or none. GetTrack is silent; GetSound warns and GetMusic logs an
    // error when nothing matches. An empty slot in a table stops the walk with a logged error.
    std::shared_ptr<const TrackEntry> GetTrack(int id) const;
    std::shared_ptr<const SoundEffectEntry> GetSound(int id) const;
    std::shared_ptr<const MusicClipEntry> GetMusic(int id) const;

    // Replaces the tables from the JSON text. A table that is missing or not a list keeps its current
    // content; a bad member keeps its default; an entry without a usable id is left out; each problem is
    // one warning. Clips are looked up by resource name through the clip loader; the names it cannot
    // give are listed in one warning and their entries keep no clip. Text that is not a JSON object
    // changes nothing. True when the data had no problem (missing clips aside).
    bool LoadFrom(std::string_view text);
    // LoadFrom on a text resource; false, with a warning, when the resource is missing.
    bool LoadFromResources(std::string_view path = kResourcePath);

    // Turns a clip's resource name into a clip, or none. The default gives none for every name until
    // the game can decode audio files.
    using ClipLoader = std::function<Strong<AudioClip>(const std::string& resourceName)>;
    static void SetClipLoader(ClipLoader loader);  // empty: back to the default
    static const ClipLoader& clipLoader();

  protected:
    void Awake() override;

  private:
    // Strong: a destroyed bank stays the current one until a new bank wakes, so its tables keep serving.
    static Strong<SoundBank>& Cache();
};

}  // namespace quorvel
