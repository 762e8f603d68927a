// Constructors and the text form of the play-mode records.
#include "model/modes/play_modes.h"

#include <utility>

namespace quorvel {

// Fills the play-mode records and forms their texts; a level built from a name alone keeps world
// and level at -1, the mark for one outside the catalogue.
LevelParams::LevelParams(std::string levelName) : name(std::move(levelName)) {}

LevelParams::LevelParams(std::string levelName, int worldIndex, int levelIndex)
    : name(std::move(levelName)), world(worldIndex), level(levelIndex) {}

std::string LevelParams::ToString() const {
    return "world " + std::to_string(world) + ", level " + std::to_string(level) + ", name '" + name + "'";
}

// The three weights are adjacent floats, so swapped arguments still compile; keep callers in this
// order.
RunParams::RunParams(int seedValue, float poolWeightA, float poolWeightB, float poolWeightC, int length,
                     int pickupMax, int difficultyValue)
    : seed(seedValue),
      weightA(poolWeightA),
      weightB(poolWeightB),
      weightC(poolWeightC),
      targetLength(length),
      pickupMaximum(pickupMax),
      difficulty(difficultyValue) {}

std::string ChallengeLevelName(int type) {
    // The number is not padded: type 7 gives "challenge_7".
    return std::string(kChallengeNamePrefix) + std::to_string(type);
}

}  // namespace quorvel
