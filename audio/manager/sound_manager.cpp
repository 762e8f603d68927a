// SoundManager: lifecycle and focus handling, tracks, the effect and music-clip gates, music-clip files,
// category volumes, muting and the set-up keys.
#include "audio/manager/sound_manager.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "audio/altpath/sound_id_registry.h"
#include "audio/bank/sound_bank.h"
#include "engine/audio/wav.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/io/application.h"
#include "engine/io/files.h"
#include "engine/object/game_object.h"
#include "model/beat/beat_clock.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

namespace {

// The manager cached for the whole process. Awake or the lazy search in Instance sets it, and the
// manager's own OnDestroy or the engine shutdown hook clears it.
Ref<SoundManager> g_instance;

// Passing true leaves the answer to the platform alone, since IsAlternativePath returns false at
// once for a false flag.
bool AltPathPlatform() {
    return AudioObject::IsAlternativePath(true);
}

Ref<SoundBank> BankOrError(const char* what) {
    // The bank is asked for only while a world exists. In every other case the result is null and
    // logged, so callers test IsNull and give up quietly.
    Ref<SoundBank> bank = World::HasCurrent() ? SoundBank::Instance() : Ref<SoundBank>();
    if (bank.IsNull())
        GameLog::Error(std::string("sound manager: no sound bank; ") + what + " plays nothing");
    return bank;
}

// Destroys the object that carries the source, unless it is already gone.
void DestroySourceObject(const AudioObject& object) {
    // Destroys the whole scene object, not just the source component. The AudioObject itself lives
    // on for as long as someone holds a shared pointer to it.
    const Ref<AudioSource>& source = object.source();
    if (source && !source->gameObject().IsDestroyed()) Destroy(source->gameObjectRef());
}

// Copies the list before a loop that calls into the audio objects. A call that adds or removes
// list entries then cannot invalidate the iteration, and the copied pointers keep each object
// alive until the loop ends.
template <class T>
std::vector<std::shared_ptr<T>> Snapshot(const std::vector<std::shared_ptr<T>>& set) {
    return set;
}

}  // namespace

// --- instance and lifecycle ----------------------------------------------------------------------

Ref<SoundManager> SoundManager::Instance() {
    // The search covers callers that arrive before Awake has set the instance. Without a world
    // nothing is searched, and the result may be null.
    if (!g_instance && World::HasCurrent()) g_instance = FindObjectOfType<SoundManager>();
    return g_instance;
}

std::vector<int>& SoundManager::SetupKeys() {
    // Built on first use and shared by every manager, so the keys outlive a single manager. That
    // is why Awake and the shutdown hook both clear them.
    static std::vector<int> keys;
    return keys;
}

void SoundManager::Awake() {
    // The audio statics belong to one run of the engine.
    static std::once_flag hookOnce;
    // Awake runs for each manager, but the hook is registered once per process. It captures
    // nothing and touches only static state, so it stays valid after the manager that registered
    // it has gone.
    std::call_once(hookOnce, [] {
        Engine::AddShutdownHook([] {
            g_instance.Reset();
            AudioObject::ResetStatics();
            SetupKeys().clear();
        });
    });
    // The manager that woke last becomes the instance, replacing one found or set earlier.
    g_instance = Ref<SoundManager>::FromThis(this);
    SubscribeToVolumes();
    TrackObject::TrackStarted.Add(this, &SoundManager::OnTrackStarted);
    SetupKeys().clear();
    tracks_.clear();
    effects_.clear();
    idleEffects_.clear();
    musicClips_.clear();
    clipCache_.clear();
}

void SoundManager::Start() {
    // A scene may create its progress facade after this manager woke.
    if (volumeSource_.IsNull()) SubscribeToVolumes();
}

void SoundManager::SubscribeToVolumes() {
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    // Leaving volumeSource_ null here is what makes Start try a second time.
    if (facade.IsNull()) {
        GameLog::Error("sound manager: no progress facade; volume changes will not be applied");
        return;
    }
    volumeSource_ = facade;
    facade->VolumeChanged.Add(this, &SoundManager::ApplyCategoryVolume);
}

void SoundManager::OnDestroy() {
    // Only the current instance clears the global. If a newer manager has already taken over in
    // its Awake, destroying the older one must leave that entry alone.
    if (g_instance.get() == this) g_instance.Reset();
    // Routines go first, so that no waiting gate or delayed resume can start sound after the
    // tracks have been stopped.
    StopAllCoroutines();
    StopAll();
}

