// ProgressFacade's rules: unlocking, run results, the daily streak and reset, challenge milestones,
// coins, owned characters, the music of a run and the cloud synchronisation request.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "model/board/score_tiers.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/clamped_add.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/rules/daily_reset.h"
#include "save/rules/play_scene_link.h"

namespace quorvel {

namespace {

constexpr int kDefaultLevelsPerWorld = 9;
constexpr int kPickupKindCoin = 1;
constexpr int kMusicCharacter = 22;
constexpr int kMusicRun = 23;
constexpr int kMusicLevel = 21;

// Levels per world; a configuration without one or with fewer than one level falls back to 9.
int LevelsPerWorld() {
    // Callers use this count minus one as the index of a world's last level, so a value below 1
    // would point at a negative level.
    Ref<GameConfig> config = GameConfig::Instance();
    if (config.IsNull()) return kDefaultLevelsPerWorld;
    if (config->levelsPerWorld < 1) {
        GameLog::Warning("progress: levels per world " + std::to_string(config->levelsPerWorld) +
                         " is not usable; counting 9");
        return kDefaultLevelsPerWorld;
    }
    return config->levelsPerWorld;
}

// Worlds that can open: the length of the configuration's world table.
int ConfiguredWorldCount() {
    // Zero without a configuration makes IsWorldUnlocked refuse every world that is not explicitly
    // marked as unlocked.
    Ref<GameConfig> config = GameConfig::Instance();
    return config.IsNull() ? 0 : static_cast<int>(config->worldTable.starsToOpen.size());
}

int BandHeight() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config.IsNull() ? BoardGeometry{}.bandHeight : config->boardGeometry.bandHeight;
}

// f(world, level) for every level of every catalogued world, in catalogue order.
template <class F>
void ForEachCataloguedLevel(F&& f) {
    // Without a catalogue f is never called, so the counts built on this walk come out as 0.
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    if (catalog.IsNull()) return;
    for (std::size_t w = 0; w < catalog->worlds.size(); ++w) {
        const int count = static_cast<int>(catalog->worlds[w].levels.size());
        for (int l = 0; l < count; ++l)
            f(static_cast<int>(w), l);
    }
}

// A better score replaces the best of its tier; tier 3 has no slot and changes nothing.
void UpdateTierBest(LevelProgressRecord& record, ScoreResult score) {
    const int tier = ScoreTiers::TierOf(score.tierValue, BandHeight());
    auto it = record.tierBests.find(tier);
    if (it != record.tierBests.end() && it->second.score < score.score) it->second = score;
}

// Progress is a share of the board; anything outside 0..1 (or not a number) would keep a world shut
// for good, since the next world opens at exactly 1.
float ClampProgress(float p) {
    // The NaN test has to come first: comparisons with NaN are false, so std::clamp would hand it
    // back unchanged.
    return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
}

}  // namespace

// --- Completion and unlocking ---------------------------------------------------------------------------

bool ProgressFacade::IsLevelCompleted(int world, int level) {
    return GetLevelRecord(world, level).progress >= 1.0f;
}

// A level opens when the one before it in the same world is completed; the first level of a world
// follows the world's own rule. Level 3 of world 2 needs level 2 of world 2, while level 0 of
// world 2 asks IsWorldUnlocked(2). The very first level is open whatever the configuration says.
bool ProgressFacade::IsLevelUnlocked(int world, int level) {
    if (AreAllLevelsUnlocked()) return true;
    if (world == 0 && level == 0) return true;
    if (level <= 0) return IsWorldUnlocked(world);
    return IsLevelCompleted(world, level - 1);
}

bool ProgressFacade::IsWorldUnlocked(int world) {
    // The explicit mark is tested before the range checks, so a marked world counts as open even
    // when the configuration has no entry for it.
    if (IsWorldUnlockedMarked(world)) return true;
    if (world < 0) return false;
    if (world >= ConfiguredWorldCount()) return false;
    if (world == 0) return true;
    // World 3 with 9 levels per world reads level 8 of world 2. The exact comparison with 1 works
    // because RecordLevelResult clamps progress to 0..1 before storing it. This reads
    // bestProgress, whereas IsLevelCompleted reads progress; RecordLevelResult raises both from
    // the same value, and a change to one must keep them in step.
    return GetLevelRecord(world - 1, LevelsPerWorld() - 1).bestProgress == 1.0f;
}

