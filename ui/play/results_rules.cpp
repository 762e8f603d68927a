// The results screen's titles, routes and colours.
#include "ui/play/results_rules.h"

#include "engine/math/mathf.h"

namespace quorvel {

// Turns a play's outcome into title keys, the next-level decision and a colour, with the random
// draw and the key lookup passed in as functions. Titles are built from a message group or a
// challenge type and go through ControllerVariant, except the fixed level-complete key. A prefix
// "a" with 3 variants and a draw of 2 gives "a.2".
std::string ResultsRules::GroupKey(const ResultsMessageSet& group, const Pick& pick) {
    if (group.variants < 1) return group.keyPrefix;
    return group.keyPrefix + kKeySeparator + std::to_string(pick(group.variants));
}

std::string ResultsRules::ControllerVariant(const std::string& key, bool controllerMode, const KeyTest& has) {
    if (!controllerMode) return key;
    std::string longer = key + kControllerSuffix;
    // Without a lookup function, or without a controller text, the plain key is kept.
    return has && has(longer) ? longer : key;
}

std::string ResultsRules::LevelTitleKey(bool won, int tier, int collected, int firstThreshold,
                                        const ResultsMessages& groups, const Pick& pick, bool controllerMode,
                                        const KeyTest& has) {
    if (won && collected < firstThreshold) return kLevelCompleteKey;
    const ResultsMessageSet& group = won ? groups.levelWon : (tier == 2 ? groups.levelLostHigh : groups.levelLost);
    return ControllerVariant(GroupKey(group, pick), controllerMode, has);
}

std::string ResultsRules::RunTitleKey(bool won, const ResultsMessages& groups, const Pick& pick,
                                      bool controllerMode, const KeyTest& has) {
    return ControllerVariant(GroupKey(won ? groups.runWon : groups.runLost, pick), controllerMode, has);
}

std::string ResultsRules::ChallengeTitleKey(bool won, int type, bool controllerMode, const KeyTest& has) {
    std::string key = std::string(won ? kChallengeWonPrefix : kChallengeLostPrefix) + std::to_string(type);
    return ControllerVariant(key, controllerMode, has);
}

bool ResultsRules::OffersNextRoute(Mode mode, int world, int level, int worldCount, int levelsInWorld,
                                   float progress) {
    // Indexes start at 0: with 3 worlds and 10 levels in the last, world 2, level 9 is the end.
    const bool lastWorld = mode == Mode::Level && world >= worldCount - 1;
    const bool lastLevel = mode == Mode::Level && level >= levelsInWorld - 1;
    // Progress is compared exactly, so 0.999 gives no route although ProgressColor shows it green.
    if ((lastWorld && lastLevel && mode != Mode::Challenge) || progress != 1.0f || mode == Mode::Run)
        return false;
    return true;
}

Color ResultsRules::ProgressColor(float progress) {
    // 0.996 rounds to 100 and is green; 0.994 rounds to 99 and is red.
    return Mathf::RoundToInt(progress * 100.0f) == 100 ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1);
}

}  // namespace quorvel
