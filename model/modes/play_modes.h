// The mode records a play scene is opened with: a catalogue level, a generated run or a challenge stage.
// Plain data handed through the scene arguments; the director keeps the one it receives.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// A hand-made level. World and level are zero-based; -1 when the level is not in the catalogue.
struct LevelParams {
    std::string name;
    int world = -1;
    int level = -1;

    LevelParams() = default;
    explicit LevelParams(std::string levelName);
    LevelParams(std::string levelName, int worldIndex, int levelIndex);

    // One line for logs: world, level, then name.
    std::string ToString() const;
};

// A generated run: the generator reads the first six values, the colouring, HUD and results read the
// difficulty (1 to 3 for the daily run, 2 for the developer run).
struct RunParams {
    int seed;
    float weightA;
    float weightB;
    float weightC;
    int targetLength;
    int pickupMaximum;
    int difficulty;

    RunParams(int seedValue, float poolWeightA, float poolWeightB, float poolWeightC, int length,
              int pickupMax, int difficultyValue);
};

// A stage of the challenge sequence. Creators set type and name; the director writes the tempo before
// play. Fields start zeroed so a half-filled record never reads garbage.
struct ChallengeParams {
    int type = 0;
    std::string name;
    float tempo = 0.0f;

    ChallengeParams() = default;
};

// Challenge level texts are named by this prefix followed by the stage number in decimal.
inline constexpr std::string_view kChallengeNamePrefix = "challenge_";
std::string ChallengeLevelName(int type);

}  // namespace quorvel