bool ProgressFacade::IsWorldUnlockedMarked(int world) {
    return Data().GetUnlockedWorlds().contains(world);
}

void ProgressFacade::UnlockWorld(int world) {
    Data().GetUnlockedWorlds().insert(world);
    Save();
}

std::int64_t ProgressFacade::FurthestUnlockedLevel() {
    LevelKey furthest(0, 0);
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    const int worlds = catalog.IsNull() ? 0 : static_cast<int>(catalog->worlds.size());
    const int levels = LevelsPerWorld();
    // The walk does not stop at the first locked level, so the last open one in world and level
    // order wins. If world 2 is marked while world 1 is unfinished, the answer lies in world 2.
    // The inner bound is the configured number of levels per world, not the length of the
    // catalogue's level list.
    for (int w = 0; w < worlds; ++w)
        for (int l = 0; l < levels; ++l)
            if (IsLevelUnlocked(w, l)) furthest = LevelKey(w, l);
    return furthest.Pack();
}

int ProgressFacade::CountCompletedLevels() {
    int completed = 0;
    ForEachCataloguedLevel([&](int w, int l) { completed += IsLevelCompleted(w, l) ? 1 : 0; });
    return completed;
}

int ProgressFacade::TotalLevelPlays() {
    Ref<ProgressFacade> progress = Instance();
    if (progress.IsNull()) {
        GameLog::Warning("progress: no progress facade; no level plays counted");
        return 0;
    }
    std::int32_t plays = 0;
    ForEachCataloguedLevel(
        [&](int w, int l) { plays = ClampedAdd(plays, progress->GetLevelRecord(w, l).playCount); });
    return plays;
}

// --- Level runs -----------------------------------------------------------------------------------------

void ProgressFacade::IncrementLevelPlays(int world, int level) {
    // Negative indices name no level of a world, so such a play leaves no record. The count is
    // changed in memory only and reaches storage with a later Save.
    if (world < 0 || level < 0) return;
    LevelProgressRecord& record = GetLevelRecord(world, level);
    record.playCount = ClampedAdd(record.playCount, 1);
}

// Inserting a position twice has no effect, but the coin is added on each call, so a caller has to
// ask IsLevelPickupCollected first. Nothing is saved here; RecordLevelResult saves when the play
// ends.
void ProgressFacade::CollectLevelPickup(int world, int level, GridPoint position) {
    if (world < 0 || level < 0) return;
    GetLevelRecord(world, level).collectedPickups.insert(position);
    PlayerStatsRecord& stats = Stats();
    stats.coins = ClampedAdd(stats.coins, 1);
}

bool ProgressFacade::IsLevelPickupCollected(int world, int level, GridPoint position) {
    return GetLevelRecord(world, level).collectedPickups.contains(position);
}

void ProgressFacade::RecordLevelScore(int world, int level, ScoreResult score) {
    LevelProgressRecord& record = GetLevelRecord(world, level);
    // The last score is replaced even by a worse one; only the tier best keeps the higher value.
    record.lastScore = score;
    UpdateTierBest(record, score);
    Save();
}

void ProgressFacade::RecordLevelResult(int world, int level, const RunStats& stats, bool won) {
    if (world < 0 || level < 0) return;
    LevelProgressRecord& record = GetLevelRecord(world, level);
    // Both progress values only ever rise here, so a poor replay cannot lock a level or world that
    // was opened before. The completed mark likewise stays set once a run was won, but
    // IsLevelCompleted looks at progress and not at this mark.
    const float p = ClampProgress(stats.progress);
    if (p > record.progress) record.progress = p;
    if (p > record.bestProgress) record.bestProgress = p;
    if (!record.completed) record.completed = won;

    // Every coin pickup of the board, less those ever collected on this level.
    if (std::shared_ptr<const BoardGrid> board = PlaySceneLink::CurrentBoard()) {
        // Pickups from earlier plays count too, since the set belongs to the level and not to the
        // run. A board with 3 coins of which 2 are in the set leaves 1, so the mark is false; a
        // board without coins leaves 0 and is marked true.
        int remaining = 0;
        for (const auto& cell : board->ListCellsOfType(0, board->Height(), kPickupKindCoin))
            if (!record.collectedPickups.contains(cell->position)) ++remaining;
        record.allPickups = remaining <= 0;
    } else {
        GameLog::Warning("progress: no board of a running play; the all-pickups mark of world " +
                         std::to_string(world) + " level " + std::to_string(level) + " is kept");
    }

    // Pickups of a lost run do not count towards the best, however many there were.
    if (won && stats.collectedCount > record.bestPickups) record.bestPickups = stats.collectedCount;
    Save();
}

