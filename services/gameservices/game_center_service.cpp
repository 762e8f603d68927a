// GameCenterService: requests to the plug-in and the handlers of its fourteen answers.
#include "services/gameservices/game_center_service.h"

#include <algorithm>
#include <utility>

#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Answers a pending callback once and clears it, whether or not one was waiting.
template <class Callback, class... Args>
void Answer(Callback& pending, Args&&... args) {
    // The callback is moved out and its slot cleared before it runs, so a callback that starts
    // another request of the same kind can store a new one without losing it on return. The
    // explicit null is needed because a moved-from std::function is left in an unspecified state.
    Callback callback = std::move(pending);
    pending = nullptr;
    // Callers may pass no callback, and calling an empty std::function would throw.
    if (callback) callback(std::forward<Args>(args)...);
}

// Returns void so that a void handler can log and leave in one statement with "return
// Unasked(...)".
void Unasked(const char* what) {
    GameLog::Warning(std::string("game services: ") + what + " arrived unasked; ignored");
}

}  // namespace

GameCenterService::GameCenterService(std::shared_ptr<GameServicesPlugin> plugin) : plugin_(std::move(plugin)) {}

GameCenterService::~GameCenterService() {
    // The plug-in is shared and may outlive this service, while most of the handlers capture this,
    // so they have to be taken off here. Without a plug-in, or before Init, there is nothing to
    // remove. An event added in Init needs its removal in this list.
    if (!plugin_ || !subscribed_) return;
    GameServicesPlugin& p = *plugin_;
    p.PlayerAuthenticated.RemoveAll(this);
    p.AuthenticationFailed.RemoveAll(this);
    p.AchievementsLoaded.RemoveAll(this);
    p.AchievementsFailed.RemoveAll(this);
    p.PlayersLoaded.RemoveAll(this);
    p.LeaderboardTitlesLoaded.RemoveAll(this);
    p.LeaderboardTitlesFailed.RemoveAll(this);
    p.ScoresLoaded.RemoveAll(this);
    p.ScoresFailed.RemoveAll(this);
    p.ScoreReported.RemoveAll(this);
    p.ScoreReportFailed.RemoveAll(this);
    p.AchievementReported.RemoveAll(this);
    p.AchievementReportFailed.RemoveAll(this);
    p.ProfileImageLoaded.RemoveAll(this);
}

// Subscribes to the plug-in's events. It has to run before the requests, because their answers
// arrive through these handlers alone. Without a plug-in it leaves subscribed_ false, and the
// requests that take a callback answer it themselves with a failure or a null player.
void GameCenterService::Init() {
    GameLog::Info("game services: device service starting");
    if (!plugin_) {
        GameLog::Error("game services: no game-services plug-in is linked in; nothing will answer");
        return;
    }
    // A second Init must not add the handlers again: each answer would then be handled twice, and
    // the second handling would use up another request's count or be logged as unasked.
    if (subscribed_) return;
    subscribed_ = true;
    GameServicesPlugin& p = *plugin_;
    const void* self = this;
    p.PlayerAuthenticated.AddOwned(self, [this] { OnAuthenticated(); });
    p.AuthenticationFailed.AddOwned(self, [this](const std::string& e) { OnAuthenticationFailed(e); });
    p.AchievementsLoaded.AddOwned(self, [this](const std::vector<PluginAchievement>& a) { OnAchievementsLoaded(a); });
    p.AchievementsFailed.AddOwned(self, [this](const std::string& e) {
        // The exchange reads the flag and lowers it in one step, so a second failure for the same
        // request is treated as unasked.
        if (!std::exchange(awaitingAchievementList_, false)) return Unasked("an achievement-list failure");
        GameLog::Info("game services: the achievement list failed: " + e);
    });
    p.PlayersLoaded.AddOwned(self, [this](const std::vector<std::optional<PluginPlayer>>& l) { OnPlayersLoaded(l); });
    p.LeaderboardTitlesLoaded.AddOwned(self, [this] { OnCategoriesLoaded(); });
    p.LeaderboardTitlesFailed.AddOwned(self, [this](const std::string& e) {
        // The count is tested before it is lowered, which keeps it from going negative. No view
        // opens after a failure, and the stored key and scope stay until the next request.
        if (awaitingTitles_ == 0) return Unasked("a leaderboard-titles failure");
        --awaitingTitles_;
        GameLog::Info("game services: the leaderboard titles failed: " + e);
    });
    p.ScoresLoaded.AddOwned(self, [this](const std::vector<PluginScore>& s) { OnScoresLoaded(s); });
    p.ScoresFailed.AddOwned(self, [this](const std::string& e) { OnScoresLoadFailed(e); });
    p.ScoreReported.AddOwned(self, [this] { OnScoreReported(); });
    p.ScoreReportFailed.AddOwned(self, [this](const std::string& e) { OnScoreReportFailed(e); });
    p.AchievementReported.AddOwned(self, [this](const std::string& id) { OnAchievementReported(id); });
    p.AchievementReportFailed.AddOwned(self, [this](const std::string& e) { OnAchievementReportFailed(e); });
    // Log output only: a photo request is answered by the handlers that
    // GameServicePlayer::LoadPhoto adds for itself.
    p.ProfileImageLoaded.AddOwned(self, [](const std::string& text) { GameLog::Info("game services: " + text); });
    p.ShowCompletionBanner();
}

