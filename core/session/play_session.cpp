// PlaySession: statistics, checkpoints, progress along the band, and the results of a finished play.
// The board and ball of the scene are reached through play_scene_access.cpp.
#include "core/session/play_session.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "core/director/game_director.h"
#include "core/session/session_services.h"
#include "engine/math/mathf.h"
#include "model/analytics/analytics_events.h"
#include "model/board/board_grid.h"
#include "model/board/score_tiers.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

namespace {

// Analytics event and parameter names of the session.
constexpr const char* kRunWonEvent = "run_result_won";
constexpr const char* kRunLostEvent = "run_result_lost";
constexpr const char* kChallengeWonEvent = "challenge_result_won";
constexpr const char* kChallengeLostEvent = "challenge_result_lost";
constexpr const char* kPlaysParam = "plays";
constexpr const char* kPercentParam = "percent";
constexpr const char* kPickupsParam = "pickups";
constexpr const char* kTypeParam = "type";

// The pickup kinds that OnPickupReached tells apart. Kind 1 is also the one RunGenerator thins.
constexpr int kScorePickup = 0;
constexpr int kCoinPickup = 1;

// Can return none, after a warning, so callers have to test the result before using it.
Ref<ProgressFacade> Progress() {
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (facade.IsNull()) GameLog::Warning("play session: no progress facade; the play is not recorded");
    return facade;
}

// Without a configuration the default geometry is used, so bands and tiers can still be worked
// out.
BoardGeometry Geometry() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config.IsNull() ? BoardGeometry{} : config->boardGeometry;
}

std::string Round10(int value) {
    return std::to_string(AnalyticsEvents::RoundDownToMultiple(value, 10));
}

// Toward zero, held inside the int range (a corrupt saved percent must not overflow the arithmetic).
std::int64_t TruncateToInt(float value) {
    // NaN has to be caught first: it would pass through the clamp unchanged, and casting it to an
    // integer is undefined.
    if (std::isnan(value)) return 0;
    // Worked in double because it holds both int limits exactly. As a float, 2147483647 would
    // round up to 2147483648, outside the range.
    const double t = std::trunc(static_cast<double>(value));
    return static_cast<std::int64_t>(std::clamp(t, static_cast<double>(std::numeric_limits<int>::min()),
                                                static_cast<double>(std::numeric_limits<int>::max())));
}

RunStats ToRunStats(const PlayStats& stats) {
    return RunStats{stats.progress, stats.GetCollectedCount()};
}

}  // namespace

// --- keys ------------------------------------------------------------------------------------------------

const char* PlaySession::KeyName(LeaderboardKey key) {
    // There is no default case, so a compiler can warn when a new key has no name here. A value
    // outside the enum gets the fallback name below.
    switch (key) {
        case LeaderboardKey::GamesPlayed:
            return "games_played";
        case LeaderboardKey::DailyTotal:
            return "daily_total";
        case LeaderboardKey::LevelReached:
            return "level_reached";
    }
    return "unknown_leaderboard";
}

const char* PlaySession::KeyName(AnalyticsEventKey key) {
    switch (key) {
        case AnalyticsEventKey::RunPickups:
            return "run_pickups";
        case AnalyticsEventKey::Challenge1:
            return "challenge_end_1";
        case AnalyticsEventKey::Challenge2:
            return "challenge_end_2";
        case AnalyticsEventKey::Challenge3:
            return "challenge_end_3";
        case AnalyticsEventKey::Challenge4:
            return "challenge_end_4";
        case AnalyticsEventKey::RunWon:
            return "run_won";
        case AnalyticsEventKey::RunLost:
            return "run_lost";
        case AnalyticsEventKey::StarsChanged:
            return "star_change";
    }
    return "unknown_event";
}