void SoundManager::OnTrackStarted() {
    GameLog::Info("sound manager: a track segment started");
}

void SoundManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus)
        FocusBack();
    else
        FocusLost();
}

// The flag has the opposite sense to the one for focus: true means going away. Both callbacks lead
// to the same pair of methods, and pausedByApplication_ makes the second of two matching
// notifications harmless.
void SoundManager::OnApplicationPause(bool paused) {
    if (paused)
        FocusLost();
    else
        FocusBack();
}

void SoundManager::FocusLost() {
    // When no track is playing the flag stays false, so the return to the application does not
    // resume tracks that the game had paused by itself.
    if (pausedByApplication_ || !AnyTrackPlaying()) return;
    pausedByApplication_ = true;
    TrackObject::PauseAll();
}

void SoundManager::FocusBack() {
    if (!pausedByApplication_ || !AnyTrackPaused()) return;
    // Cleared before the routine starts, so a second return notification during the wait does not
    // start another resume.
    pausedByApplication_ = false;
    StartCoroutine(ResumeRoutine());
}

// Lets three frames pass before the tracks resume. FocusBack and ResumeAllDelayed share it.
Coroutine SoundManager::ResumeRoutine() {
    for (int i = 0; i < 3; ++i)
        co_yield nullptr;
    TrackObject::ResumeAll();
}

// --- tracks --------------------------------------------------------------------------------------

std::shared_ptr<TrackObject> SoundManager::CreateTrackObject(int trackId) {
    Ref<SoundBank> bank = BankOrError("a track");
    if (bank.IsNull()) return nullptr;
    std::shared_ptr<const TrackEntry> entry = bank->GetTrack(trackId);
    if (!entry) return nullptr;
    // The bank entry supplies the configured source, this manager hosts the object's coroutines,
    // and its transform becomes the parent. Older objects of the same id are not removed here;
    // Play does that through RetireTracks beforehand.
    auto track = TrackObject::Create(entry->Apply(), Ref<Behaviour>::FromThis(this), &transform(), trackId,
                                     entry->kind == AudioItem::kFileBackedKind);
    tracks_.push_back(track);
    return track;
}

void SoundManager::RetireTracks(int trackId) {
    // Sorts the tracks into three groups: those of the given id are stopped and destroyed, ended
    // tracks of other ids are destroyed, and the rest are kept in order. Ended tracks stay in
    // tracks_ until a Play gets here.
    std::vector<std::shared_ptr<TrackObject>> keep;
    for (const auto& track : Snapshot(tracks_)) {
        if (track->trackId == trackId) {
            // A second object of the same id would keep playing beside the new one, and a cross-fade
            // can only fade one of them.
            track->Stop();
            DestroySourceObject(*track);
        } else if (track->HasEnded()) {
            DestroySourceObject(*track);
        } else {
            keep.push_back(track);
        }
    }
    tracks_ = std::move(keep);
}

void SoundManager::Play(int trackId, int frameDelay, bool startSilent) {
    Ref<SoundBank> bank = BankOrError("a track");
    // The entry is looked up before anything is retired, so an id the bank lacks leaves the
    // current tracks untouched.
    std::shared_ptr<const TrackEntry> entry = bank.IsNull() ? nullptr : bank->GetTrack(trackId);
    if (!entry) {
        GameLog::Info("sound manager: no track " + TrackId::Name(trackId) + " in the bank; nothing plays");
        return;
    }
    // This has to come before the creation, because the new object carries the same id and would
    // otherwise be stopped and destroyed too.
    RetireTracks(trackId);
    std::shared_ptr<TrackObject> track = CreateTrackObject(trackId);
    if (!track) return;
    track->frameDelay = frameDelay;
    if (AltPathPlatform()) {
        // A static shared by all tracks, not a setting of this one. Segments are built only for
        // file-backed entries, and before the track is scheduled.
        TrackObject::beatsPerBar = 8;
        if (entry->kind == AudioItem::kFileBackedKind) track->BuildSegments(*entry);
    }
    // One beat ahead, so the music enters on the beat after the one that is starting.
    float delay = 0.0f;
    // Without a beat clock the delay stays 0. With a beat length of 0.5 the track is scheduled 0.5
    // ahead, or 0.375 on a device matched below.
    if (Ref<BeatClock> clock = BeatClock::Instance()) delay = clock->GetTempo().GetBeatLength();
    // The empty setting is ruled out first because find succeeds at position 0 for an empty search
    // text, which would match every device.
    if (!lateOutputDeviceModel.empty() && deviceModel.find(lateOutputDeviceModel) != std::string::npos) {
        GameLog::Info("sound manager: this device's output runs late; music starts 0.125 s early");
        delay -= 0.125f;
        track->beatOffset = delay;
    }
    track->PlayScheduled(delay);
    track->SetSilent(startSilent, startSilent);
}

