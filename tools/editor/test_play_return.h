// TestPlayReturn: takes a test play started in the level editor back to the editor. It survives the
// scene load; once the play scene is up it follows that scene's director, and when the play ends (or
// Back is pressed) the director's editor route opens the editor with the level's name and autoload.
#pragma once

#include "core/director/game_director.h"
#include "engine/core/world.h"
#include "engine/object/component.h"

namespace quorvel {

class TestPlayReturn : public Behaviour {
  public:
    static constexpr int kPlayScene = 3;
    static constexpr int kEditorScene = 5;
    // Seconds the ended play stays in view before the editor opens.
    static constexpr float kSecondsAfterEnd = 1.5f;

    // One carrier at a time: a second test play replaces the first one's.
    static void Begin();

    Ref<GameDirector> followed() const { return director_; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void OnSceneLoaded(const SceneInfo& scene);
    void OnPlayFinished(bool won);
    void Return();

    Ref<GameDirector> director_;
    bool ended_ = false;
    float endedAt_ = 0.0f;
    bool returned_ = false;
};

}  // namespace quorvel