// --- Daily runs -----------------------------------------------------------------------------------------

void ProgressFacade::IncrementDailyPlays() {
    LevelProgressRecord& run = GetDailyLevelRecord();
    run.playCount = ClampedAdd(run.playCount, 1);
    // The two counters live for different times: ResetDailyChallenge replaces the run record but
    // leaves the play count of the daily record alone.
    DailyChallengeRecord& daily = Daily();
    daily.playCount = ClampedAdd(daily.playCount, 1);
}

void ProgressFacade::CollectDailyPickup(GridPoint position) {
    GetDailyLevelRecord().collectedPickups.insert(position);
    PlayerStatsRecord& stats = Stats();
    stats.coins = ClampedAdd(stats.coins, 1);
}

bool ProgressFacade::IsDailyPickupCollected(GridPoint position) {
    return GetDailyLevelRecord().collectedPickups.contains(position);
}

void ProgressFacade::RecordDailyResult(int key, ScoreResult score, int percent) {
    // A score that does not beat the last one ends the method before anything changes: the total,
    // the percentage and the saved data stay as they were.
    if (GetDailyLevelRecord().lastScore.score >= score.score) return;
    // The total grows by the size of the change in percentage, not by the percentage itself. After
    // 40, a result of 65 adds 25; the stored percentage must therefore be replaced only after this
    // line. The subtraction is done in 64 bits so that extreme values cannot overflow.
    const std::int64_t delta = std::llabs(static_cast<std::int64_t>(percent) - Daily().lastPercent);
    ScoreTotalEntry& total = Data().GetScoreTotal(key);
    total.total = ClampedAdd(total.total, delta);
    const int newTotal = total.total;
    Daily().lastPercent = percent;
    LevelProgressRecord& run = GetDailyLevelRecord();
    run.lastScore = score;
    UpdateTierBest(run, score);
    GameLog::Info("daily: result adds " + std::to_string(delta) + " to total " + std::to_string(key) +
                  ", now " + std::to_string(newTotal));
    Save();
}

void ProgressFacade::RecordDailyCompletion(const RunStats&, bool won) {
    // The streak counts the first won run of each new day.
    if (won && DailyReset::DaysSinceReset(Daily().lastCompletionTime) >= 1) {
        // Stamping the win makes a second win on the same day see 0 days, so the streak rises at
        // most once a day. Missed days are not looked for here; ResetDailyChallenge clears the
        // streak for them.
        DailyChallengeRecord& daily = Daily();
        daily.lastCompletionTime = DailyReset::NowStamp();
        daily.streakDays = ClampedAdd(daily.streakDays, 1);
    }
    Save();
}

// Clears the day's run, percentage and marker, then judges the streak by the last won day. With a
// last win on the 5th, a reset on the 6th sees 1 day and keeps the streak; on the 7th it sees 2
// and sets it to 0. It does not save: CheckDayChange does so after raising the new-day flag.
void ProgressFacade::ResetDailyChallenge() {
    DailyChallengeRecord& daily = Daily();
    daily.runRecord = LevelProgressRecord(false, 0, 0);
    daily.lastPercent = 0;
    daily.dailyMarker = 0;
    // A missed day breaks the streak.
    if (DailyReset::DaysSinceReset(daily.lastCompletionTime) >= 2) daily.streakDays = 0;
}

// --- Challenge runs -------------------------------------------------------------------------------------

void ProgressFacade::IncrementMilestoneCount(int key) {
    MilestoneEntry& entry = GetMilestone(key);
    entry.count = ClampedAdd(entry.count, 1);
}

void ProgressFacade::MarkMilestoneReached(int key, const RunStats&, bool won) {
    MilestoneEntry& entry = GetMilestone(key);
    // Once reached, a milestone stays reached; a later lost run cannot take it back.
    if (!entry.reached) entry.reached = won;
    Save();
}