// --- requests ------------------------------------------------------------------------------------------

void GameCenterService::Authenticate(ResultCallback callback) {
    GameLog::Info(std::string("game services: signing in; signed in now: ") +
                  (IsAuthenticated() ? "True" : "False"));
    // Stored before the plug-in check so that the missing plug-in case is answered through the
    // same slot, which also empties it.
    pendingSignIn_ = std::move(callback);
    if (!plugin_) return Answer(pendingSignIn_, GameServiceResult{false, "no game-services plug-in"});
    // Raised before the plug-in is called, so an answer that arrives during the call is still
    // recognised as asked for. The other requests raise their counts first for the same reason.
    awaitingSignIn_ = true;
    plugin_->AuthenticateLocalPlayer(true);
}

bool GameCenterService::IsAuthenticated() {
    return plugin_ && plugin_->IsAuthenticated();
}

// Shares the awaitingPlayers_ count and the PlayersLoaded answer with LoadPlayer, but keeps its
// own callback slot because the two callback types differ.
void GameCenterService::LoadLocalPlayer(PlayerCallback callback) {
    pendingLocalPlayer_ = std::move(callback);
    if (!plugin_) return Answer(pendingLocalPlayer_, nullptr);
    ++awaitingPlayers_;
    plugin_->LoadPlayerData(plugin_->LocalPlayerId(), false, false);
}

void GameCenterService::LoadPlayer(const std::string& playerId, PlayerMessageCallback callback) {
    pendingPlayer_ = std::move(callback);
    if (!plugin_) return Answer(pendingPlayer_, nullptr, std::string("no game-services plug-in"));
    ++awaitingPlayers_;
    plugin_->LoadPlayerData(playerId, false, false);
}

// Opens nothing itself: it asks for the titles, and OnCategoriesLoaded opens the view once they
// arrive. The flag tells that handler to ignore any key and scope stored by ShowLeaderboard.
void GameCenterService::ShowLeaderboards(int) {
    showAll_ = true;
    if (!plugin_) return;
    ++awaitingTitles_;
    plugin_->LoadLeaderboardTitles();
}

void GameCenterService::ShowLeaderboard(const std::string& key, int timeScope) {
    // Key and scope are kept because the view opens later, when the titles arrive. A newer request
    // before then replaces them, so the view follows the latest choice.
    pendingLeaderboardKey_ = key;
    pendingTimeScope_ = timeScope;
    showAll_ = false;
    if (!plugin_) return;
    ++awaitingTitles_;
    plugin_->LoadLeaderboardTitles();
}

void GameCenterService::ShowAchievements() {
    if (plugin_) plugin_->ShowAchievements();
}

void GameCenterService::LoadScores(const std::string& key, int timeScope, bool friendsOnly, int,
                                   ReplyCallback callback) {
    pendingScores_ = std::move(callback);
    // The null scores mark a failure. A successful load with no entries gives an empty
    // LeaderboardScores object instead.
    if (!plugin_) return Answer(pendingScores_, GameServiceReply(nullptr, false, "no game-services plug-in"));
    ++awaitingScores_;
    // The scope is narrowed to the values the plug-in is given, 0 to 2. An unregistered key logs a
    // warning in LeaderboardId and is passed on as no identifier.
    plugin_->RetrieveScores(friendsOnly, ToPluginTimeScope(timeScope), 1, 100, LeaderboardId(key));
}

void GameCenterService::ReportScore(const std::string& key, std::int64_t score, Completion callback) {
    pendingScoreReport_ = std::move(callback);
    if (!plugin_) return Answer(pendingScoreReport_, GameServiceResult{false, "no game-services plug-in"});
    // A count is enough here, since the plug-in's score answers carry no identifier to match
    // against.
    ++awaitingScoreReports_;
    plugin_->ReportScore(score, LeaderboardId(key));
}

