// The results screen's titles by thresholds and height tier, its routes by mode and progress, and the
// lives ledger behind the HUD's coin count.
#include "ui/play/results_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/play/lives_ledger.h"
#include "ui/play/tap_feedback.h"

namespace quorvel {
namespace {

// Checks rules that need no scene, only plain values and callbacks. The callbacks stand for the
// draw of a message number and for the question whether a text key exists, so each test supplies
// its own and gets a fixed answer. The expected key then shows which message group was chosen and
// which number was drawn from it. In the ledger tests the order of calls matters, because each
// Select, Deselect or TakeCost changes what the later calls report.
constexpr int kFirstThreshold = 4;

ResultsMessages Groups() {
    ResultsMessages groups;
    groups.levelWon = {"won", 6};
    groups.runWon = {"run_won", 4};
    groups.levelLostHigh = {"high", 3};
    groups.levelLost = {"lost", 5};
    groups.runLost = {"run_lost", 4};
    return groups;
}

// Message numbers start at 1, so the count itself is a valid draw: six variants give "won.6".
int PickLast(int count) { return count; }

TEST(ResultsRules, LevelTitleFollowsTheThresholdAndTheHeightTier) {
    const ResultsMessages groups = Groups();
    struct Case {
        bool won;
        int tier;
        int collected;
        std::string key;
    };
    // The threshold is inclusive: with a first threshold of 4, three collected items get the fixed
    // key and four get the won group. Among the lost rows only tier 2 takes the high group, and
    // tier 3 falls back to the ordinary one.
    const Case cases[] = {
        {true, 0, 3, ResultsRules::kLevelCompleteKey},  // below the first threshold
        {true, 3, 4, "won.6"},
        {false, 2, 12, "high.3"},
        {false, 0, 12, "lost.5"},
        {false, 1, 0, "lost.5"},
        {false, 3, 0, "lost.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultsRules::LevelTitleKey(c.won, c.tier, c.collected, kFirstThreshold, groups, PickLast, false, {}), c.key)
            << c.won << " tier " << c.tier << " collected " << c.collected;
}

TEST(ResultsRules, GroupNumbersAreDrawnFromOneToTheCount) {
    const ResultsMessages groups = Groups();
    std::set<int> asked;
    // The draw receives the group's count, 4, and its answer goes into the key unchanged, which
    // gives "run_lost.2".
    const std::string key = ResultsRules::RunTitleKey(false, groups, [&](int n) {
        asked.insert(n);
        return 2;
    }, false, {});
    EXPECT_EQ(key, "run_lost.2");
    EXPECT_EQ(asked, std::set<int>{4});
}

TEST(ResultsRules, TheControllerVariantIsUsedOnlyWhereTheTableHasIt) {
    // Only one key has a controller text, so the lost title with a controller falls back to its
    // plain key.
    auto has = [](const std::string& key) { return key == "results.challenge_won.2.controller"; };
    EXPECT_EQ(ResultsRules::ChallengeTitleKey(true, 2, true, has), "results.challenge_won.2.controller");
    EXPECT_EQ(ResultsRules::ChallengeTitleKey(true, 2, false, has), "results.challenge_won.2");
    EXPECT_EQ(ResultsRules::ChallengeTitleKey(false, 3, true, has), "results.challenge_lost.3");
    // The fixed level-complete key never takes the suffix.
    EXPECT_EQ(ResultsRules::LevelTitleKey(true, 0, 0, kFirstThreshold, Groups(), PickLast, true, [](auto&) { return true; }),
              ResultsRules::kLevelCompleteKey);
}

TEST(ResultsRules, TheNextRouteNeedsFullProgressAndANextLevel) {
    using M = ResultsRules::Mode;
    struct Case {
        M mode;
        int world, level;
        float progress;
        bool next;
    };
    // With 3 worlds of 9 levels, counted from zero, 2/8 is the very last level and 1/8 leads on to
    // 2/0. Challenges pass -1 for both numbers and depend on progress alone.
    const Case cases[] = {
        {M::Level, 0, 3, 1.0f, true},    {M::Level, 2, 8, 1.0f, false},   // last level of the last world
        {M::Level, 2, 7, 1.0f, true},    {M::Level, 1, 8, 1.0f, true},    // the next world's first level
        {M::Level, 0, 3, 0.99f, false},  {M::Run, 0, 0, 1.0f, false},
        {M::Challenge, -1, -1, 1.0f, true}, {M::Challenge, -1, -1, 0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultsRules::OffersNextRoute(c.mode, c.world, c.level, 3, 9, c.progress), c.next)
            << static_cast<int>(c.mode) << " " << c.world << "/" << c.level << " at " << c.progress;
}

TEST(ResultsRules, ProgressIsGreenOnlyWhenItRoundsToAHundred) {
    // 0.996 is 99.6 percent and rounds to 100, while 0.994 is 99.4 and rounds to 99.
    EXPECT_EQ(ResultsRules::ProgressColor(0.996f), Color(0, 1, 0, 1));
    EXPECT_EQ(ResultsRules::ProgressColor(0.994f), Color(1, 0, 0, 1));
}

TEST(LivesLedger, ShownCoinsFollowTheOfferPickedLast) {
    LivesLedger ledger;
    ledger.Select(3, 250);
    EXPECT_EQ(ledger.ShownCoins(1000), 750);
    // A toggle group switching from three lives to five, in either order.
    ledger.Deselect(3);
    ledger.Select(5, 400);
    EXPECT_EQ(ledger.ShownCoins(1000), 600);
    ledger.Select(3, 250);
    // Dropping five after three was picked must leave the newer offer in place, so 1000 - 250 is
    // shown.
    ledger.Deselect(5);
    EXPECT_EQ(ledger.ShownCoins(1000), 750);
    // A free life in place of the paid one-life offer shows the whole balance.
    ledger.Select(1, 100);
    // Picking the same number of lives again replaces the price, here 100 by 0.
    ledger.Select(1, 0);
    EXPECT_EQ(ledger.ShownCoins(1000), 1000);
}

TEST(LivesLedger, ThePriceIsTakenOnceAndNothingWithoutAnOffer) {
    LivesLedger none;
    EXPECT_EQ(none.TakeCost(), 0);
    LivesLedger ledger;
    ledger.Select(5, 400);
    EXPECT_EQ(ledger.TakeCost(), 400);
    // Taking the price also clears it; otherwise the 600 below would show as 200.
    EXPECT_EQ(ledger.TakeCost(), 0);
    EXPECT_EQ(ledger.ShownCoins(600), 600);  // the balance already lost the price
    LivesLedger dropped;
    dropped.Select(3, 250);
    dropped.Deselect(3);
    EXPECT_EQ(dropped.TakeCost(), 0);
}

TEST(TapFeedback, ATapAtTheWindowsEdgeIsAMiss) {
    // 10.25 and 0.25 are exact in binary floating point, so this tap lies exactly on the edge.
    EXPECT_TRUE(TapFeedback::IsMiss(10.0f, 10.25f, 0.25f));
    EXPECT_FALSE(TapFeedback::IsMiss(10.0f, 10.2499f, 0.25f));
    EXPECT_FALSE(TapFeedback::IsMiss(10.0f, 9.9f, 0.25f));
    EXPECT_EQ(TapFeedback::ColourOf(true), Color(1, 0, 0, 1));
    EXPECT_EQ(TapFeedback::ColourOf(false), Color(0, 1, 0, 1));
}

}  // namespace
}  // namespace quorvel
