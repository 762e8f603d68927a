// The editor scene's builder: its component types and code-made board prefabs, then the scene file.
// A play started from the editor (a level outside the worlds) goes back to it when it ends or on Back.
#include "scenes/editor/editor_scene.h"

#include "core/director/game_director.h"
#include "engine/input/input.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "model/log/game_log.h"
#include "scenes/play/play_scene.h"
#include "tools/artgen/default_sprites.h"
#include "tools/editor/level_editor.h"

namespace quorvel {

namespace {

// Drawn over the tiles and their pickups.
constexpr int kCursorSortingOrder = 8;

void BuildScene() {
    PlayScene::RegisterSharedPrefabs();
    RegisterEditorPrefabTypes();
    Prefabs::Register(EditorScene::kCursorPrefabName, [] {
        Ref<GameObject> cursor = GameObject::Create("Cursor");
        Ref<SpriteRenderer> renderer = cursor->AddComponent<SpriteRenderer>();
        renderer->SetSprite(Sprites::Load("editor/cursor"));
        renderer->SetSortingOrder(kCursorSortingOrder);
        return cursor;
    });
    Ref<Prefab> scene = Prefabs::Get(EditorScene::kPrefabName);
    if (!scene) {
        GameLog::Error("editor scene: the scene file cannot be read; the scene is empty");
        return;
    }
    Instantiate(scene);
}

}  // namespace

void EditorScene::Register() {
    SceneManager::Register(kBuildIndex, "Level Editor", BuildScene);
}

}  // namespace quorvel