// Types other than 2, 3 and 4 share the first key, including the 0 that SendChallengeAnalytics
// uses when no challenge is being played.
PlaySession::AnalyticsEventKey PlaySession::ChallengeKey(int type) {
    switch (type) {
        case 2:
            return AnalyticsEventKey::Challenge2;
        case 3:
            return AnalyticsEventKey::Challenge3;
        case 4:
            return AnalyticsEventKey::Challenge4;
        default:
            return AnalyticsEventKey::Challenge1;
    }
}

// --- begin and subscriptions -------------------------------------------------------------------------------

void PlaySession::Begin(const SessionSnapshot* snapshot) {
    if (snapshot) {
        // Continuing: the snapshot is the live record, and stays the checkpoint to fall back to.
        stats = *snapshot;
        checkpointSnapshot.emplace(*snapshot);
    } else {
        stats = PlayStats();
        // Drops the checkpoint of the previous play, so a fresh play cannot fall back to it.
        checkpointSnapshot.reset();
    }
    // Comes after the record is set, so that a handler called from now on writes into the new
    // play's statistics.
    Subscribe();
    BuildBandEnds();
    PlaceBestMarkers();
    // Raised last, when the record, the band ends and the markers are all in place for the
    // listeners.
    StatsChanged.Raise();
}

void PlaySession::Subscribe() {
    // A second Begin must not leave the handlers attached twice.
    Unsubscribe();
    if (!director) {
        GameLog::Error("play session: no game director; the play is not followed");
        return;
    }
    director->PlayStarted.Add(this, &PlaySession::OnPlayStarted);
    director->PickupReached.Add(this, &PlaySession::OnPickupReached);
    director->PlayFinished.Add(this, &PlaySession::OnPlayFinished);
    // Kept apart from `director`, which may point to another object by the time the handlers have
    // to be removed.
    subscribedDirector_ = director;
    // Reached only with a director, since the board set-up is found through it.
    SubscribeBoard();
}

void PlaySession::Unsubscribe() {
    // The local name hides the member on purpose of the lookup: the handlers come off the director
    // they were added to. If that one is gone, only the references are cleared.
    if (Ref<GameDirector> director = subscribedDirector_) {
        director->PlayStarted.Remove(this, &PlaySession::OnPlayStarted);
        director->PickupReached.Remove(this, &PlaySession::OnPickupReached);
        director->PlayFinished.Remove(this, &PlaySession::OnPlayFinished);
    }
    subscribedDirector_.Reset();
    UnsubscribeBoard();
}

// Maps each band of rows to the column of its nearest finish, which OnCellReached uses as the
// band's full length. With a band height of 10, finishes at (40, 12) and (37, 15) fall in the same
// band, and 37 is kept.
void PlaySession::BuildBandEnds() {
    // Cleared before the early return, so a board without finishes doesn't keep the ends of the
    // previous one.
    bandEnds.clear();
    std::shared_ptr<const BoardGrid> grid = SceneBoard();
    if (!grid || !grid->finishCells) return;
    const int n = Geometry().bandHeight;
    for (GridPoint p : *grid->finishCells) {
        // try_emplace leaves an existing entry alone, so the next line can compare with it and
        // lower it.
        auto [it, added] = bandEnds.try_emplace(ScoreTiers::RoundDown(p.y, n), p.x);
        if (!added && p.x < it->second) it->second = p.x;
    }
}

// Shows the best result of each tier for the current level or the daily run; other modes have no
// markers.
void PlaySession::PlaceBestMarkers() {
    if (!director || !(director->IsLevelMode() || director->IsRunMode())) return;
    Ref<ProgressFacade> facade = Progress();
    if (facade.IsNull()) return;
    const LevelProgressRecord* record = nullptr;
    if (director->IsLevelMode()) {
        // The parameters are dereferenced without a test, so this has to stay under the
        // IsLevelMode check.
        const LevelParams& level = *director->GetLevelParams();
        // A level opened by name has no saved record; asking would add one under a negative key.
        if (level.world < 0 || level.level < 0) return;
        record = &facade->GetLevelRecord(level.world, level.level);
    } else {
        record = &facade->GetDailyLevelRecord();
    }
    // Collected first: placing a marker runs scene code that may read progress again.
    std::vector<GridPoint> positions;
    for (const auto& entry : record->tierBests) {
        const ScoreResult& best = entry.second;
        if (best.score < 0 || best.tierValue < 0) continue;  // no result in this tier yet
        // A result holds the ball's column as its score and the row as its tier value, the way
        // UpdateTierBest stores them, so the pair turns straight back into a cell.
        positions.emplace_back(best.score, best.tierValue);
    }
    for (GridPoint p : positions)
        PlaceBestMarkerAt(p);
}

