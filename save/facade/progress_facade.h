// ProgressFacade: the one way the game reads and changes saved progress. It keeps nothing of its
// own: every call works on the process's live record through the bound save manager.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/event.h"
#include "model/board/grid_point.h"
#include "save/record/game_data.h"
#include "save/rules/run_stats.h"

namespace quorvel {

class SaveManager;

// Lasting changes save at once; per-run counters and pickups wait for the next saving operation.
// References handed out (level records, the found-sound list) point into the live record and stay
// valid until progress is reset.
class ProgressFacade : public Behaviour {
  public:
    // The argument of VolumeChanged.
    static constexpr int kMusicVolume = 0;
    static constexpr int kSoundVolume = 1;
    static constexpr int kMasterVolume = 3;

    // Raised after the new volume is stored and before it is saved; listeners read it back.
    Event<int> VolumeChanged;
    // Raised by SpendCoins after saving.
    static inline Event<> CoinsChanged;
    // Raised when a character joins the owned ones, before the save: the achievements reporter
    // (services) reports the character-count achievements on it.
    static inline Event<> CharacterAdded;

    ProgressFacade();

    // --- Facade and binding -------------------------------------------------------------------------

    // The first facade found stays the facade of the process, also after its scene is gone.
    static Ref<ProgressFacade> Instance();
    static void SetInstance(Ref<ProgressFacade> facade);

    void SetSaveManager(Ref<SaveManager> manager);
    Ref<SaveManager> saveManager() const;

    void Save();
    // The default record on both files; the next read loads it.
    void ResetProgress();
    bool IsCloudSyncBusy() const { return cloudSyncBusy_; }

    // --- Settings -------------------------------------------------------------------------------------

    float GetMasterVolume();
    void SetMasterVolume(float volume);
    float GetMusicVolume();
    void SetMusicVolume(float volume);
    float GetSoundVolume();
    void SetSoundVolume(float volume);
    bool GetSettingsToggle();
    void SetSettingsToggle(bool value);
    // Cloud sync: 0 not chosen, 1 off, 2 on.
    int GetOptionMode();
    void SetOptionMode(int mode);
    void SetLanguage(const std::string& code);
    // The fallback while the player has chosen none.
    std::string GetLanguage(const std::string& fallback);

    // --- Player statistics ----------------------------------------------------------------------------

    int GetCoins();
    bool IsOnboardingDone();
    void MarkOnboardingDone();
    int GetSelectedCharacter();
    void SetSelectedCharacter(int id);
    // Packed: world in the low half, level in the high half.
    std::int64_t GetLastLevel();
    void SetLastLevel(int world, int level);
    void SetLastLevelPacked(std::int64_t key);
    bool GetOptionFlag();
    void SetOptionFlag(bool value);
    bool HasNoAdsPurchase();
    void SetNoAdsPurchase(bool value);
    bool HasBundlePurchase();
    void SetBundlePurchase(bool value);
    bool HasNoAdsBundle();
    void SetNoAdsBundle(bool value);
    bool GetSpareFlag();
    void SetSpareFlag(bool value);
    // The spare flag is the free-continue flag: while set, continues cost no coins.
    bool HasFreeContinues() { return GetSpareFlag(); }
    bool AreAllLevelsUnlocked();
    void UnlockAllLevels();
    bool GetNewDayFlag();
    // Does not save: the daily reset saves right after.
    void SetNewDayFlag(bool value);
    int GetRewardCountdown();
    void SetRewardCountdown(int value);
    // The reward countdown holds the coins of the last rewarded video (5 at first).
    int GetAdRewardAmount() { return GetRewardCountdown(); }
    void SetAdRewardAmount(int amount) { SetRewardCountdown(amount); }
    int GetGamesPlayed();
    void IncrementGamesPlayed();
    int GetStatCounterA();
    void AddStatCounterA(int n);
    int GetStatCounterB();
    void IncrementStatCounterB();
    int GetStatCounterC();
    void AddStatCounterC(int n);
    int GetStatCounterD();
    void AddStatCounterD(int n);
    // The daily total the run mode reports to its leaderboard.
    int GetDailyTotal();
    // Adds to it, saves, and returns the new total.
    int AddDailyTotal(int n);

