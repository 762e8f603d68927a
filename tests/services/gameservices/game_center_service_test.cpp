// GameCenterService over a scripted plug-in: sign-in and the achievement list, complete achievements
// reported once, progress percent, the leaderboard views, score loads, pending callbacks replaced by
// newer requests, and answers that nobody asked for.
#include "services/gameservices/game_center_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/log/game_log.h"
#include "tests/services/gameservices/scripted_game_services_plugin.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using Strings = std::vector<std::string>;

// Plays both sides of a conversation: a test makes a request on the service, compares the lines
// the plug-in wrote down, then raises the plug-in's event and looks at what the callback received.
// SetUp registers one leaderboard and two achievements before Init, and results gather in results_
// in the order in which they arrive. The two tests without the fixture need no plug-in, as they
// check the time scope mapping and the lookups in a list of scores.
class GameCenterServiceTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The level is set through a static call and outlives the fixture, so TearDown resets it.
        // Several tests look for warnings in the log.
        DebugSwitches::SetLogLevel(4);
        plugin_ = std::make_shared<testing::ScriptedGameServicesPlugin>();
        service_ = std::make_unique<GameCenterService>(plugin_);
        service_->AddLeaderboardId("games_played", "lb.games");
        service_->AddAchievementId("Level1", "ach.level1");
        service_->AddAchievementId("Jumps100", "ach.jumps100");
        service_->Init();
        // Drops whatever the registrations and Init recorded, so a test can compare the whole list
        // with the lines it caused itself.
        plugin_->calls.clear();
    }
    void TearDown() override {
        // The service goes first, while the engine is still up and plugin_ still holds the
        // plug-in.
        service_.reset();
        DebugSwitches::ResetForTests();
        EngineTest::TearDown();
    }

    // A callback that writes what it received into results_.
    GameServiceIdTable::ResultCallback Keep(const std::string& tag) {
        // The tag is copied, because the callback may run long after Keep has returned. It gives
        // lines such as "first ok" or "again failed: cancelled".
        return [this, tag](const GameServiceResult& r) {
            results_.push_back(tag + (r.success ? " ok" : " failed: " + r.message));
        };
    }

    // Shared with the service, so that the test reads the calls and raises the answers on the very
    // object the service talks to.
    std::shared_ptr<testing::ScriptedGameServicesPlugin> plugin_;
    std::unique_ptr<GameCenterService> service_;
    Strings results_;
};

TEST_F(GameCenterServiceTest, ACompleteAchievementIsSentOnceAndThenAnsweredAtOnce) {
    service_->ReportAchievement("Level1", Keep("first"));
    // The banner is asked for together with the report, before any answer has come.
    EXPECT_EQ(plugin_->calls, (Strings{"achievement [ach.level1] 100.000000", "banner"}));
    EXPECT_TRUE(results_.empty()) << "the answer waits for the plug-in";
    // The answer carries the plug-in's identifier, not the key Level1 that the caller used;
    // IsReported is asked by that identifier too.
    plugin_->AchievementReported.Raise("ach.level1");
    EXPECT_EQ(results_, Strings{"first ok"});
    EXPECT_TRUE(service_->IsReported("ach.level1"));

    plugin_->calls.clear();
    // No event is raised after this call, so the second "ok" below can only come from within the
    // call itself.
    service_->ReportAchievement("Level1", Keep("again"));
    EXPECT_TRUE(plugin_->calls.empty()) << "nothing goes to the plug-in for a complete achievement";
    EXPECT_EQ(results_, (Strings{"first ok", "again ok"}));
}

