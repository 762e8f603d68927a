// GameServicesStore: the text form of what the off-device game services keep (achievement key to best
// percent, leaderboard key to best score). Parsing is pure and never throws: outside text either reads
// or does not.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

struct GameServicesStore {
    std::map<std::string, float> achievements;  // percent in [0, 100]
    std::map<std::string, std::int64_t> bestScores;

    // None for text that is not a JSON object. Entries of the wrong kind are skipped; percents outside
    // [0, 100] are pulled inside.
    static std::optional<GameServicesStore> Parse(std::string_view text);
    // Percents to 0.01.
    std::string Dump() const;
};

}  // namespace quorvel
