// TestPlayReturn: following the play scene's director and going back to the editor.
#include "tools/editor/test_play_return.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene_manager.h"

namespace quorvel {

void TestPlayReturn::Begin() {
    // Must run before the new carrier exists, or the search could find and destroy that one.
    if (Ref<TestPlayReturn> old = FindObjectOfType<TestPlayReturn>()) Destroy(old->gameObjectRef());
    Ref<GameObject> carrier = GameObject::Create("Test Play Return");
    DontDestroyOnLoad(*carrier);
    carrier->AddComponent<TestPlayReturn>();
}

void TestPlayReturn::Awake() {
    SceneManager::sceneLoaded().Add(this, &TestPlayReturn::OnSceneLoaded);
}

void TestPlayReturn::OnSceneLoaded(const SceneInfo& scene) {
    // An editor load ends the carrier only after Return has run.
    if (scene.buildIndex == kEditorScene && returned_) {
        Destroy(gameObjectRef());
        return;
    }
    if (scene.buildIndex != kPlayScene) return;
    director_ = FindObjectOfType<GameDirector>();
    if (director_) director_->PlayFinished.Add(this, &TestPlayReturn::OnPlayFinished);
}

void TestPlayReturn::OnPlayFinished(bool) {
    ended_ = true;
    // The wait counts from here: a play ended at 10.0 returns in the first frame at 11.5 or later.
    endedAt_ = Time::time();
}

void TestPlayReturn::Update() {
    // Stops a second Return while the editor scene is still loading, and guarantees Return a
    // director to call.
    if (returned_ || !director_) return;
    if (Input::GetButtonDown(Buttons::kBack) || (ended_ && Time::time() - endedAt_ >= kSecondsAfterEnd)) Return();
}

void TestPlayReturn::Return() {
    // Set before the call, so OnSceneLoaded finds it set however soon the editor scene loads.
    returned_ = true;
    director_->EditLevel();
}

}  // namespace quorvel