void SoundManager::Stop(int trackId) {
    // A stopped track stays in tracks_; its source object is destroyed by a later RetireTracks.
    for (const auto& t : Snapshot(tracks_))
        if (t->trackId == trackId && t->IsPlaying()) t->Stop();
}

void SoundManager::PauseTrack(int trackId) {
    for (const auto& t : Snapshot(tracks_))
        if (t->trackId == trackId && t->IsPlaying()) t->Pause();
}

void SoundManager::UnpauseTrack(int trackId) {
    // Only paused tracks are touched. The base bookkeeping computes a new start time from the last
    // pause time, which would be wrong for a track that is not paused.
    for (const auto& t : Snapshot(tracks_))
        if (t->trackId == trackId && t->IsPaused()) t->Unpause();
}

void SoundManager::SetTrackSilent(int trackId, bool silent, bool unused) {
    for (const auto& t : Snapshot(tracks_))
        if (t->trackId == trackId && t->IsPlaying()) t->SetSilent(silent, unused);
}

void SoundManager::StopAll() {
    for (const auto& t : Snapshot(tracks_))
        if (t->IsPlaying()) t->Stop();
}

void SoundManager::CrossfadeTo(int trackId) {
    // Two passes with the same beats and duration, so the fade in and the fades out are scheduled
    // alike. The first pass handles the target id, the second all others.
    for (const auto& t : Snapshot(tracks_)) {
        if (t->trackId != trackId) continue;
        // This only reports the problem; the fade in is still scheduled.
        if (!t->IsPlaying())
            GameLog::Error("sound manager: cross-fade to track " + TrackId::Name(trackId) +
                           ", which is not playing");
        t->ScheduleFade(true, crossfadeBeats, VolumeCategory::Music, crossfadeDuration);
    }
    for (const auto& t : Snapshot(tracks_)) {
        // Silent tracks are skipped because there is nothing audible to fade out.
        if (t->trackId == trackId || !t->IsPlaying() || t->IsSilent()) continue;
        t->ScheduleFade(false, crossfadeBeats, VolumeCategory::Music, crossfadeDuration);
    }
}

bool SoundManager::AnyTrackPlaying() const {
    return std::any_of(tracks_.begin(), tracks_.end(), [](const auto& t) { return t->IsPlaying(); });
}

bool SoundManager::AnyTrackPaused() const {
    return std::any_of(tracks_.begin(), tracks_.end(), [](const auto& t) { return t->IsPaused(); });
}

bool SoundManager::IsTrackPlaying(int trackId) const {
    return std::any_of(tracks_.begin(), tracks_.end(),
                       [trackId](const auto& t) { return t->trackId == trackId && t->IsPlaying(); });
}

void SoundManager::PauseAll() {
    TrackObject::PauseAll();
}

void SoundManager::ResumeAllDelayed() {
    // Uses the same three-frame wait as a return to the application, but leaves
    // pausedByApplication_ as it is.
    StartCoroutine(ResumeRoutine());
}

void SoundManager::PreloadTrack(int trackId, bool allSegments) {
    GameLog::Info("sound manager: preloading track " + TrackId::Name(trackId));
    // Segments are registered only on the alternative path; elsewhere the call does nothing beyond
    // the log line.
    if (!AltPathPlatform()) return;
    Ref<SoundBank> bank = BankOrError("a preloaded track");
    std::shared_ptr<const TrackEntry> entry = bank.IsNull() ? nullptr : bank->GetTrack(trackId);
    if (!entry || entry->kind != AudioItem::kFileBackedKind) return;
    // Segment numbers start at 1. For an entry with 4 segments, allSegments registers 1 to 4, and
    // otherwise the loop ends after segment 1.
    for (int i = 1; i <= entry->segmentCount; ++i) {
        const std::string name = TrackObject::SegmentName(*entry, i);
        TrackObject::RegisterSegment(name, TrackObject::SegmentPath(*entry, name), true);
        if (!allSegments) break;
    }
}

