// What the results screen shows, worked out from a finished play: the title's key, the star bar, whether
// the next-level route is offered, and the colour of the progress. Nothing here touches the screen.
#pragma once

#include <functional>
#include <string>

#include "engine/math/color.h"
#include "model/config/game_config.h"

namespace quorvel {

class ResultsRules {
  public:
    static constexpr const char* kKeySeparator = ".";
    static constexpr const char* kControllerSuffix = ".controller";
    static constexpr const char* kLevelCompleteKey = "results.level_complete";
    static constexpr const char* kChallengeWonPrefix = "results.challenge_won.";
    static constexpr const char* kChallengeLostPrefix = "results.challenge_lost.";

    // Whether the localisation table holds a key (the controller variant test).
    using KeyTest = std::function<bool(const std::string&)>;
    // A number drawn from 1 to the count, both included.
    using Pick = std::function<int(int count)>;

    // The group's prefix, the separator and a drawn number; the prefix alone for an empty group.
    static std::string GroupKey(const ResultsMessageSet& group, const Pick& pick);
    // In controller mode a key the table also holds with the controller suffix takes the suffix.
    static std::string ControllerVariant(const std::string& key, bool controllerMode, const KeyTest& has);

    // Won below the first star threshold: the fixed level-complete key; won otherwise: the level-won
    // group; lost in height tier 2: the level-lost-high group; lost in any other tier: level-lost.
    static std::string LevelTitleKey(bool won, int tier, int collected, int firstThreshold,
                                     const ResultsMessages& groups, const Pick& pick, bool controllerMode,
                                     const KeyTest& has);
    static std::string RunTitleKey(bool won, const ResultsMessages& groups, const Pick& pick,
                                   bool controllerMode, const KeyTest& has);
    static std::string ChallengeTitleKey(bool won, int type, bool controllerMode, const KeyTest& has);

    enum class Mode { None, Level, Run, Challenge };
    // The next-level route is offered after a play at full progress, except for any run and for the
    // last level of the last world.
    static bool OffersNextRoute(Mode mode, int world, int level, int worldCount, int levelsInWorld,
                                float progress);

    // Green when the progress rounds to 100 %, red otherwise.
    static Color ProgressColor(float progress);
};

}  // namespace quorvel