// --- during play -----------------------------------------------------------------------------------------

void PlaySession::OnCheckpoint(GridPoint position) {
    std::shared_ptr<const BoardGrid> grid = SceneBoard();
    // Both checkpoint fields are set before the snapshot is taken, so the snapshot includes them.
    // Without a board the index is -1.
    stats.checkpointIndex = grid ? grid->CheckpointIndex(position) : -1;
    stats.checkpointCell = position;
    // Constructed, not assigned: the snapshot copy resets the per-play counters.
    checkpointSnapshot.emplace(stats);
}

// Progress is the cell's column as a share of its band's end: column 30 with the end at 40 gives
// 0.75. It follows the latest cell and isn't a maximum, so a cell further back lowers it.
void PlaySession::OnCellReached(GridPoint cell) {
    auto it = bandEnds.find(ScoreTiers::RoundDown(cell.y, Geometry().bandHeight));
    // A band without a finish has no length to measure against, so progress stays as it was.
    if (it == bandEnds.end()) return;
    const int end = it->second;
    // A finish in column 0 is reached as soon as the band is.
    const float share = end > 0 ? static_cast<float>(cell.x) / static_cast<float>(end) : 1.0f;
    // A cell beyond the nearest finish would give more than 1, for example 45 / 40, and is held at
    // 1.
    stats.progress = std::clamp(share, 0.0f, 1.0f);
    StatsChanged.Raise();
}

// Adds the position to the statistics by kind. Coins in a level or daily run also go to the saved
// progress at once, without waiting for the end of play.
void PlaySession::OnPickupReached(const std::shared_ptr<BoardCell>& cell) {
    if (!cell || !cell->pickup) return;
    const GridPoint position = cell->position;
    switch (cell->pickup->kind) {
        case kScorePickup:
            stats.scorePickups.push_back(position);
            break;
        case kCoinPickup: {
            stats.coinPickups.push_back(position);
            // The breaks in this case leave just the switch, so listeners still hear of the coin
            // when nothing can be saved.
            if (!director || !(director->IsLevelMode() || director->IsRunMode())) break;
            Ref<ProgressFacade> facade = Progress();
            if (facade.IsNull()) break;
            if (director->IsLevelMode()) {
                const LevelParams& level = *director->GetLevelParams();
                facade->CollectLevelPickup(level.world, level.level, position);
            } else {
                facade->CollectDailyPickup(position);
            }
            break;
        }
        default:
            break;
    }
    StatsChanged.Raise();
}

// Plays are counted here and not at the end, so one that is abandoned counts as well.
void PlaySession::OnPlayStarted() {
    GameLog::Info("play session: play started");
    // Progress is asked for only with a director, which avoids its warning when there is no mode
    // to record for anyway.
    Ref<ProgressFacade> facade = director ? Progress() : Ref<ProgressFacade>();
    if (director && !facade.IsNull()) {
        if (director->IsLevelMode()) {
            const LevelParams& level = *director->GetLevelParams();
            facade->IncrementLevelPlays(level.world, level.level);
            facade->IncrementGamesPlayed();
            // Follows the increment, so the leaderboard gets the total with this play in it.
            ReportGamesPlayed();
        } else if (director->IsRunMode()) {
            facade->IncrementDailyPlays();
            // The best is noted before the play can change it. ReportDailyTotal compares with this
            // value at the end, when the saved best may already have been raised.
            stats.referencePercent = static_cast<float>(facade->GetDailyBestTotal());
        } else if (director->IsChallengeMode()) {
            facade->IncrementMilestoneCount(director->GetChallengeParams()->type);
        }
    }
    StatsChanged.Raise();
}

