// PlayAnalytics: the director's analytics of a play, as a listener of its events: the level, run or
// challenge start when the board is built, the start of play (mode, level, bought lives, character)
// and its end (won or lost, progress, plays). The quit and the restart from a checkpoint are sent by
// the director's own operations, which no event tells apart.
#pragma once

#include <string>

#include "engine/object/component.h"

namespace quorvel {

class GameDirector;

// The event and parameter names the director and its listener share.
namespace PlayAnalyticsNames {
inline constexpr const char* kLevelStartEvent = "level_start";
inline constexpr const char* kRunStartEvent = "run_start";
inline constexpr const char* kChallengeStartEvent = "challenge_start";
inline constexpr const char* kQuitEvent = "level_quit";
inline constexpr const char* kRestartCheckpointEvent = "restart_checkpoint";
inline constexpr const char* kRunStartedEvent = "run_started";
inline constexpr const char* kLevelStartedEvent = "level_started";
inline constexpr const char* kLivesBoughtEvent = "lives_bought";
inline constexpr const char* kCharacterEvent = "character";
inline constexpr const char* kLivesUsedEvent = "lives_used";
inline constexpr const char* kWonEvent = "play_won";
inline constexpr const char* kLostEvent = "play_lost";
inline constexpr const char* kRunWonEvent = "run_won";
inline constexpr const char* kRunLostEvent = "run_lost";
inline constexpr const char* kLevelWonPrefix = "won_level_";
inline constexpr const char* kLevelLostPrefix = "lost_level_";
inline constexpr const char* kLevelParam = "level";
inline constexpr const char* kPlaysParam = "plays";
inline constexpr const char* kCompletedParam = "completed";
inline constexpr const char* kProgressParam = "progress";
inline constexpr const char* kPickupsParam = "pickups";
inline constexpr const char* kTierParam = "tier";
inline constexpr const char* kIndexParam = "index";
inline constexpr const char* kCountParam = "count";
inline constexpr const char* kCharacterParam = "name";

// The value rounded down to a multiple of 10, as decimal text.
std::string Round10(int value);
}  // namespace PlayAnalyticsNames

class PlayAnalytics : public Behaviour {
  public:
    // Once, by the scene's builder: listens to this director's events.
    void Follow(GameDirector& director);

    void OnBoardReady();
    void OnPlayStarted();
    void OnPlayFinished(bool won);

  private:
    Ref<GameDirector> director_;
};

}  // namespace quorvel
