#include "ui/menu/developer_actions.h"

#include <string>

#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "ui/menu/home_screen.h"

namespace quorvel {

bool DeveloperFlagAllows(const char* action) {
    if (DebugSwitches::IsDeveloperFlag()) return true;
    GameLog::Warning(std::string("developer: '") + action + "' needs the developer flag");
    return false;
}

void DeveloperActions::Awake() {
    // Before the first frame is drawn, so a shipped build never shows the panel at all.
    if (!DebugSwitches::IsDeveloperFlag()) gameObject().SetActive(false);
}

void DeveloperActions::ResetProgress() {
    if (!DeveloperFlagAllows("reset progress")) return;
    // The first facade serves the process even once its scene is gone: a plain reference test.
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (!progress.IsNull()) progress->ResetProgress();
}

void DeveloperActions::ResetAchievements() {
    if (!DeveloperFlagAllows("reset achievements")) return;
    if (PlatformInfo::Is(PlatformInfo::kPhone))
        GameLog::Warning("developer: the game services offer no reset of the achievements");
}

void DeveloperActions::MarkOnboardingDone() {
    if (!DeveloperFlagAllows("mark onboarding done")) return;
    // The first facade serves the process even once its scene is gone: a plain reference test.
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (!progress.IsNull()) progress->MarkOnboardingDone();
}

void DeveloperActions::BackupToCloud() {
    if (!DeveloperFlagAllows("backup to cloud")) return;
    SaveManager::RunDeveloperBackup(statusText ? statusText.get() : nullptr);
}

void DeveloperActions::RestoreFromCloud() {
    if (!DeveloperFlagAllows("restore from cloud")) return;
    SaveManager::RunDeveloperRestore(statusText ? statusText.get() : nullptr);
}

void DeveloperActions::OpenDeveloperScene() {
    if (!DeveloperFlagAllows("open the developer scene")) return;
    if (Ref<HomeScreen> home = World::Current().FindObjectOfType<HomeScreen>(true))
        home->OpenDeveloperScene();
    else
        GameLog::Warning("developer: no home screen to open the developer scene from");
}

}  // namespace quorvel