void GameCenterService::ReportAchievement(const std::string& key, ResultCallback callback) {
    GameLog::Info("game services: achievement " + key + " complete");
    // The plug-in's answers name platform identifiers, so the reported set and the waiting queue
    // hold identifiers rather than keys.
    const std::string identifier = AchievementId(key).value_or(std::string());
    if (reported_.count(identifier) != 0) {
        GameLog::Info("game services: achievement " + key + " was reported before");
        // Answered directly, without touching pendingAchievementReport_, so an earlier report
        // still waiting for the plug-in keeps its callback.
        if (callback) callback(GameServiceResult{true, ""});
        return;
    }
    pendingAchievementReport_ = std::move(callback);
    if (!plugin_) return Answer(pendingAchievementReport_, GameServiceResult{false, "no game-services plug-in"});
    GameLog::Info("game services: reporting achievement " + key);
    // Queued before the call so that OnAchievementReported can find the identifier even if the
    // answer arrives during it.
    awaitingAchievements_.push_back(identifier);
    plugin_->ReportAchievement(identifier, 100.0f);
    plugin_->ShowCompletionBanner();
}

void GameCenterService::ReportAchievementProgress(const std::string& key, int current, int target,
                                                  ResultCallback callback) {
    // No target gives no percent (a division by zero would send infinity or NaN): not sent.
    if (target == 0) {
        GameLog::Warning("game services: progress of " + key + " has no target; not reported");
        // This exit also comes before the pending slot is written, so a refused report does not
        // displace a waiting callback.
        if (callback) callback(GameServiceResult{false, "no target"});
        return;
    }
    pendingAchievementReport_ = std::move(callback);
    // The casts come before the division because integer division would drop the fraction: 3 of 10
    // gives 30 percent, where 3 / 10 in integers would give 0.
    const float percent = static_cast<float>(current) / static_cast<float>(target) * 100.0f;
    GameLog::Info("game services: progress of " + key + ": " + std::to_string(percent) + " percent");
    if (!plugin_) return Answer(pendingAchievementReport_, GameServiceResult{false, "no game-services plug-in"});
    const std::string identifier = AchievementId(key).value_or(std::string());
    awaitingAchievements_.push_back(identifier);
    // The clamp keeps the sent value between 0 and 100: 15 of 10 computes 150 and sends 100, and a
    // negative count sends 0. The log line above shows the value before clamping.
    plugin_->ReportAchievement(identifier, std::clamp(percent, 0.0f, 100.0f));
    plugin_->ShowCompletionBanner();
}

int GameCenterService::ToPluginTimeScope(int scope) {
    // A scope such as -1 or 7 becomes 2, the value of kAllTime.
    return scope == 0 || scope == 1 ? scope : 2;
}

std::shared_ptr<LeaderboardScores> GameCenterService::ToLeaderboardScores(const std::vector<PluginScore>& scores) {
    // Created even for an empty list, so a caller can tell "no scores" from a failed load, which
    // delivers null.
    auto out = std::make_shared<LeaderboardScores>();
    // The plug-in's order is kept and nothing is sorted or merged. The braces fill the entry by
    // position, so their order must match the fields of LeaderboardScore.
    for (const PluginScore& s : scores)
        out->entries.push_back({s.playerId, s.value, s.formattedValue, s.dateSeconds});
    return out;
}

// --- answers -------------------------------------------------------------------------------------------

void GameCenterService::OnAuthenticated() {
    // Lowers the flag as it tests it, so one sign-in request accepts one answer, either success or
    // failure.
    if (!std::exchange(awaitingSignIn_, false)) return Unasked("a sign-in");
    GameLog::Info("game services: signed in");
    // The caller hears of the sign-in before the achievement list is requested, so its callback
    // can't yet rely on that list having filled reported_.
    Answer(pendingSignIn_, GameServiceResult{true, ""});
    awaitingAchievementList_ = true;
    // plugin_ needs no null check in the answer handlers, because Init subscribes them just when
    // there is a plug-in.
    plugin_->GetAchievements();
    FixOrientation();
}

void GameCenterService::OnAuthenticationFailed(const std::string& error) {
    if (!std::exchange(awaitingSignIn_, false)) return Unasked("a sign-in failure");
    GameLog::Info("game services: sign-in failed: " + error);
    Answer(pendingSignIn_, GameServiceResult{false, error});
    FixOrientation();
}

