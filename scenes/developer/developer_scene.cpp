/*
 * Registers a scene builder with the scene manager and, when the scene is built, sets up the
 * shared, menu and developer prefab types before instantiating the scene's prefab.
 */
#include "scenes/developer/developer_scene.h"

#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "model/log/game_log.h"
#include "scenes/editor/editor_scene.h"
#include "scenes/play/play_scene.h"
#include "ui/menu/developer_prefab_types.h"
#include "ui/menu/menu_prefab_types.h"

namespace quorvel {

namespace {

void BuildScene() {
    // The flag is tested at build time, so the scene can be registered regardless of the switch.
    if (!DebugSwitches::IsDeveloperFlag()) {
        GameLog::Error("developer scene: refused without the developer flag; the scene is empty");
        return;
    }
    PlayScene::RegisterSharedPrefabs();
    RegisterMenuPrefabTypes();
    RegisterDeveloperPrefabTypes();
    if (!Instantiate(Prefabs::Get(DeveloperScene::kPrefabName)))
        GameLog::Error("developer scene: the scene file cannot be read; the scene is empty");
}

}  // namespace

void DeveloperScene::Register() {
    EditorScene::Register();
    SceneManager::Register(kBuildIndex, "Developer", BuildScene);
}

}  // namespace quorvel
