/*
 * Ties the names written in prefab files to the members of the developer components. Each Register
 * call opens the table of one type, and the Field and Method calls chained to it add pairs of a
 * string and a member pointer. The compiler checks the pointer but not the string, so a changed
 * string must change in the prefabs that use it too.
 */
#include "ui/menu/developer_prefab_types.h"

#include "engine/scene/prefab_types.h"
#include "ui/menu/developer_actions.h"
#include "ui/menu/developer_level_loader.h"
#include "ui/menu/developer_play_panel.h"

namespace quorvel {

void RegisterDeveloperPrefabTypes() {
    // A button method gets a name for prefabs through its line in this chain, so a new developer
    // action needs one here as well as its declaration.
    PrefabTypes::Register<DeveloperActions>("DeveloperActions")
        .Field("statusText", &DeveloperActions::statusText)
        .Method("ResetProgress", &DeveloperActions::ResetProgress)
        .Method("ResetAchievements", &DeveloperActions::ResetAchievements)
        .Method("MarkOnboardingDone", &DeveloperActions::MarkOnboardingDone)
        .Method("BackupToCloud", &DeveloperActions::BackupToCloud)
        .Method("RestoreFromCloud", &DeveloperActions::RestoreFromCloud)
        .Method("OpenDeveloperScene", &DeveloperActions::OpenDeveloperScene);
    PrefabTypes::Register<DeveloperPlayPanel>("DeveloperPlayPanel")
        .Field("switchLabel", &DeveloperPlayPanel::switchLabel)
        .Field("infoLabel", &DeveloperPlayPanel::infoLabel)
        .Method("ToggleNoFall", &DeveloperPlayPanel::ToggleNoFall)
        .Method("WinLevel", &DeveloperPlayPanel::WinLevel)
        .Method("CollectAndWin", &DeveloperPlayPanel::CollectAndWin)
        .Method("AddCoins", &DeveloperPlayPanel::AddCoins);
    PrefabTypes::Register<RunChunkLabel>("RunChunkLabel").Field("label", &RunChunkLabel::label);
    PrefabTypes::Register<DeveloperLevelLoader>("DeveloperLevelLoader")
        .Field("levelNameField", &DeveloperLevelLoader::levelNameField)
        .Method("OpenInEditor", &DeveloperLevelLoader::OpenInEditor)
        .Method("SetLevelNumber1", &DeveloperLevelLoader::SetLevelNumber1)
        .Method("SetLevelNumber2", &DeveloperLevelLoader::SetLevelNumber2)
        .Method("SetLevelNumber3", &DeveloperLevelLoader::SetLevelNumber3)
        .Method("PlayLevel", &DeveloperLevelLoader::PlayLevel)
        .Method("BackToMenu", &DeveloperLevelLoader::BackToMenu);
}

}  // namespace quorvel
