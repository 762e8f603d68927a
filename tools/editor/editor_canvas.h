// EditorCanvas: the editor scene's canvas holder. It gives the camera through which the tile drag
// handle projects its release-limit marker, and swaps two objects when the scene wakes.
#pragma once

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"

namespace quorvel {

class EditorCanvas : public Behaviour {
  public:
    Ref<GameObject> shownOnAwake;
    Ref<GameObject> hiddenOnAwake;
    // None for a canvas drawn straight onto the screen.
    Ref<Camera> canvasCamera;

    static Ref<EditorCanvas> Instance();

  protected:
    void Awake() override;
};

}  // namespace quorvel