void SoundManager::PreloadTracks(std::span<const int> trackIds) {
    for (int id : trackIds)
        PreloadTrack(id, false);
}

// --- effects -------------------------------------------------------------------------------------

void SoundManager::PlayAt(std::optional<int> soundId, Transform* parent, float pitch,
                          std::optional<double> atDsp) {
    if (!soundId) return;
    // Drops a repeat that comes too soon: with a limit of 0.12 s, the same sound asked for again
    // at 0.05 s is ignored, and at 0.2 s it is accepted.
    if (IsEffectJustStarted(*soundId)) return;
    Ref<SoundBank> bank = BankOrError("an effect");
    if (bank.IsNull()) return;
    std::shared_ptr<const SoundEffectEntry> entry = bank->GetSound(*soundId);
    if (!entry) return;
    // A missing registration is logged, but the play goes ahead regardless.
    if (AltPathPlatform() && entry->IsFileBacked() &&
        !SoundIdRegistry::HasKey(SoundId::Name(*soundId), EffectObject::kEffectRegistryKind)) {
        GameLog::Error("sound manager: effect " + SoundId::Name(*soundId) +
                       " was not registered before its play");
        PreloadSound(*soundId);
    }
    // Nothing sounds yet. The request is queued as a coroutine, and the effect object is not
    // created until its turn comes.
    StartCoroutine(EffectGate(PlayRequest{soundId, entry->IsFileBacked(), pitch, parent, atDsp}));
}

// The request is taken by value, so the coroutine keeps its own copy while it waits. Three
// requests made in one frame start in three successive frames, because each holds busy_ until the
// frame after its own.
Coroutine SoundManager::EffectGate(PlayRequest request) {
    co_yield WaitForEndOfFrame();
    // A loop rather than a single test: several waiters can wake in the same frame, and the first
    // of them sets busy_ again before the others look.
    while (busy_)
        co_yield WaitForEndOfFrame();
    busy_ = true;
    // Standard exceptions are caught inside this call, so they cannot skip the release of busy_
    // below, which would block both gates for good.
    PlayEffectNow(request);
    co_yield nullptr;
    busy_ = false;
}

void SoundManager::PlayEffectNow(const PlayRequest& request) {
    try {
        std::shared_ptr<EffectObject> effect = GetEffectObject(request.id.value_or(0));
        if (!effect) return;
        effect->fileBacked = request.fileBacked;
        // Pitches below 4 replace the configured one; 4, the default, and anything above keep it.
        if (request.pitch < kKeepPitch) effect->SetPitch(request.pitch);
        if (request.atDsp)
            effect->PlayOnDsp(*request.atDsp);
        else
            effect->Play();
    } catch (const std::exception& e) {
        GameLog::Exception(e);
    }
}

