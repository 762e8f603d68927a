// EditorCanvas: its scene instance and the object swap on awake.
#include "tools/editor/editor_canvas.h"

#include "tools/editor/scene_instance.h"

namespace quorvel {

Ref<EditorCanvas> EditorCanvas::Instance() {
    return SceneInstance<EditorCanvas>::Get();
}

void EditorCanvas::Awake() {
    SceneInstance<EditorCanvas>::Set(this);
    if (shownOnAwake) shownOnAwake->SetActive(true);
    if (hiddenOnAwake) hiddenOnAwake->SetActive(false);
}

}  // namespace quorvel
