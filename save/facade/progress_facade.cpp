// ProgressFacade: the process facade, the binding to a save manager and the plain accessors.
#include "save/facade/progress_facade.h"

#include <mutex>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "model/log/game_log.h"
#include "save/facade/clamped_add.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"

namespace quorvel {

namespace {

// Strong: the first facade found stays the facade of the process, so it keeps serving (and saving)
// after its scene is unloaded. Let go at engine shutdown.
Strong<ProgressFacade>& Cached() {
    // Handed out by reference, so Instance, SetInstance and the shutdown hook all work on this one
    // slot.
    static Strong<ProgressFacade> cached;
    return cached;
}

// The process facade outlives its scene in the engine's sense too: taken out of the scene's unload,
// so a reference to it still reads as present in the scenes after (a destroyed one reads as absent).
void KeepForTheProcess(ProgressFacade* facade) {
    if (!facade) return;
    GameObject& object = facade->gameObject();
    // Detached before it is kept, so the facade's object does not hang under a parent that the
    // scene's unload may take away.
    if (object.transform().parent()) object.transform().SetParent(nullptr, true);
    DontDestroyOnLoad(object);
}

}  // namespace

ProgressFacade::ProgressFacade() {
    // A new engine is a new process for the facade: a facade of the old world is never handed out.
    static std::once_flag hookOnce;
    // The flag is shared by all facades, so the first one constructed registers the hook and later
    // ones skip it. The hook captures nothing and clears the shared slot, so it does not depend on
    // that first facade still existing.
    std::call_once(hookOnce, [] { Engine::AddShutdownHook([] { Cached().Reset(); }); });
}

// --- Facade and binding -------------------------------------------------------------------------------

Ref<ProgressFacade> ProgressFacade::Instance() {
    Strong<ProgressFacade>& cached = Cached();
    // A plain reference test: the facade found first stays, even once its scene is unloaded.
    if (cached.IsNull() && World::HasCurrent()) {
        // The scene is searched on each call until a facade turns up; after that the cached one
        // answers. With no world, or no facade in it, the caller gets an empty reference and has
        // to test for it.
        Ref<ProgressFacade> found = FindObjectOfType<ProgressFacade>();
        if (found) {
            cached = found;
            KeepForTheProcess(found.get());
        }
    }
    return cached;
}

void ProgressFacade::SetInstance(Ref<ProgressFacade> facade) {
    // Has to come before the move below, which may leave the parameter empty. Passing an empty
    // reference clears the slot, and the next Instance call searches the scene again.
    if (facade) KeepForTheProcess(facade.get());
    Cached() = std::move(facade);
}

void ProgressFacade::SetSaveManager(Ref<SaveManager> manager) {
    saveManager_ = manager;
}

Ref<SaveManager> ProgressFacade::saveManager() const {
    return saveManager_;
}

void ProgressFacade::ReportUnbound() {
    // Data and Save both come through here, and nearly every accessor uses them, so without this
    // latch an unbound facade would log on each read. The flag is not cleared when a manager is
    // bound later.
    if (unboundReported_) return;
    unboundReported_ = true;
    GameLog::Error("progress: the facade has no save manager; using the process's save store");
}

GameData& ProgressFacade::Data() {
    // Looked up afresh on each call, so binding another manager takes effect with the next read or
    // change.
    if (!saveManager_.IsNull()) return saveManager_->GetData();
    ReportUnbound();
    return SaveStore::Process().GetData();
}

void ProgressFacade::Save() {
    if (!saveManager_.IsNull()) {
        saveManager_->Save();
        return;
    }
    ReportUnbound();
    SaveStore& store = SaveStore::Process();
    // Data has no such test, so an unbound facade can still change the store's record in memory.
    // That change is kept there, but it reaches no file from here.
    if (!store.configured()) {
        GameLog::Error("progress: no save manager has set up the save files; the change is not saved");
        return;
    }
    store.Save();
}

// Goes around Data and Save, which work on the live record that is being given up. Fetch any level
// record or found-sound list again afterwards.
void ProgressFacade::ResetProgress() {
    if (!saveManager_.IsNull()) {
        saveManager_->WriteDefaultFile();
        return;
    }
    ReportUnbound();
    SaveStore& store = SaveStore::Process();
    if (!store.configured()) {
        GameLog::Error("progress: no save manager has set up the save files; nothing is reset");
        return;
    }
    store.ResetToDefault();
}

// --- Settings -------------------------------------------------------------------------------------------

float ProgressFacade::GetMasterVolume() {
    return Settings().masterVolume;
}
void ProgressFacade::SetMasterVolume(float volume) {
    // Stored as given, without a clamp. It must be stored before the event, which carries only
    // which volume changed, not its value.
    Settings().masterVolume = volume;
    VolumeChanged.Raise(kMasterVolume);
    Save();
}

float ProgressFacade::GetMusicVolume() {
    return Settings().musicVolume;
}
void ProgressFacade::SetMusicVolume(float volume) {
    Settings().musicVolume = volume;
    VolumeChanged.Raise(kMusicVolume);
    Save();
}

float ProgressFacade::GetSoundVolume() {
    return Settings().soundVolume;
}
void ProgressFacade::SetSoundVolume(float volume) {
    Settings().soundVolume = volume;
    VolumeChanged.Raise(kSoundVolume);
    Save();
}

bool ProgressFacade::GetSettingsToggle() {
    return Settings().hudFeedback;
}
void ProgressFacade::SetSettingsToggle(bool value) {
    Settings().hudFeedback = value;
    Save();
}

int ProgressFacade::GetOptionMode() {
    return Settings().cloudSyncMode;
}
void ProgressFacade::SetOptionMode(int mode) {
    // The mode is not checked against the known values, so callers must pass a valid one.
    Settings().cloudSyncMode = mode;
    Save();
}

void ProgressFacade::SetLanguage(const std::string& code) {
    Settings().languageCode = code;
    Save();
}

std::string ProgressFacade::GetLanguage(const std::string& fallback) {
    // An empty code means that no language is chosen: with nothing stored, GetLanguage("en") gives
    // "en". Storing an empty code therefore brings the fallback back.
    const std::string& code = Settings().languageCode;
    return code.empty() ? fallback : code;
}

// --- Player statistics ----------------------------------------------------------------------------------

int ProgressFacade::GetCoins() {
    return Stats().coins;
}

bool ProgressFacade::IsOnboardingDone() {
    return Stats().onboardingDone;
}
void ProgressFacade::MarkOnboardingDone() {
    Stats().onboardingDone = true;
    Save();
}

int ProgressFacade::GetSelectedCharacter() {
    return Stats().selectedCharacter;
}
void ProgressFacade::SetSelectedCharacter(int id) {
    Stats().selectedCharacter = id;
    Save();
}

std::int64_t ProgressFacade::GetLastLevel() {
    return Stats().lastLevel.Pack();
}
void ProgressFacade::SetLastLevel(int world, int level) {
    Stats().lastLevel = LevelKey(world, level);
    Save();
}
void ProgressFacade::SetLastLevelPacked(std::int64_t key) {
    // Expects a key packed the way GetLastLevel returns it; both setters write the same field.
    Stats().lastLevel = LevelKey(key);
    Save();
}

bool ProgressFacade::GetOptionFlag() {
    return Stats().ratingLinkOpened;
}
void ProgressFacade::SetOptionFlag(bool value) {
    Stats().ratingLinkOpened = value;
    Save();
}

bool ProgressFacade::HasNoAdsPurchase() {
    return Stats().noAdsA;
}
void ProgressFacade::SetNoAdsPurchase(bool value) {
    // Kept apart from the flag behind SetNoAdsBundle: setting or clearing one leaves the other as
    // it was.
    Stats().noAdsA = value;
    Save();
}

bool ProgressFacade::HasBundlePurchase() {
    return Stats().bundleOwned;
}
void ProgressFacade::SetBundlePurchase(bool value) {
    Stats().bundleOwned = value;
    Save();
}

bool ProgressFacade::HasNoAdsBundle() {
    return Stats().noAdsB;
}
void ProgressFacade::SetNoAdsBundle(bool value) {
    Stats().noAdsB = value;
    Save();
}

bool ProgressFacade::GetSpareFlag() {
    return Stats().spareFlag;
}
void ProgressFacade::SetSpareFlag(bool value) {
    Stats().spareFlag = value;
    Save();
}

bool ProgressFacade::AreAllLevelsUnlocked() {
    return Stats().allLevelsUnlocked;
}
void ProgressFacade::UnlockAllLevels() {
    // No setter of this facade clears the flag again.
    Stats().allLevelsUnlocked = true;
    Save();
}

bool ProgressFacade::GetNewDayFlag() {
    return Stats().newDay;
}
void ProgressFacade::SetNewDayFlag(bool value) {
    Stats().newDay = value;
}

int ProgressFacade::GetRewardCountdown() {
    return Stats().rewardCountdown;
}
void ProgressFacade::SetRewardCountdown(int value) {
    Stats().rewardCountdown = value;
    Save();
}

int ProgressFacade::GetGamesPlayed() {
    return Stats().gamesPlayed;
}
void ProgressFacade::IncrementGamesPlayed() {
    PlayerStatsRecord& stats = Stats();
    // Stops at the top of the range: a count of 2147483647 stays there instead of turning
    // negative.
    stats.gamesPlayed = ClampedAdd(stats.gamesPlayed, 1);
    Save();
}

int ProgressFacade::GetStatCounterA() {
    return Stats().achievementCounterA;
}
void ProgressFacade::AddStatCounterA(int n) {
    PlayerStatsRecord& stats = Stats();
    // A negative amount is accepted and the floor is the int minimum, not zero: 5 plus -8 stores
    // -3.
    stats.achievementCounterA = ClampedAdd(stats.achievementCounterA, n);
    Save();
}

int ProgressFacade::GetStatCounterB() {
    return Stats().achievementCounterB;
}
void ProgressFacade::IncrementStatCounterB() {
    PlayerStatsRecord& stats = Stats();
    stats.achievementCounterB = ClampedAdd(stats.achievementCounterB, 1);
    Save();
}

int ProgressFacade::GetStatCounterC() {
    return Stats().achievementCounterC;
}
void ProgressFacade::AddStatCounterC(int n) {
    PlayerStatsRecord& stats = Stats();
    stats.achievementCounterC = ClampedAdd(stats.achievementCounterC, n);
    Save();
}

int ProgressFacade::GetStatCounterD() {
    return Stats().achievementCounterD;
}
void ProgressFacade::AddStatCounterD(int n) {
    PlayerStatsRecord& stats = Stats();
    stats.achievementCounterD = ClampedAdd(stats.achievementCounterD, n);
    Save();
}

// The daily total lives in the field the older save import once filled.
int ProgressFacade::GetDailyTotal() {
    return Stats().legacyValue;
}
int ProgressFacade::AddDailyTotal(int n) {
    PlayerStatsRecord& stats = Stats();
    stats.legacyValue = ClampedAdd(stats.legacyValue, n);
    // Taken after the clamp, so the caller gets what was stored: 2147483640 plus 10 returns
    // 2147483647. Copying it before the save keeps the result independent of what saving does to
    // the record.
    int total = stats.legacyValue;
    Save();
    return total;
}

// --- Other members --------------------------------------------------------------------------------------

std::shared_ptr<EffectsPreset> ProgressFacade::GetEffectsPreset() {
    // Shares the stored object, so a change made through this pointer alters the live record
    // without saving it.
    return Data().effectsPreset;
}
void ProgressFacade::SetEffectsPreset(std::shared_ptr<EffectsPreset> preset) {
    // The record and the caller then own the same object. An empty pointer is accepted and means
    // that no preset is stored, which makes EffectsPresetSetting fall back to its default.
    Data().effectsPreset = std::move(preset);
    Save();
}

void ProgressFacade::SetMusicChoice(int id) {
    Data().GetMusicChoice().musicId = id;
    Save();
}
int ProgressFacade::GetMusicChoice() { return Data().GetMusicChoice().musicId; }

std::vector<std::int32_t>& ProgressFacade::GetFoundSoundIds() {
    // Adding to this list does not save; the caller needs a Save or a later saving call to keep
    // the additions.
    return Data().GetSoundFileSet().foundSoundIds;
}
void ProgressFacade::SetFoundSoundIds(std::vector<std::int32_t> ids) {
    // Replaces the contents of the same vector, so a reference from GetFoundSoundIds still names
    // the list, but iterators and element references taken earlier must not be used.
    Data().GetSoundFileSet().foundSoundIds = std::move(ids);
    Save();
}

std::vector<int> ProgressFacade::GetShopItemIds() {
    std::vector<int> ids;
    // Stored order and repeated entries are kept in the result.
    for (const ShopItemEntry& entry : Data().GetShopItems())
        ids.push_back(entry.id);
    return ids;
}

bool ProgressFacade::HasShopItem(int id) {
    for (const ShopItemEntry& entry : Data().GetShopItems())
        if (entry.id == id) return true;
    return false;
}

void ProgressFacade::AddShopItem(int id) {
    // Ask HasShopItem first where repeats matter: adding 7 twice makes GetShopItemIds return 7
    // twice.
    Data().GetShopItems().emplace_back(id);
    Save();
}

void ProgressFacade::AddShopItemUnchecked(int id) {
    Data().GetShopItems().emplace_back(id);
    Save();
}

// --- Keyed and daily reads ------------------------------------------------------------------------------

LevelProgressRecord& ProgressFacade::GetLevelRecord(int world, int level) {
    return Data().GetLevelRecord(world, level);
}
float ProgressFacade::GetLevelBestProgress(int world, int level) {
    // Reading goes through the creating lookup, so asking about a level without a record adds a
    // default one to the live data. Nothing is saved here.
    return GetLevelRecord(world, level).bestProgress;
}
LevelProgressRecord& ProgressFacade::GetDailyLevelRecord() {
    return Daily().runRecord;
}
int ProgressFacade::GetDailyBestTotal() {
    // Returns the stored lastPercent field; no total is worked out here.
    return Daily().lastPercent;
}

int ProgressFacade::GetDailyMarker() {
    return Daily().dailyMarker;
}
void ProgressFacade::SetDailyMarker(int marker) {
    Daily().dailyMarker = marker;
    Save();
}

int ProgressFacade::GetDailyStreak() {
    return Daily().streakDays;
}

std::int64_t ProgressFacade::GetDailyResetTime() {
    return Daily().resetTime;
}
void ProgressFacade::SetDailyResetTime(std::int64_t stamp) {
    Daily().resetTime = stamp;
    Save();
}

int ProgressFacade::GetScoreTotal(int key) {
    return Data().GetScoreTotal(key).total;
}
MilestoneEntry& ProgressFacade::GetMilestone(int key) {
    // The entry is handed out by reference, so a caller that changes it must see to the saving
    // itself.
    return Data().GetMilestone(key);
}

}  // namespace quorvel