// --- end of play -----------------------------------------------------------------------------------------

int PlaySession::ProgressPercent() const {
    // Progress is a fraction from 0 to 1, so 0.756 gives 76.
    return Mathf::RoundToInt(stats.progress * 100.0f);
}

// Records the result by mode and sends the reports. The order matters: progress is settled first,
// the stars are compared before the level result is stored, and the tier best comes last. Without
// a progress facade nothing is recorded or reported, but listeners are still told.
void PlaySession::OnPlayFinished(bool won) {
    // Before anything is written: a won run counts as 100 percent.
    if (won) stats.progress = 1.0f;
    Ref<ProgressFacade> facade = director ? Progress() : Ref<ProgressFacade>();
    if (director && !facade.IsNull()) {
        // Read once, so the score and the test for the warning use the same cell.
        const std::optional<GridPoint> cell = BallCell();
        if (!cell && (director->IsLevelMode() || director->IsRunMode()))
            GameLog::Warning("play session: no ball in the scene; the play's score is not recorded");
        if (director->IsLevelMode()) {
            const LevelParams& level = *director->GetLevelParams();
            if (won) {
                ReportLevelNumber();
                UpdateStars();
            }
            if (cell && level.world >= 0 && level.level >= 0)
                facade->RecordLevelScore(level.world, level.level, ScoreResult(cell->x, cell->y));
            facade->RecordLevelResult(level.world, level.level, ToRunStats(stats), won);
        } else if (director->IsRunMode()) {
            // Taken after a win has set progress to 1, so a won run is recorded as 100.
            const int percent = ProgressPercent();
            if (cell)
                facade->RecordDailyResult(director->GetRunParams()->difficulty, ScoreResult(cell->x, cell->y),
                                          percent);
            facade->RecordDailyCompletion(ToRunStats(stats), won);
            ReportDailyTotal();
            SendRunAnalytics(won);
        } else if (director->IsChallengeMode()) {
            facade->MarkMilestoneReached(director->GetChallengeParams()->type, ToRunStats(stats), won);
            SendChallengeAnalytics(won);
        }
        // Called for every mode; it returns by itself when the play is neither a level nor a daily
        // run.
        UpdateTierBest();
    }
    StatsChanged.Raise();
}

// One star for each threshold reached. With thresholds of 3, 6 and 9, a count of 7 gives 2 stars
// and a count of 9 gives 3.
int PlaySession::StarsFor(int count) {
    Ref<GameConfig> config = GameConfig::Instance();
    const StarThresholds t = config.IsNull() ? StarThresholds{} : config->starThresholds;
    return (count >= t.third ? 1 : 0) + (count >= t.second ? 1 : 0) + (count >= t.first ? 1 : 0);
}

