// AchievementsReporter: thresholds from the key names, the play's counters and the characters.
#include "services/achievements/achievements_reporter.h"

#include <charconv>
#include <exception>

#include "core/director/game_director.h"
#include "model/analytics/analytics_events.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "services/achievements/achievement_key.h"
#include "services/root/services_root.h"

namespace quorvel {

namespace {

// Looks the table up afresh on each call and leaves a warning when there is none, so callers only
// have to test the pointer and skip their report.
GameServiceIdTable* GameServices() {
    Ref<ServicesRoot> root = ServicesRoot::Instance();
    GameServiceIdTable* services = root ? root->GetGameServices() : nullptr;
    if (!services) GameLog::Warning("achievements: no game services; nothing is reported");
    return services;
}

// Joins prefix and threshold back into the key name that ThresholdsFor took apart: "Jumps" and 500
// give "Jumps500". The prefix must therefore be spelled exactly as in the key table.
void ReportProgress(GameServiceIdTable& services, std::string_view prefix, int threshold, int current) {
    services.ReportAchievementProgress(std::string(prefix) + std::to_string(threshold), current, threshold, nullptr);
}

// From the last threshold to the first, those not passed yet (a threshold equal to c is complete).
void ReportNotPassed(std::string_view prefix, int current) {
    GameServiceIdTable* services = GameServices();
    if (!services) return;
    const std::vector<int> thresholds = AchievementsReporter::ThresholdsFor(prefix);
    for (auto it = thresholds.rbegin(); it != thresholds.rend(); ++it)
        if (*it >= current) ReportProgress(*services, prefix, *it, current);
}

}  // namespace

// CharacterAdded is reached through the class, so this needs neither a facade instance nor a
// director. The play's own signals are taken in Subscribe.
void AchievementsReporter::Awake() {
    // A new owned character reports the character thresholds.
    ProgressFacade::CharacterAdded.Add(this, &AchievementsReporter::OnCharacterAdded);
}

void AchievementsReporter::Subscribe(GameDirector& director) {
    // Subscribe runs at each level start, usually with the same director. Without the removal each
    // handler would be added again and run several times per signal.
    if (director_) {
        director_->PlayStarted.Remove(this, &AchievementsReporter::OnPlayStarted);
        director_->PlayFinished.Remove(this, &AchievementsReporter::OnLevelFinished);
        director_->LevelFailed.Remove(this, &AchievementsReporter::OnLevelFailed);
    }
    director_ = Ref<GameDirector>::FromThis(&director);
    director.PlayStarted.Add(this, &AchievementsReporter::OnPlayStarted);
    director.PlayFinished.Add(this, &AchievementsReporter::OnLevelFinished);
    director.LevelFailed.Add(this, &AchievementsReporter::OnLevelFailed);
}

// Thresholds come out in table order, which is ascending within a category; callers walk them
// backwards to report the highest first. A prefix without numbered names gives an empty list.
std::vector<int> AchievementsReporter::ThresholdsFor(std::string_view prefix) {
    std::vector<int> thresholds;
    for (std::string_view name : kAchievementKeyNames) {
        // The match may lie anywhere in the name, but the cut below is always made at the prefix's
        // length. "AllCharacters" thus matches "Characters" and leaves "ers", which the number
        // check drops.
        if (name.find(prefix) == std::string_view::npos || name.size() < prefix.size()) continue;
        const std::string_view rest = name.substr(prefix.size());
        int value = 0;
        auto [end, fault] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // The whole remainder must be digits that fit an int; a partly numeric tail is left out.
        if (fault == std::errc() && end == rest.data() + rest.size() && !rest.empty()) thresholds.push_back(value);
    }
    return thresholds;
}

// Strips the trailing 1 from "Level1", leaving "Level", so the prefix follows the key table.
std::string AchievementsReporter::LevelPrefix() {
    std::string name(KeyName(AchievementKey::Level1));
    while (!name.empty() && name.back() == '1')
        name.pop_back();
    return name;
}

void AchievementsReporter::OnPlayStarted() {
    GameLog::Info("achievements: a play started");
    ReportGamesPlayed();
}

void AchievementsReporter::ReportGamesPlayed() {
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (facade.IsNull()) return;
    ReportNotPassed(kGamesPlayedPrefix, facade->GetGamesPlayed());
}

void AchievementsReporter::OnLevelFailed() {
    PlayStats* stats = director_ ? director_->GetPlayStats() : nullptr;
    // Only a failure flagged as a hazard landing counts here; other failures leave the saved
    // counter alone.
    if (!stats || !stats->hazardLanding) return;
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (facade.IsNull()) return;
    facade->IncrementStatCounterB();
    // Clearing the flag keeps the same landing from being counted by a second failure signal. Both
    // this and the increment come before the services check, so the count is kept even when
    // nothing can be reported.
    stats->hazardLanding = false;
    const int current = facade->GetStatCounterB();
    GameServiceIdTable* services = GameServices();
    if (!services) return;
    const std::vector<int> thresholds = ThresholdsFor(kCounterBPrefix);
    for (auto it = thresholds.rbegin(); it != thresholds.rend(); ++it) {
        // With a count of 10, the thresholds 100, 50 and 10 are reported and 1 is skipped; the
        // equal one has to go out, as it has just been reached.
        if (*it < current) continue;
        GameLog::Colored("achievements: threshold " + std::to_string(*it) + " +1, now " + std::to_string(current),
                         "#FFB040");
        ReportProgress(*services, kCounterBPrefix, *it, current);
    }
}

// The signal's flag is ignored: ReportLevelComplete reads the outcome from the director's state,
// while the counters are reported for every finish, won or not.
void AchievementsReporter::OnLevelFinished(bool) {
    if (director_ && director_->IsLevelMode()) ReportLevelComplete(director_->GetLevelParams()->level);
    ReportCounter(Counter::A);
    ReportCounter(Counter::D);
    ReportCounter(Counter::C);
}

void AchievementsReporter::ReportLevelComplete(int levelIndex) {
    if (!director_ || !director_->IsLevelMode() || director_->State != PlayState::kWon) return;
    const int world = director_->GetLevelParams()->world;
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    // The saved record must already say completed, so whatever writes it has to handle the finish
    // before this reporter does.
    if (facade.IsNull() || !facade->GetLevelRecord(world, levelIndex).completed) return;
    try {
        Ref<GameConfig> config = GameConfig::Instance();
        const int perWorld = config ? config->levelsPerWorld : GameConfig().levelsPerWorld;
        // Levels are numbered from 1 across worlds, while both indices start at 0. With ten levels
        // per world, world 1 and index 2 give 2 + 10 + 1, "Level13".
        const std::string name = LevelPrefix() + std::to_string(levelIndex + world * perWorld + 1);
        if (GameServiceIdTable* services = GameServices()) services->ReportAchievement(name, nullptr);
        AnalyticsEvents::LogEventOnce(kLevelEventPrefix + name);
    } catch (const std::exception& e) {
        GameLog::Warning(std::string("achievements: the level report failed: ") + e.what());
    }
}

// Adds one play's count to the saved total. The old total is read first, the sum reported, then
// the count saved and zeroed, so a repeated call adds nothing twice.
void AchievementsReporter::ReportCounter(Counter counter) {
    PlayStats* stats = director_ ? director_->GetPlayStats() : nullptr;
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (!stats || facade.IsNull()) return;
    std::string_view prefix;
    int before = 0;
    int* count = nullptr;
    switch (counter) {
        case Counter::A:
            prefix = kCounterAPrefix, before = facade->GetStatCounterA(), count = &stats->jumps;
            break;
        case Counter::C:
            prefix = kCounterCPrefix, before = facade->GetStatCounterC(), count = &stats->hazardsJumped;
            break;
        case Counter::D:
            prefix = kCounterDPrefix, before = facade->GetStatCounterD(), count = &stats->climbs;
            break;
    }
    const int n = *count;
    // Passed thresholds are sent too, because one play can jump over a value: 480 saved jumps and
    // 25 new ones make 505, and a filter like ReportNotPassed's would drop 500 just as it is
    // reached.
    if (GameServiceIdTable* services = GameServices())
        for (int threshold : ThresholdsFor(prefix))
            ReportProgress(*services, prefix, threshold, before + n);
    // Saving stands outside the services check, so play without game services still counts towards
    // later reports.
    switch (counter) {
        case Counter::A:
            facade->AddStatCounterA(n);
            break;
        case Counter::C:
            facade->AddStatCounterC(n);
            break;
        case Counter::D:
            facade->AddStatCounterD(n);
            break;
    }
    *count = 0;
}

void AchievementsReporter::ReportCharacterAchievements(bool mode) {
    ReportCharacterCount(mode);
    ReportAllCharacters();
}

// The mode picks the thresholds. At a count of 10, true reports 30, 20 and 10, while false reports
// only 10, the one met exactly.
void AchievementsReporter::ReportCharacterCount(bool mode) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (!catalog || facade.IsNull()) return;
    // Starting at -1 leaves one owned character out of the count: six owned give 5, which meets
    // "Characters5".
    int owned = -1;
    for (const CharacterEntry& entry : catalog->GetPlatformCharacters())
        if (facade->OwnsCharacter(entry.id)) ++owned;
    GameServiceIdTable* services = GameServices();
    if (!services) return;
    const std::vector<int> thresholds = ThresholdsFor(kCharactersPrefix);
    for (auto it = thresholds.rbegin(); it != thresholds.rend(); ++it)
        if (mode ? *it >= owned : *it == owned) ReportProgress(*services, kCharactersPrefix, *it, owned);
}

void AchievementsReporter::ReportAllCharacters() {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (!catalog || facade.IsNull()) return;
    // Unlike the count above, this leaves no character out: the first one not owned ends the
    // method without a report.
    for (const CharacterEntry& entry : catalog->GetPlatformCharacters())
        if (!facade->OwnsCharacter(entry.id)) return;
    GameLog::Info("achievements: every character is owned");
    if (GameServiceIdTable* services = GameServices())
        services->ReportAchievement(std::string(KeyName(AchievementKey::AllCharacters)), nullptr);
    AnalyticsEvents::LogEventOnce(kAllCharactersEvent);
}

}  // namespace quorvel