TEST_F(GameCenterServiceTest, SignInAsksForTheListAndListedCompleteAchievementsAreNotSentAgain) {
    service_->Authenticate(Keep("sign-in"));
    EXPECT_EQ(plugin_->Requests(), Strings{"authenticate true"});
    plugin_->PlayerAuthenticated.Raise();
    EXPECT_EQ(results_, Strings{"sign-in ok"});
    // The service asks for the list by itself once the sign-in has succeeded.
    EXPECT_EQ(plugin_->Requests(), (Strings{"authenticate true", "get achievements"}));

    // The second member tells whether the achievement is complete. Only ach.jumps100 is, so only
    // that one counts as reported afterwards.
    plugin_->AchievementsLoaded.Raise({{"ach.jumps100", true, "a hundred jumps"}, {"ach.level1", false, "level one"}});
    plugin_->calls.clear();
    service_->ReportAchievement("Jumps100", nullptr);
    EXPECT_TRUE(plugin_->calls.empty());
    // Level1 was in the list but not complete, so its report still has to go out.
    service_->ReportAchievement("Level1", nullptr);
    EXPECT_EQ(plugin_->Requests(), Strings{"achievement [ach.level1] 100.000000"});

    service_->Authenticate(Keep("again"));
    // A sign-in asked for after a successful one has its own callback, and the failure reaches
    // that one only.
    plugin_->AuthenticationFailed.Raise("cancelled");
    EXPECT_EQ(results_, (Strings{"sign-in ok", "again failed: cancelled"}));
}

TEST_F(GameCenterServiceTest, ProgressIsSentAsAClampedPercentEveryTime) {
    struct Case {
        int current, target;
        std::string sent;
    };
    // The percent is current times 100 over target, held between 0 and 100: 7 of 10 gives 70, 15
    // of 10 would be 150 and is sent as 100, and -3 of 10 would be -30 and is sent as 0.
    const std::vector<Case> cases = {
        {7, 10, "achievement [ach.jumps100] 70.000000"},
        {15, 10, "achievement [ach.jumps100] 100.000000"},
        {-3, 10, "achievement [ach.jumps100] 0.000000"},
        {10, 10, "achievement [ach.jumps100] 100.000000"},
    };
    for (const Case& c : cases) {
        plugin_->calls.clear();
        service_->ReportAchievementProgress("Jumps100", c.current, c.target, nullptr);
        EXPECT_EQ(plugin_->Requests(), Strings{c.sent}) << c.current << " of " << c.target;
        // Each report is answered before the next case. The last case stands at 100 percent, which
        // the step after the loop builds on.
        plugin_->AchievementReported.Raise("ach.jumps100");
    }
    // Complete now, and still sent: progress does not look at the reported set.
    plugin_->calls.clear();
    service_->ReportAchievementProgress("Jumps100", 1, 10, nullptr);
    EXPECT_EQ(plugin_->Requests(), Strings{"achievement [ach.jumps100] 10.000000"});
}

TEST_F(GameCenterServiceTest, ProgressWithoutATargetIsNotSent) {
    // A target of zero would make the percent a division by zero. The callback gets its failure
    // within the call, as no event is raised here.
    service_->ReportAchievementProgress("Jumps100", 5, 0, Keep("progress"));
    EXPECT_TRUE(plugin_->calls.empty());
    EXPECT_EQ(results_, Strings{"progress failed: no target"});
    EXPECT_TRUE(log_->Contains(LogType::Warning, "has no target"));
}

TEST_F(GameCenterServiceTest, AnUnregisteredKeyIsWarnedAboutAndSentWithoutAnIdentifier) {
    service_->ReportAchievement("Level99", nullptr);
    service_->ReportScore("nowhere", 12, nullptr);
    EXPECT_EQ(plugin_->Requests(), (Strings{"achievement [] 100.000000", "score 12 <none>"}));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "Level99"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "nowhere"));
}

TEST_F(GameCenterServiceTest, LeaderboardViewsFollowTheLastRequestWhenTheTitlesArrive) {
    // A view opens in two steps: the request only asks for the titles, and their arrival opens the
    // view.
    service_->ShowLeaderboard("games_played", 1);
    plugin_->LeaderboardTitlesLoaded.Raise();
    // Scope 5 is not one the plug-in is given; it goes out as 2, as the second view line shows.
    service_->ShowLeaderboard("games_played", 5);
    plugin_->LeaderboardTitlesLoaded.Raise();
    // One leaderboard, then all of them before the titles come: all of them open.
    service_->ShowLeaderboard("games_played", 0);
    // This request comes before any titles and replaces the wish for a single leaderboard, along
    // with its scope 0.
    service_->ShowLeaderboards(2);
    plugin_->LeaderboardTitlesLoaded.Raise();
    // Two title loads were asked for, so two answers come. Each opens a view, and both follow the
    // last request: scope 2 and no identifier.
    plugin_->LeaderboardTitlesLoaded.Raise();
    EXPECT_EQ(plugin_->Requests(), (Strings{"titles", "view 0 1 lb.games", "titles", "view 0 2 lb.games", "titles",
                                            "titles", "view 0 2 <none>", "view 0 2 <none>"}));
}