// Adds up the stars of every catalogued level twice: as stored, and with this play's count in
// place of the current level's. The difference shows which worlds the play has opened. It has to
// run before RecordLevelResult, or both sums would already contain the new best.
void PlaySession::UpdateStars() {
    if (!director || !director->IsLevelMode()) return;
    const LevelParams& current = *director->GetLevelParams();
    if (current.world < 0 || current.level < 0) return;
    Ref<ProgressFacade> facade = Progress();
    Ref<ContentCatalog> catalog = director->Catalog();
    if (facade.IsNull()) return;
    // The catalogue says how many worlds and levels there are, so without it there is nothing to
    // add up.
    if (catalog.IsNull()) {
        GameLog::Warning("play session: no content catalogue; the star totals are not counted");
        return;
    }
    int before = 0;
    int after = 0;
    const int worlds = static_cast<int>(catalog->worlds.size());
    for (int i = 0; i < worlds; ++i) {
        const int levels = static_cast<int>(catalog->worlds[static_cast<std::size_t>(i)].levels.size());
        for (int j = 0; j < levels; ++j) {
            const int stored = StarsFor(facade->GetLevelRecord(i, j).bestPickups);
            before += stored;
            // The stored best of this level is raised only later, by the level result.
            after +=
                (i == current.world && j == current.level) ? StarsFor(stats.GetCollectedCount()) : stored;
        }
    }
    GameLog::Info("play session: stars " + std::to_string(before) + " -> " + std::to_string(after));

    Ref<GameConfig> config = GameConfig::Instance();
    if (!config.IsNull()) {
        const std::vector<int>& requirement = config->worldTable.starsToOpen;
        // World 0 is always open; its entry is never looked at.
        for (std::size_t w = 1; w < requirement.size(); ++w) {
            const int world = static_cast<int>(w);
            // True only for the play that crosses the requirement. With 11 stars before and 13
            // after, a world that needs 12 is announced, while one that needs 11 was already
            // reached. A world already marked as unlocked isn't announced again.
            if (before < requirement[w] && requirement[w] <= after && !facade->IsWorldUnlockedMarked(world)) {
                WorldStarsReached.Raise(world);
                // The world's number is part of the event name, so each world is logged once on
                // its own.
                AnalyticsEvents::LogEventOnce(kWorldStarsEventPrefix + std::to_string(world));
            }
        }
    }
    SessionServices::Analytics().LogValue(KeyName(AnalyticsEventKey::StarsChanged), std::abs(after - before));
}

// Raises the saved best of the tier in which the ball ended, changing the record in place through
// the pointer.
void PlaySession::UpdateTierBest() {
    if (!director || !(director->IsLevelMode() || director->IsRunMode())) return;
    const std::optional<GridPoint> cell = BallCell();
    if (!cell) return;
    Ref<ProgressFacade> facade = Progress();
    if (facade.IsNull()) return;
    LevelProgressRecord* record = nullptr;
    if (director->IsLevelMode()) {
        const LevelParams& level = *director->GetLevelParams();
        if (level.world < 0 || level.level < 0) return;
        record = &facade->GetLevelRecord(level.world, level.level);
    } else {
        record = &facade->GetDailyLevelRecord();
    }
    // Tier 3 has no slot and is not added.
    auto it = record->tierBests.find(ScoreTiers::TierOf(cell->y, Geometry()));
    // Only a higher score replaces the old one: against a best of 40, a column of 40 changes
    // nothing and 41 is stored.
    if (it == record->tierBests.end() || it->second.score >= cell->x) return;
    it->second = ScoreResult(cell->x, cell->y);
    // A run that did not beat the last score saved nothing; the new tier best must not wait for a
    // later save that may never come.
    facade->Save();
}

// --- reports ---------------------------------------------------------------------------------------------

void PlaySession::ReportScore(LeaderboardKey key, int score) {
    // A string of its own, which the callback copies, because the answer may arrive after this
    // method has returned.
    const std::string name = KeyName(key);
    Leaderboards* leaderboards = SessionServices::GameServices();
    if (!leaderboards) {
        GameLog::Info("play session: no game services; leaderboard " + name + " is not reported");
        return;
    }
    // Nothing thrown here may reach the callers. OnPlayFinished reports the level number before it
    // stores the level's result, and an escaping exception would lose that result.
    try {
        leaderboards->ReportScore(name, score, [name](const GameServiceResult& result) {
            GameLog::Info("play session: leaderboard " + name + " answered " +
                          (result.success ? std::string("success") : "failure: " + result.message));
        });
    } catch (const std::exception& e) {
        GameLog::Error("play session: reporting to leaderboard " + name + " failed: " + e.what());
    } catch (...) {
        GameLog::Error("play session: reporting to leaderboard " + name + " failed");
    }
}

