// Defaults of the member records that depend on the platform or build a table.
#include "save/record/member_records.h"

#include "model/log/game_log.h"

namespace quorvel {

bool PlayerStatsRecord::DefaultNoAds() {
    return PlatformInfo::Is(PlatformInfo::kPhone);
}

ScoreTierMap LevelProgressRecord::DefaultTierBests() {
    return ScoreTierMap{{0, kNoScoreResult}, {1, kNoScoreResult}, {2, kNoScoreResult}};
}

}  // namespace quorvel