TEST_F(GameCenterServiceTest, ScoresLoadTheTopHundredIntoRecords) {
    std::vector<std::string> got;
    service_->LoadScores("games_played", 1, true, 0, [&](const GameServiceReply& reply) {
        // The reply holds its data through a base type, and the cast gives null for any other
        // kind. The ASSERT below leaves only this lambda; the test itself goes on and then fails
        // at the comparison of got.
        auto* scores = dynamic_cast<LeaderboardScores*>(reply.data.get());
        ASSERT_NE(scores, nullptr);
        for (const LeaderboardScore& s : scores->entries)
            got.push_back(s.playerId + " " + std::to_string(s.value) + " " + s.displayText + " " +
                          std::to_string(s.dateUtcSeconds));
    });
    // The friends flag and scope 1 pass through unchanged, followed by start 1 and length 100, the
    // top hundred.
    EXPECT_EQ(plugin_->Requests(), Strings{"scores true 1 1 100 lb.games"});
    plugin_->ScoresLoaded.Raise({{"p1", 40, "40 pts", 86400}, {"p2", 12, "12 pts", 0}});
    EXPECT_EQ(got, (Strings{"p1 40 40 pts 86400", "p2 12 12 pts 0"}));

    bool failed = false;
    service_->LoadScores("games_played", 0, false, 0, [&](const GameServiceReply& reply) {
        // A failure must bring the plug-in's message and no data. The flag also stays false when
        // the callback is never called, so that case fails as well.
        failed = !reply.success && reply.message == "offline" && !reply.data;
    });
    plugin_->ScoresFailed.Raise("offline");
    EXPECT_TRUE(failed);
}

TEST_F(GameCenterServiceTest, ANewerRequestTakesThePendingCallback) {
    service_->ReportScore("games_played", 1, Keep("older"));
    // There is one place for a pending score callback. The newer one takes it, and the older is
    // dropped without an answer.
    service_->ReportScore("games_played", 2, Keep("newer"));
    plugin_->ScoreReported.Raise();
    // The success before it has used up the callback, so this failure finds nobody to tell.
    plugin_->ScoreReportFailed.Raise("late");
    EXPECT_EQ(results_, Strings{"newer ok"});

    // A player answer reaches both kinds of player request, whichever caused it.
    std::string local, other;
    service_->LoadLocalPlayer([&](std::shared_ptr<GameServicePlayer> p) { local = p ? p->Alias() : "none"; });
    service_->LoadPlayer("p7", [&](std::shared_ptr<GameServicePlayer> p, const std::string&) {
        other = p ? p->Alias() : "none";
    });
    // Only the last request is compared, which leaves open what the load of the local player asks
    // for.
    EXPECT_EQ(plugin_->Requests().back(), "players p7 false false");
    // One event answers both waiting callbacks, so even the local player's callback receives p7
    // here.
    plugin_->PlayersLoaded.Raise({PluginPlayer{"p7", "Seven"}});
    EXPECT_EQ(local, "Seven");
    EXPECT_EQ(other, "Seven");
}