// Reads the total back from the saved progress, so it must be called after the increment in
// OnPlayStarted.
void PlaySession::ReportGamesPlayed() {
    Ref<ProgressFacade> facade = Progress();
    if (facade.IsNull()) return;
    const int played = facade->GetGamesPlayed();
    GameLog::Info("play session: games played " + std::to_string(played));
    ReportScore(LeaderboardKey::GamesPlayed, played);
}

void PlaySession::ReportLevelNumber() {
    if (!director || !director->IsLevelMode()) return;
    const int number = director->LevelNumber();
    GameLog::Colored("play session: level reached " + std::to_string(number), "#FFD040");
    ReportScore(LeaderboardKey::LevelReached, number);
}

// Adds to the daily total just what this play gained over the best known at its start. With a
// reference of 40 and a play of 65 percent, 25 is added; a play at or below the reference adds and
// reports nothing.
void PlaySession::ReportDailyTotal() {
    const int percent = ProgressPercent();
    // Written as a negated comparison so that a NaN reference also returns here.
    if (!(static_cast<float>(percent) > stats.referencePercent)) return;
    Ref<ProgressFacade> facade = Progress();
    if (facade.IsNull()) return;
    // Worked in 64 bits because a reference near the lowest int would overflow the subtraction.
    // The gain is then capped so that the cast to int below keeps its value.
    const std::int64_t gain = std::min<std::int64_t>(percent - TruncateToInt(stats.referencePercent),
                                                     std::numeric_limits<int>::max());
    // Through the facade, which saves: the total is lasting progress.
    const int total = facade->AddDailyTotal(static_cast<int>(gain));
    GameLog::Info("play session: daily total " + std::to_string(total));
    ReportScore(LeaderboardKey::DailyTotal, total);
}

void PlaySession::SendRunAnalytics(bool won) {
    Ref<ProgressFacade> facade = Progress();
    // OnPlayStarted has already counted this play, so the number includes it. Without progress it
    // is sent as 0.
    const int plays = facade.IsNull() ? 0 : facade->GetDailyLevelRecord().playCount;
    AnalyticsParameters parameters{{kPlaysParam, Round10(plays)}};
    // Sent for lost runs only, since a won run is at 100 percent by definition.
    if (!won) parameters[kPercentParam] = Round10(ProgressPercent());
    parameters[kPickupsParam] = Round10(stats.GetSecondCount());
    AnalyticsEvents::LogEvent(won ? kRunWonEvent : kRunLostEvent, &parameters);
    // The result goes out a second time under the session's own keys, as a pickup value and a
    // plain won or lost event without parameters.
    OnceEventLog& service = SessionServices::Analytics();
    service.LogValue(KeyName(AnalyticsEventKey::RunPickups), stats.GetSecondCount());
    service.LogEvent(KeyName(won ? AnalyticsEventKey::RunWon : AnalyticsEventKey::RunLost), nullptr, false);
}

void PlaySession::SendChallengeAnalytics(bool won) {
    // The mode is tested before the parameters are dereferenced; outside a challenge the type is
    // 0.
    const int type = director && director->IsChallengeMode() ? director->GetChallengeParams()->type : 0;
    Ref<ProgressFacade> facade = Progress();
    const int plays = facade.IsNull() ? 0 : facade->GetMilestone(type).count;
    AnalyticsParameters parameters{{kTypeParam, std::to_string(type)}, {kPlaysParam, Round10(plays)}};
    if (!won) parameters[kPercentParam] = Round10(ProgressPercent());
    AnalyticsEvents::LogEvent(won ? kChallengeWonEvent : kChallengeLostEvent, &parameters);
    // The type selects the event name here, while in the event above it travels as a parameter.
    SessionServices::Analytics().LogEvent(KeyName(ChallengeKey(type)), nullptr, false);
}

}  // namespace quorvel