// Finds the lowest unreached key in the range, both ends included. For 3 to 5 with 3 and 4 reached
// the answer is 5; with all three reached it is 6, one past the range. A reversed range gives its
// first key back untested.
int ProgressFacade::FirstUnreachedMilestone(int first, int last) {
    if (first > last) return first;
    // 64-bit walk: a range that ends at the top of the int range must not overflow.
    for (std::int64_t k = first; k <= last; ++k)
        if (!GetMilestone(static_cast<int>(k)).reached) return static_cast<int>(k);
    return ClampedAdd(last, 1);
}

// --- Coins ----------------------------------------------------------------------------------------------

void ProgressFacade::AddCoins(int n) {
    PlayerStatsRecord& stats = Stats();
    stats.coins = ClampedAdd(stats.coins, n);
    Save();
}

void ProgressFacade::SpendCoins(int n) {
    PlayerStatsRecord& stats = Stats();
    // Widening before the negation matters because the lowest int has no positive counterpart in
    // 32 bits. Unlike AddCoins, this method raises CoinsChanged, and does so after the save.
    stats.coins = ClampedAdd(stats.coins, -static_cast<std::int64_t>(n));
    Save();
    CoinsChanged.Raise();
}

// --- Owned characters -----------------------------------------------------------------------------------

bool ProgressFacade::OwnsCharacter(int id) {
    // Character 0 is owned without an entry. AddOwnedCharacter(0) therefore does nothing, and
    // GetOwnedCharacterIds lists stored entries only, so its callers must not expect 0 in the
    // result.
    if (id == 0) return true;
    for (const OwnedCharacterEntry& entry : Data().GetOwnedCharacters())
        if (entry.id == id) return true;
    return false;
}

void ProgressFacade::AddOwnedCharacter(int id) {
    if (OwnsCharacter(id)) return;
    Data().GetOwnedCharacters().emplace_back(id);
    // Listeners already find the new entry in the list, but they run before the save.
    CharacterAdded.Raise();
    Save();
}

std::vector<int> ProgressFacade::GetOwnedCharacterIds() {
    std::vector<int> ids;
    for (const OwnedCharacterEntry& entry : Data().GetOwnedCharacters())
        ids.push_back(entry.id);
    return ids;
}

// --- Music of a run -------------------------------------------------------------------------------------

int ProgressFacade::CurrentMusicId() {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    // A selected character with music of its own takes precedence over the play mode, so the run
    // and level music are considered only for characters without it.
    if (!catalog.IsNull() && catalog->GetCharacter(GetSelectedCharacter()).music) return kMusicCharacter;
    if (PlaySceneLink::IsRunMode()) return kMusicRun;
    return kMusicLevel;
}

// --- Cloud synchronisation ------------------------------------------------------------------------------

void ProgressFacade::SyncWithCloud(std::function<void(bool)> completion) {
    // The flag is set before the request because OnCloudSyncDone is what clears it. Without a save
    // manager that method is called at once with false, so the completion still gets its answer.
    cloudSyncBusy_ = true;
    if (saveManager_.IsNull()) {
        GameLog::Error("progress: no save manager to synchronise with the cloud");
        OnCloudSyncDone(false, completion);
        return;
    }
    saveManager_->FetchCloudRecord(
        // Strong: a late answer still clears the busy flag and reaches the completion.
        [self = Strong<ProgressFacade>(Ref<ProgressFacade>::FromThis(this)),
         completion = std::move(completion)](bool success) { self->OnCloudSyncDone(success, completion); });
}

void ProgressFacade::OnCloudSyncDone(bool success, const std::function<void(bool)>& completion) {
    // The busy flag clears after the completion, also when the completion throws.
    struct ClearBusy {
        bool& busy;
        ~ClearBusy() { busy = false; }
    } clearBusy{cloudSyncBusy_};
    if (success) {
        // An adopted cloud record may carry an older day.
        if (DailyReset::timerFound) DailyReset::CheckDayChange();
        // The stamp must follow the day check, which measures from the stored time; written first,
        // it would make the distance 0 and hide the new day. It is renewed even when no timer was
        // found and the check was left out.
        SetDailyResetTime(DailyReset::NowStamp());
    }
    if (completion) completion(success);
}

}  // namespace quorvel
