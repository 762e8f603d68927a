// AchievementsReporter: turns play and progress into achievements. The thresholds are read from the
// AchievementKey value names; during play it follows the director's events (subscribed at each level
// start, after the play session, so the session's handlers run first); character achievements come from
// the progress facade's new-character event and the character shop. Everything goes to the game services
// of the services root, without callbacks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"

namespace quorvel {

class GameDirector;
class GameServiceIdTable;

class AchievementsReporter : public Behaviour {
  public:
    static constexpr const char* kLevelEventPrefix = "achievement_";
    static constexpr const char* kAllCharactersEvent = "achievement_all_characters";

    // Follows this director's play: started, finished and failed. A second call for the same director
    // replaces the handlers rather than doubling them.
    void Subscribe(GameDirector& director);

    // The character-count thresholds (mode true: every one not passed yet; false: only the one equal to
    // the count), then the all-characters achievement.
    static void ReportCharacterAchievements(bool mode);
    static void ReportCharacterCount(bool mode);
    static void ReportAllCharacters();
    // The thresholds of a category, in the order of the value names.
    static std::vector<int> ThresholdsFor(std::string_view prefix);
    // The name of value 25 without its trailing '1's.
    static std::string LevelPrefix();

    void OnPlayStarted();
    void OnLevelFinished(bool won);
    void OnLevelFailed();
    void ReportGamesPlayed();
    void ReportLevelComplete(int levelIndex);

  protected:
    void Awake() override;

  private:
    enum class Counter { A, C, D };
    void ReportCounter(Counter counter);
    void OnCharacterAdded() { ReportCharacterAchievements(true); }

    Ref<GameDirector> director_;
};

}  // namespace quorvel