std::shared_ptr<EffectObject> SoundManager::GetEffectObject(int soundId) {
    Ref<SoundBank> bank = BankOrError("an effect");
    if (bank.IsNull()) return nullptr;
    std::shared_ptr<const SoundEffectEntry> entry = bank->GetSound(soundId);
    if (!entry) return nullptr;
    // Works in three steps: finished effects are swept out of the list, an idle object of this
    // sound is looked for, and only failing that is a new one created. The sweep compacts in
    // place: with A playing, B finished and C playing, C moves to slot 1, keep ends at 2 and the
    // list is cut to two.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < effects_.size(); ++i) {
        std::shared_ptr<EffectObject>& e = effects_[i];
        bool finished = true;
        try {
            finished = !e->source() || !e->IsPlaying();
        } catch (const std::exception& ex) {
            GameLog::Exception(ex);
            // An effect whose state cannot be read counts as still running, so its source is not
            // destroyed or reused on a guess.
            finished = false;
        }
        if (!finished) {
            // The index test avoids moving a pointer onto itself when nothing before it has been
            // dropped.
            if (keep != i) effects_[keep] = std::move(e);
            ++keep;
            continue;
        }
        // Nothing else holds it (no fade routine, no caller): its source object waits for the next
        // play of the same sound instead of being rebuilt.
        if (e.use_count() == 1 && e->source() && idleEffects_.size() < kIdleEffectLimit)
            idleEffects_.push_back(std::move(e));
        else
            DestroySourceObject(*e);
        // Already empty if the object moved to the idle list; otherwise this gives up the list's
        // hold on it.
        e.reset();
    }
    effects_.resize(keep);
    std::shared_ptr<EffectObject> effect;
    // The sweep above has already run, so an effect of this sound that has just finished can be
    // picked up again in the same call. Entries that have lost their source are passed over.
    for (std::size_t i = 0; i < idleEffects_.size(); ++i) {
        if (idleEffects_[i]->soundId != soundId || !idleEffects_[i]->source()) continue;
        effect = std::move(idleEffects_[i]);
        // Erasing shifts the later entries, which is fine here because the loop ends right after.
        idleEffects_.erase(idleEffects_.begin() + static_cast<std::ptrdiff_t>(i));
        // The bank's settings are applied afresh, so a pitch or volume set for the earlier play
        // does not carry over.
        effect->Reuse(entry->Apply());
        break;
    }
    if (!effect)
        effect = EffectObject::Create(entry->Apply(), Ref<Behaviour>::FromThis(this), &transform(), soundId);
    effects_.push_back(effect);
    return effect;
}

bool SoundManager::IsEffectJustStarted(int soundId) const {
    return std::any_of(effects_.begin(), effects_.end(), [soundId](const auto& e) {
        return e->soundId == soundId && e->IsPlaying() && e->GetTime() < kJustStartedSeconds;
    });
}

void SoundManager::StopEffect(int soundId) {
    // Stopped effects stay in the list until GetEffectObject next sweeps it.
    for (const auto& e : Snapshot(effects_))
        if (e->soundId == soundId) e->Stop();
}

void SoundManager::PauseEffect(int soundId) {
    for (const auto& e : Snapshot(effects_))
        if (e->soundId == soundId) e->Pause();
}

void SoundManager::UnpauseEffect(int soundId) {
    for (const auto& e : Snapshot(effects_))
        if (e->soundId == soundId && e->IsPaused()) e->Unpause();
}

void SoundManager::PreloadSound(int soundId) {
    // Nothing is loaded ahead on either path; the lookup reports an id the bank lacks.
    if (Ref<SoundBank> bank = BankOrError("a preloaded effect"); !bank.IsNull()) bank->GetSound(soundId);
}

void SoundManager::PreloadSounds(std::span<const int> soundIds) {
    for (int id : soundIds)
        PreloadSound(id);
}

// --- music clips ---------------------------------------------------------------------------------

void SoundManager::PlayMusic(std::optional<int> musicId, float pitch) {
    if (!musicId) return;
    Ref<SoundBank> bank = BankOrError("a music clip");
    if (bank.IsNull()) return;
    std::shared_ptr<const MusicClipEntry> music = bank->GetMusic(*musicId);
    if (!music) return;
    // A music clip has no file-backed flag of its own; the sound-effect entry it names decides.
    std::shared_ptr<const SoundEffectEntry> effect = bank->GetSound(music->soundId);
    const bool fileBacked = effect && effect->IsFileBacked();
    if (AltPathPlatform() && fileBacked) {
        GameLog::Error("sound manager: music clip " + MusicClipId::Name(*musicId) +
                       " is file-backed; loading it");
        LoadMusic(*musicId);
    }
    // The request's id stays empty because the music id comes from a different id range and
    // travels beside it.
    StartCoroutine(MusicGate(PlayRequest{std::nullopt, fileBacked, pitch, nullptr}, *musicId));
}

// Shares busy_ with EffectGate, so effects and music clips take turns in one queue instead of each
// kind having its own.
Coroutine SoundManager::MusicGate(PlayRequest request, int musicId) {
    co_yield WaitForEndOfFrame();
    while (busy_)
        co_yield WaitForEndOfFrame();
    busy_ = true;
    StartCoroutine(PlayMusicNow(request, musicId));
    co_yield nullptr;
    busy_ = false;
}

