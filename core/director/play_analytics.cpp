// PlayAnalytics: the start of a level, of play, and its end, sent as the director's events arrive.
#include "core/director/play_analytics.h"

#include "core/director/game_director.h"
#include "core/session/play_session.h"
#include "engine/math/mathf.h"
#include "model/analytics/analytics_events.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

using namespace PlayAnalyticsNames;

namespace {

// Reports a play in three stages, each driven by a director event: board ready, play started, play
// finished. Follow stores the director and subscribes the three handlers. Each handler then reads
// the mode, level and stats from that director as its event arrives, and play counts from the
// progress facade. Play counts, completed levels and progress go out rounded down to tens; level
// numbers, indexes and life counts go out exact.
int LevelsPerWorld() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config.IsNull() ? 9 : config->levelsPerWorld;
}

}  // namespace

// For example, 47 becomes "40" and 7 becomes "0".
std::string PlayAnalyticsNames::Round10(int value) {
    return std::to_string(AnalyticsEvents::RoundDownToMultiple(value, 10));
}

// The director is stored before the subscriptions because every handler returns at once without
// it.
void PlayAnalytics::Follow(GameDirector& director) {
    director_ = Ref<GameDirector>::FromThis(&director);
    director.BoardReady.Add(this, &PlayAnalytics::OnBoardReady);
    director.PlayStarted.Add(this, &PlayAnalytics::OnPlayStarted);
    director.PlayFinished.Add(this, &PlayAnalytics::OnPlayFinished);
}

void PlayAnalytics::OnBoardReady() {
    if (!director_) return;
    const GameDirector& d = *director_;
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (d.IsLevelMode()) {
        // A level or run start carries saved play counts, so without a facade it is not sent at
        // all. A challenge start needs no record and goes out regardless.
        if (facade.IsNull()) return;
        const LevelParams& level = *d.GetLevelParams();
        AnalyticsParameters p{
            {kLevelParam, std::to_string(d.LevelNumber())},
            {kPlaysParam, Round10(facade->GetLevelRecord(level.world, level.level).playCount)},
            {kCompletedParam, Round10(facade->CountCompletedLevels())}};
        AnalyticsEvents::LogEvent(kLevelStartEvent, &p);
    } else if (d.IsRunMode()) {
        if (facade.IsNull()) return;
        AnalyticsParameters p{{kPlaysParam, Round10(facade->GetDailyLevelRecord().playCount)}};
        AnalyticsEvents::LogEvent(kRunStartEvent, &p);
    } else if (d.IsChallengeMode()) {
        // A challenge has no level number here; its type number travels in the level parameter
        // instead.
        AnalyticsParameters p{{kLevelParam, std::to_string(d.GetChallengeParams()->type)}};
        AnalyticsEvents::LogEvent(kChallengeStartEvent, &p);
    }
}

void PlayAnalytics::OnPlayStarted() {
    if (!director_) return;
    const GameDirector& d = *director_;
    GameLog::Info("game director: level started");
    if (d.IsRunMode()) AnalyticsEvents::LogEvent(kRunStartedEvent);
    PlayStats* stats = d.GetPlayStats();
    if (d.IsLevelMode()) {
        const LevelParams& level = *d.GetLevelParams();
        // Counts from zero across worlds, one less than LevelNumber: level 3 of world 2 with 9
        // levels per world gives 3 + 2 * 9 = 21, where LevelNumber gives 22.
        const int index = level.level + level.world * LevelsPerWorld();
        AnalyticsEvents::LogEventWithParameter(kLevelStartedEvent, kIndexParam, std::to_string(index));
        if (stats && stats->purchasedLives > 0)
            AnalyticsEvents::LogEventWithParameter(kLivesBoughtEvent, kCountParam,
                                                   std::to_string(stats->purchasedLives));
    }
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    // The character is reported in every mode. Without a facade it is character 0, and without a
    // catalogue the number itself is sent as the name.
    const int character = facade.IsNull() ? 0 : facade->GetSelectedCharacter();
    Ref<ContentCatalog> catalog = d.Catalog();
    const std::string name =
        catalog.IsNull() ? std::to_string(character) : catalog->GetCharacter(character).name;
    AnalyticsEvents::LogEventWithParameter(kCharacterEvent, kCharacterParam, name);
}

void PlayAnalytics::OnPlayFinished(bool won) {
    if (!director_) return;
    const GameDirector& d = *director_;
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    PlayStats* stats = d.GetPlayStats();
    // The daily record's count is the starting value; a level play replaces it below with the
    // count of its own record.
    int plays = facade.IsNull() ? 0 : facade->GetDailyLevelRecord().playCount;
    // Stays -1 outside level mode, so the won or lost event still has an index to send.
    int index = -1;
    if (d.IsLevelMode()) {
        const LevelParams& level = *d.GetLevelParams();
        if (!facade.IsNull()) plays = facade->GetLevelRecord(level.world, level.level).playCount;
        index = level.level + level.world * LevelsPerWorld();
        if (stats && stats->purchasedLives > 0)
            AnalyticsEvents::LogEventWithParameter(kLivesUsedEvent, kCountParam,
                                                   std::to_string(stats->purchasedLives - stats->lives));
    }
    const std::string playsText = Round10(plays);
    // Rounded to a whole percent first, then down to tens: 0.57 gives 57 and then "50", while
    // 0.996 gives 100 and stays "100". Missing stats count as 0.
    const std::string progressText = Round10(Mathf::RoundToInt((stats ? stats->progress : 0.0f) * 100.0f));
    AnalyticsEvents::LogEventWithParameter(won ? kWonEvent : kLostEvent, kIndexParam, std::to_string(index));
    // The end is sent twice: once under a name common to all modes, then under this narrower one.
    // In level mode the level number is part of the event name, as in "won_level_22".
    const std::string second = d.IsLevelMode() ? std::string(won ? kLevelWonPrefix : kLevelLostPrefix) +
                                                     std::to_string(d.LevelNumber())
                                               : std::string(won ? kRunWonEvent : kRunLostEvent);
    AnalyticsParameters p{{kProgressParam, progressText}};
    // Only a win carries the play count; a loss sends progress alone.
    if (won) p[kPlaysParam] = playsText;
    AnalyticsEvents::LogEvent(second, &p);
}

}  // namespace quorvel
