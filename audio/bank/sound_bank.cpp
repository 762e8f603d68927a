// SoundBank: the current instance, the template source, the three lookups, and AudioItem::Apply and
// the group volumes that read the current bank.
#include "audio/bank/sound_bank.h"

#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Walks a table for the first entry with the id. An empty slot is bad data: it ends the walk, so a
// lookup never reads past something it cannot trust.
template <class Entry>
std::shared_ptr<const Entry> FindFirst(const std::vector<std::shared_ptr<Entry>>& table, int id,
                                       std::string_view tableName) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::shared_ptr<Entry>& entry = table[i];
        if (!entry) {
            GameLog::Error("SoundBank: " + std::string(tableName) + "[" + std::to_string(i) +
                           "] is empty; the lookup stops there");
            return nullptr;
        }
        if (entry->id == id) return entry;
    }
    return nullptr;
}

SoundBank::ClipLoader& LoaderSlot() {
    static SoundBank::ClipLoader loader;
    return loader;
}

}  // namespace

// --- instance ------------------------------------------------------------------------------------

Strong<SoundBank>& SoundBank::Cache() {
    static Strong<SoundBank> cache;
    static std::once_flag hookOnce;
    // A new engine is a new process for the bank: the old world's bank is let go at its shutdown.
    std::call_once(hookOnce, [] { Engine::AddShutdownHook([] { Cache().Reset(); }); });
    return cache;
}

Ref<SoundBank> SoundBank::Instance() {
    Strong<SoundBank>& cache = Cache();
    // The plain reference test: a destroyed bank is still the current one.
    if (cache.IsNull() && World::HasCurrent()) cache = FindObjectOfType<SoundBank>();
    return cache;
}

void SoundBank::ResetForTests() {
    Cache().Reset();
}

void SoundBank::Awake() {
    Cache() = Ref<SoundBank>::FromThis(this);
    Ref<GameObject> holder = GameObject::Create(kTemplateObjectName);
    templateSource = holder->AddComponent<AudioSource>();
    holder->transform().SetParent(&transform(), false);
}

// --- lookups -------------------------------------------------------------------------------------

std::shared_ptr<const TrackEntry> SoundBank::GetTrack(int id) const {
    return FindFirst(trackEntries, id, "trackEntries");
}

std::shared_ptr<const SoundEffectEntry> SoundBank::GetSound(int id) const {
    auto entry = FindFirst(effectEntries, id, "effectEntries");
    if (!entry)
        GameLog::Warning("SoundBank: no sound effect " + SoundId::Name(id) + " in the bank; nothing plays");
    return entry;
}

std::shared_ptr<const MusicClipEntry> SoundBank::GetMusic(int id) const {
    auto entry = FindFirst(musicClipEntries, id, "musicClipEntries");
    if (!entry)
        GameLog::Error("SoundBank: no music clip " + MusicClipId::Name(id) + " in the bank; nothing plays");
    return entry;
}

// --- clip loader ---------------------------------------------------------------------------------

void SoundBank::SetClipLoader(ClipLoader loader) {
    LoaderSlot() = std::move(loader);
}

const SoundBank::ClipLoader& SoundBank::clipLoader() {
    ClipLoader& loader = LoaderSlot();
    if (!loader) loader = [](const std::string&) { return Strong<AudioClip>(); };
    return loader;
}

// --- AudioItem -----------------------------------------------------------------------------------

float AudioItem::GroupVolume(int group) {
    float volume = 1.0f;
    Ref<SoundBank> bank = SoundBank::Instance();
    if (bank.IsNull()) return volume;
    for (const SoundGroupVolume& entry : bank->groupVolumes)
        if (entry.group == group) volume = entry.volume;  // the last match wins
    return volume;
}

Ref<AudioSource> AudioItem::Apply() const {
    Ref<SoundBank> bank = SoundBank::Instance();
    if (bank.IsNull()) {
        GameLog::Error("AudioItem: there is no sound bank to configure item " + std::to_string(id) + " on");
        return {};
    }
    Ref<AudioSource> source = bank->templateSource;
    if (source.IsNull()) {
        GameLog::Error("AudioItem: the sound bank has not woken yet, so it has no source for item " +
                       std::to_string(id));
        return {};
    }
    if (kind == kFileBackedKind)
        source->SetClip(fileBackedClip);
    else if (kind == kPlainKind)
        source->SetClip(clip);
    source->SetPlayOnAwake(settings.playOnAwake);
    source->SetLoop(settings.loop);
    source->SetVolume(settings.volume * GroupVolume(settings.group));
    source->SetPitch(settings.pitch);
    source->SetPanStereo(settings.pan);
    if (settings.is3D) {
        source->SetSpatialBlend(settings.spatialBlend);
        source->SetReverbZoneMix(settings.reverbZoneMix);
        source->SetDopplerLevel(settings.dopplerLevel);
        source->SetMaxDistance(settings.maxDistance);
        source->SetMinDistance(0.0f);
        source->SetRolloffMode(AudioRolloffMode::Custom);
        source->SetCustomCurve(AudioSourceCurveType::CustomRolloff, bank->rolloffCurve);
    } else {
        // Min distance, roll-off mode and curve stay as the previous item left them.
        source->SetSpatialBlend(0.0f);
        source->SetReverbZoneMix(0.0f);
        source->SetDopplerLevel(0.0f);
        source->SetMaxDistance(500.0f);
    }
    return source;
}

}  // namespace quorvel