Coroutine SoundManager::PlayMusicNow(PlayRequest request, int musicId) {
    std::shared_ptr<MusicClipObject> clip = GetMusicObject(musicId);
    if (!clip) co_return;
    if (request.pitch < kKeepPitch) clip->SetPitch(request.pitch);
    // Off the alternative path the flag is forced to false, so the cached clip is used even if the
    // entry is file-backed.
    clip->fileBacked = AltPathPlatform() ? request.fileBacked : false;
    if (!clip->fileBacked && clip->source()) {
        // A clip loaded from the data folder replaces the one that came with the source. If
        // nothing is cached, the source keeps what the bank gave it, so a load has to finish
        // before the play to have an effect.
        if (auto cached = clipCache_.find(musicId); cached != clipCache_.end())
            clip->source()->SetClip(cached->second);
    }
    clip->Play();
    co_yield nullptr;
}

std::shared_ptr<MusicClipObject> SoundManager::GetMusicObject(int musicId) {
    Ref<SoundBank> bank = BankOrError("a music clip");
    if (bank.IsNull()) return nullptr;
    std::shared_ptr<const MusicClipEntry> music = bank->GetMusic(musicId);
    if (!music) return nullptr;
    std::shared_ptr<const SoundEffectEntry> effect = bank->GetSound(music->soundId);
    std::vector<std::shared_ptr<MusicClipObject>> keep;
    // Clips that no longer play are destroyed at once; unlike effects, they have no idle list.
    for (const auto& m : musicClips_) {
        if (m->IsPlaying()) {
            keep.push_back(m);
        } else {
            DestroySourceObject(*m);
        }
    }
    musicClips_ = std::move(keep);
    Ref<AudioSource> configured = effect ? effect->Apply() : Ref<AudioSource>();
    // The music entry's volume overrides the effect entry's, and it must be set before the object
    // is created, because construction takes the source's volume as the base for all later
    // scaling.
    if (configured) configured->SetVolume(music->volume);
    auto clip = MusicClipObject::Create(configured, Ref<Behaviour>::FromThis(this), &transform(), musicId);
    musicClips_.push_back(clip);
    return clip;
}

void SoundManager::StopMusic(int musicId) {
    for (const auto& m : Snapshot(musicClips_))
        if (m->musicId == musicId) m->Stop();
}

bool SoundManager::IsMusicJustStarted(int musicId) const {
    return std::any_of(musicClips_.begin(), musicClips_.end(), [musicId](const auto& m) {
        return m->musicId == musicId && m->IsPlaying() && m->GetTime() < kJustStartedSeconds;
    });
}

void SoundManager::LoadMusic(int musicId) {
    if (AltPathPlatform()) {
        Ref<SoundBank> bank = BankOrError("a music clip");
        if (bank.IsNull()) return;
        std::shared_ptr<const MusicClipEntry> music = bank->GetMusic(musicId);
        if (!music) return;
        std::shared_ptr<const SoundEffectEntry> effect = bank->GetSound(music->soundId);
        // The back end plays a file-backed clip from its own file.
        if (effect && effect->IsFileBacked()) return;
    }
    StartCoroutine(LoadMusicRoutine(musicId));
}

bool SoundManager::IsMusicAvailable(int musicId) const {
    // Asks the bank directly instead of through BankOrError, so a mere query logs no error.
    // Without a bank only the cache decides.
    Ref<SoundBank> bank = World::HasCurrent() ? SoundBank::Instance() : Ref<SoundBank>();
    if (!bank.IsNull()) {
        if (std::shared_ptr<const MusicClipEntry> music = bank->GetMusic(musicId)) {
            std::shared_ptr<const SoundEffectEntry> effect = bank->GetSound(music->soundId);
            // File-backed clips count as available without a look at the file or the cache.
            if (effect && effect->IsFileBacked()) return true;
        }
    }
    return clipCache_.count(musicId) > 0;
}

std::string SoundManager::MusicClipFolderPath() {
    return Files::Combine(Application::persistentDataPath(), kMusicClipFolder);
}

std::string SoundManager::MusicClipFileName(int musicId, FileFormat format) {
    return MusicClipId::Name(musicId) + "." + std::string(FileFormats::Name(format));
}