TEST_F(GameCenterServiceTest, AnswersNobodyAskedForChangeNothingAndAreLogged) {
    int called = 0;
    auto count = [&](const GameServiceResult&) { ++called; };
    // Each entry pairs a name for the failure messages with the raising of one event while no
    // request is pending.
    const std::vector<std::pair<std::string, std::function<void()>>> unasked = {
        {"signed in", [&] { plugin_->PlayerAuthenticated.Raise(); }},
        {"sign-in failed", [&] { plugin_->AuthenticationFailed.Raise("x"); }},
        {"achievement list", [&] { plugin_->AchievementsLoaded.Raise({{"ach.level1", true, "level one"}}); }},
        {"achievement list failed", [&] { plugin_->AchievementsFailed.Raise("x"); }},
        {"players", [&] { plugin_->PlayersLoaded.Raise({PluginPlayer{"p", "P"}}); }},
        {"titles", [&] { plugin_->LeaderboardTitlesLoaded.Raise(); }},
        {"titles failed", [&] { plugin_->LeaderboardTitlesFailed.Raise("x"); }},
        {"scores", [&] { plugin_->ScoresLoaded.Raise({}); }},
        {"scores failed", [&] { plugin_->ScoresFailed.Raise("x"); }},
        {"score reported", [&] { plugin_->ScoreReported.Raise(); }},
        {"score report failed", [&] { plugin_->ScoreReportFailed.Raise("x"); }},
        {"achievement reported", [&] { plugin_->AchievementReported.Raise("ach.level1"); }},
        {"achievement report failed", [&] { plugin_->AchievementReportFailed.Raise("x"); }},
    };
    for (const auto& [name, raise] : unasked) {
        // Cleared for each event, so that a warning found afterwards belongs to this event and not
        // to an earlier one.
        log_->Clear();
        raise();
        EXPECT_TRUE(plugin_->calls.empty()) << name;
        EXPECT_TRUE(log_->Contains(LogType::Warning, "unasked")) << name;
    }
    plugin_->ProfileImageLoaded.Raise("an image");  // only logged
    EXPECT_FALSE(service_->IsReported("ach.level1")) << "neither the list nor the report was asked for";

    // Answered twice: the second answer is ignored.
    service_->ReportAchievement("Jumps100", count);
    plugin_->AchievementReported.Raise("ach.jumps100");
    plugin_->AchievementReported.Raise("ach.jumps100");
    // A failure after the success finds no callback either, so three events for one request leave
    // the count at 1.
    plugin_->AchievementReportFailed.Raise("x");
    EXPECT_EQ(called, 1);
    // An answer for another achievement than the one asked about.
    service_->ReportAchievement("Level1", count);
    // The request for ach.level1 stays open: this answer neither calls its callback nor adds the
    // foreign identifier to the reported set.
    plugin_->AchievementReported.Raise("ach.other");
    EXPECT_FALSE(service_->IsReported("ach.other"));
    EXPECT_EQ(called, 1);
}

TEST(GameCenterServiceTimeScope, OnlyTodayAndThisWeekPassThrough) {
    // 0 and 1 go through as they are and the rest become 2, here 2 itself, 5 and -1.
    for (auto [scope, sent] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-1, 2}})
        EXPECT_EQ(GameCenterService::ToPluginTimeScope(scope), sent) << scope;
}

TEST(LeaderboardScoresQueries, FindPlayerAndNeighbours) {
    LeaderboardScores scores;
    // The entries are not in order of score, so the lookups cannot take a neighbour in the list
    // for a neighbour in score.
    scores.entries = {{"a", 50, "", 0}, {"me", 30, "", 0}, {"b", 20, "", 0}, {"c", 35, "", 0}, {"d", 10, "", 0}};
    ASSERT_TRUE(scores.FindPlayer("c"));
    EXPECT_EQ(scores.FindPlayer("c")->value, 35);
    EXPECT_FALSE(scores.FindPlayer("zz"));
    std::vector<std::string> below;
    // Around a score of 30, below collects the players with 20 and 10. The first slot holds the
    // nearest lower score, b with 20, and the second the nearest higher one, c with 35 rather than
    // a with 50.
    auto around = scores.FindNeighbours("me", 30, below);
    EXPECT_EQ(below, (std::vector<std::string>{"b", "d"}));
    ASSERT_TRUE(around[0] && around[1]);
    EXPECT_EQ(around[0]->playerId, "b");
    EXPECT_EQ(around[1]->playerId, "c");
}

}  // namespace
}  // namespace quorvel