void GameCenterService::OnAchievementsLoaded(const std::vector<PluginAchievement>& achievements) {
    if (!std::exchange(awaitingAchievementList_, false)) return Unasked("an achievement list");
    GameLog::Info("game services: " + std::to_string(achievements.size()) + " achievements listed");
    for (const PluginAchievement& a : achievements) {
        GameLog::Info("game services: " + a.description);
        // Unfinished achievements are logged but not remembered, so they can still be reported.
        // The set ignores an identifier it already holds, which makes loading the list again
        // harmless.
        if (a.completed) reported_.insert(a.identifier);
    }
}

void GameCenterService::OnPlayersLoaded(const std::vector<std::optional<PluginPlayer>>& players) {
    if (awaitingPlayers_ == 0) return Unasked("player data");
    // With one LoadPlayer and one LoadLocalPlayer waiting, the first answer takes the count from 2
    // to 1 and runs both callbacks. The second takes it to 0 and finds both slots empty.
    --awaitingPlayers_;
    std::shared_ptr<GameServicePlayer> result;
    // Two things can be missing: the list may be empty, or its first element may hold no player.
    // Either way result stays null and the callbacks still run. Further players in the list are
    // not used.
    if (!players.empty() && players.front())
        result = std::make_shared<GameServicePlayer>(*players.front(), plugin_);
    else
        GameLog::Info("game services: no player came back");
    // Both waiting callbacks get the same player, whichever request this answers.
    Answer(pendingPlayer_, result, std::string());
    // The slots are independent, and Answer does nothing for an empty one, so no check of which
    // request is waiting is needed.
    Answer(pendingLocalPlayer_, result);
}

void GameCenterService::OnCategoriesLoaded() {
    if (awaitingTitles_ == 0) return Unasked("leaderboard titles");
    --awaitingTitles_;
    // The choice is read when the titles arrive, not when they were asked for. After
    // ShowLeaderboard with scope 1, the view opens on this week and the stored key's identifier.
    if (showAll_)
        plugin_->ShowView(0, kAllTime, std::nullopt);
    else
        plugin_->ShowView(0, ToPluginTimeScope(pendingTimeScope_), LeaderboardId(pendingLeaderboardKey_));
}

void GameCenterService::OnScoresLoaded(const std::vector<PluginScore>& scores) {
    if (awaitingScores_ == 0) return Unasked("scores");
    --awaitingScores_;
    Answer(pendingScores_, GameServiceReply(ToLeaderboardScores(scores)));
}

void GameCenterService::OnScoresLoadFailed(const std::string& error) {
    // Success and failure draw on the same count, so each load takes one answer of either kind.
    if (awaitingScores_ == 0) return Unasked("a score-load failure");
    --awaitingScores_;
    GameLog::Info("game services: scores failed: " + error);
    Answer(pendingScores_, GameServiceReply(nullptr, false, error));
}

void GameCenterService::OnScoreReported() {
    if (awaitingScoreReports_ == 0) return Unasked("a score report");
    --awaitingScoreReports_;
    // The slot holds the latest report's callback; a report whose callback was replaced still uses
    // up its count here.
    Answer(pendingScoreReport_, GameServiceResult{true, ""});
}

void GameCenterService::OnScoreReportFailed(const std::string& error) {
    if (awaitingScoreReports_ == 0) return Unasked("a score-report failure");
    --awaitingScoreReports_;
    Answer(pendingScoreReport_, GameServiceResult{false, error});
}

void GameCenterService::OnAchievementReported(const std::string& identifier) {
    // Matching by identifier lets answers arrive in any order. If the same identifier waits twice,
    // each answer removes one entry, the oldest first.
    auto it = std::find(awaitingAchievements_.begin(), awaitingAchievements_.end(), identifier);
    if (it == awaitingAchievements_.end()) return Unasked("an achievement report");
    awaitingAchievements_.erase(it);
    GameLog::Info("game services: an achievement was reported");
    reported_.insert(identifier);
    Answer(pendingAchievementReport_, GameServiceResult{true, ""});
}

void GameCenterService::OnAchievementReportFailed(const std::string& error) {
    // The failure does not say which report failed: the oldest one waiting is taken as answered.
    if (awaitingAchievements_.empty()) return Unasked("an achievement-report failure");
    // With A and then B waiting, a failure removes A. A later success for B still finds its entry.
    // The emptiness check above is required, as pop_front on an empty deque is undefined.
    awaitingAchievements_.pop_front();
    GameLog::Info("game services: an achievement report failed: " + error);
    Answer(pendingAchievementReport_, GameServiceResult{false, error});
}

void GameCenterService::FixOrientation() {
    // The game's window is landscape whatever a sign-in view did; nothing to put right here.
}

}  // namespace quorvel