Coroutine SoundManager::LoadMusicRoutine(int musicId) {
    // A clip that is already cached is not read again.
    if (clipCache_.count(musicId)) co_return;
    Ref<SoundBank> bank = BankOrError("a music clip");
    if (bank.IsNull()) co_return;
    std::shared_ptr<const MusicClipEntry> music = bank->GetMusic(musicId);
    if (!music) co_return;
    const std::string path =
        Files::Combine(MusicClipFolderPath(), MusicClipFileName(musicId, music->fileFormat));
    // The file is read as a request that completes on the next frame.
    co_yield nullptr;
    Strong<AudioClip> clip = ReadMusicClip(path, MusicClipId::Name(musicId));
    if (clip.IsNull()) co_return;
    // Checked again because two loads of the same clip can both pass the first test before either
    // finishes. The first result stays, so objects already using it share the cached clip.
    if (!clipCache_.count(musicId)) clipCache_[musicId] = clip;
}

Strong<AudioClip> SoundManager::ReadMusicClip(const std::string& path, const std::string& name) {
    // A missing file is only a warning, while an unreadable one is an error. Both return an empty
    // clip, which LoadMusicRoutine does not cache.
    if (!Files::Exists(path)) {
        GameLog::Warning("sound manager: no music clip file " + path + "; the clip is not loaded");
        return {};
    }
    WavReadResult result = Wav::ReadFile(path, name);
    if (!result.ok()) {
        GameLog::Error("sound manager: music clip file " + path + " cannot be read: " + result.error);
        return {};
    }
    // A warning from the reader does not reject the clip.
    if (!result.warning.empty())
        GameLog::Warning("sound manager: music clip file " + path + ": " + result.warning);
    return result.clip;
}

// --- volumes, muting, set-up keys ----------------------------------------------------------------

void SoundManager::ApplyCategoryVolume(int kind) {
    // The master kind makes both flags true, so it reaches tracks, effects and music clips alike.
    // A kind that matches neither leaves everything as it is.
    const bool tracks = kind == ProgressFacade::kMasterVolume || kind == ProgressFacade::kMusicVolume;
    const bool others = kind == ProgressFacade::kMasterVolume || kind == ProgressFacade::kSoundVolume;
    if (tracks) {
        const float music = AudioObject::MusicVolume();
        // Only playing objects are updated; those created later read the saved volumes when they
        // are built.
        for (const auto& t : Snapshot(tracks_))
            if (t->IsPlaying()) t->SetVolume(music);
    }
    if (others) {
        const float effects = AudioObject::EffectsVolume();
        for (const auto& e : Snapshot(effects_))
            if (e->IsPlaying()) e->SetVolume(effects);
        for (const auto& m : Snapshot(musicClips_))
            if (m->IsPlaying()) m->SetVolume(effects);
    }
}

void SoundManager::SetMuted(bool muted) {
    // The flag must change before MusicVolume is read: on unmuting, an old flag would still give 0
    // and the tracks would stay silent.
    AudioObject::SetMusicMuted(muted);
    const float music = muted ? 0.0f : AudioObject::MusicVolume();
    for (const auto& t : Snapshot(tracks_))
        if (t->IsPlaying()) t->SetVolume(music);
    // EffectsVolume does not look at the mute flag, so the 0 has to be chosen here.
    const float effects = muted ? 0.0f : AudioObject::EffectsVolume();
    for (const auto& e : Snapshot(effects_))
        if (e->IsPlaying()) e->SetVolume(effects);
    for (const auto& m : Snapshot(musicClips_))
        if (m->IsPlaying()) m->SetVolume(effects);
}

void SoundManager::OneTimeSetup(int, int key) {
    // Records each key once, however often it is set up; the first argument is ignored.
    std::vector<int>& keys = SetupKeys();
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

void SoundManager::Reset(int kind) {
    // Kind 1 has nothing to release and only loses its key.
    if (kind == 0) TrackObject::ReleaseAllSegments();
    if (kind == 2) clipCache_.clear();
    std::vector<int>& keys = SetupKeys();
    keys.erase(std::remove(keys.begin(), keys.end(), kind), keys.end());
}

void SoundManager::ResetAll() {
    Reset(0);
    Reset(1);
    Reset(2);
    // Also removes keys other than 0, 1 and 2, which the three calls above leave in place.
    SetupKeys().clear();
}

void SoundManager::HoldBusyFrame() {
    // Keeps both gates closed for a frame without playing anything, so waiting requests move back.
    StartCoroutine(BusyFrameRoutine());
}

Coroutine SoundManager::BusyFrameRoutine() {
    busy_ = true;
    co_yield nullptr;
    busy_ = false;
}

}  // namespace quorvel
