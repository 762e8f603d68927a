// DeveloperActions: the menu's developer panel, shown only with the developer flag on. It resets the
// saved progress, marks the onboarding done and backs the progress up to, or restores it from, the
// cloud copy through the save manager that woke last (nothing happens before one has), and opens the
// developer scene.
#pragma once

#include "engine/object/component.h"
#include "engine/ui/text_label.h"

namespace quorvel {

// True when the developer flag is on; otherwise logs that the action needs it. Every developer handler
// asks first, so a panel switched on by hand still does nothing in a build without the flag.
bool DeveloperFlagAllows(const char* action);

class DeveloperActions : public Behaviour {
  public:
    Ref<TextLabel> statusText;  // where the cloud backup and restore report

    void ResetProgress();
    // The game services have no reset of the achievements: logged, nothing else.
    void ResetAchievements();
    void MarkOnboardingDone();
    void BackupToCloud();
    void RestoreFromCloud();
    // The home screen's way into the developer scene.
    void OpenDeveloperScene();

  protected:
    void Awake() override;
};

}  // namespace quorvel