    // --- Other members --------------------------------------------------------------------------------

    // None until the effects-preset setting has stored one.
    std::shared_ptr<EffectsPreset> GetEffectsPreset();
    // Stores the object itself.
    void SetEffectsPreset(std::shared_ptr<EffectsPreset> preset);
    void SetMusicChoice(int id);
    // The music item chosen in the item shop.
    int GetMusicChoice();
    // The stored list itself; callers add to it.
    std::vector<std::int32_t>& GetFoundSoundIds();
    void SetFoundSoundIds(std::vector<std::int32_t> ids);
    std::vector<int> GetShopItemIds();
    bool HasShopItem(int id);
    // Neither tests for an entry that is already there.
    void AddShopItem(int id);
    void AddShopItemUnchecked(int id);

    // --- Keyed and daily reads (each creates what it looks up) -------------------------------------

    LevelProgressRecord& GetLevelRecord(int world, int level);
    float GetLevelBestProgress(int world, int level);
    LevelProgressRecord& GetDailyLevelRecord();
    int GetDailyBestTotal();
    int GetDailyMarker();
    void SetDailyMarker(int marker);
    int GetDailyStreak();
    // Binary date-time form of a local time.
    std::int64_t GetDailyResetTime();
    void SetDailyResetTime(std::int64_t stamp);
    int GetScoreTotal(int key);
    MilestoneEntry& GetMilestone(int key);

    // --- Rules (save/rules/progress_rules.cpp) ------------------------------------------------------

    bool IsLevelCompleted(int world, int level);
    bool IsLevelUnlocked(int world, int level);
    bool IsWorldUnlocked(int world);
    bool IsWorldUnlockedMarked(int world);
    void UnlockWorld(int world);
    std::int64_t FurthestUnlockedLevel();
    int CountCompletedLevels();
    static int TotalLevelPlays();

    void IncrementLevelPlays(int world, int level);
    void CollectLevelPickup(int world, int level, GridPoint position);
    bool IsLevelPickupCollected(int world, int level, GridPoint position);
    void RecordLevelScore(int world, int level, ScoreResult score);
    void RecordLevelResult(int world, int level, const RunStats& stats, bool won);

    void IncrementDailyPlays();
    void CollectDailyPickup(GridPoint position);
    bool IsDailyPickupCollected(GridPoint position);
    void RecordDailyResult(int key, ScoreResult score, int percent);
    void RecordDailyCompletion(const RunStats& stats, bool won);
    void ResetDailyChallenge();

    void IncrementMilestoneCount(int key);
    void MarkMilestoneReached(int key, const RunStats& stats, bool won);
    int FirstUnreachedMilestone(int first, int last);

    void AddCoins(int n);
    // No balance test: callers compare the price with GetCoins first.
    void SpendCoins(int n);

    bool OwnsCharacter(int id);
    void AddOwnedCharacter(int id);
    std::vector<int> GetOwnedCharacterIds();

    int CurrentMusicId();

    // Fetches the cloud copy and merges it; on success also runs the day check and stamps the reset
    // time. The completion receives the outcome; the busy flag clears after it has run.
    void SyncWithCloud(std::function<void(bool)> completion);
    void OnCloudSyncDone(bool success, const std::function<void(bool)>& completion);

  private:
    // The live record, through the bound save manager (or, unbound, the process's store).
    GameData& Data();
    SettingsRecord& Settings() { return Data().GetSettings(); }
    PlayerStatsRecord& Stats() { return Data().GetPlayerStats(); }
    DailyChallengeRecord& Daily() { return Data().GetDailyChallenge(); }
    void ReportUnbound();

    // Strong: the process facade keeps saving through its manager after that scene is unloaded.
    Strong<SaveManager> saveManager_;
    bool cloudSyncBusy_ = false;
    bool unboundReported_ = false;
};

}  // namespace quorvel
