// AchievementsReporter: a recording stand-in for the play scene's achievements reporter. It keeps
// the calls made to it so they can be checked; the real reporter replaces it later.
#pragma once

#include <vector>

#include "engine/object/component.h"

namespace quorvel {

class GameDirector;

class AchievementsReporter : public Behaviour {
  public:
    // The real reporter adds its handlers to the director's events here; this one counts the calls.
    void Subscribe(GameDirector& director);
    int subscriptions() const { return subscriptions_; }

    // Records the call: true asks for every character-count threshold reached, false for the one
    // equal to the count.
    static void ReportCharacterAchievements(bool reportAllReached);

    // The arguments of the calls so far, oldest first.
    static const std::vector<bool>& RecordedCharacterReports();
    static void ClearRecording();

  protected:
    // Follows the owned characters of the saved progress: every new one is reported.
    void Awake() override;

  private:
    void OnCharacterAdded() { ReportCharacterAchievements(true); }
    int subscriptions_ = 0;
};

}  // namespace quorvel
