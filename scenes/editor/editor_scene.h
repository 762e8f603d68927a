// The level editor's scene (build index 5): the prefab file "scenes/editor" (camera, board root, tile
// drag handle, edit operations, the editor and its screen) over the shared board prefabs, and the way
// back from a test play to the editor.
#pragma once

namespace quorvel {

class EditorScene {
  public:
    static constexpr int kBuildIndex = 5;
    static constexpr const char* kPrefabName = "scenes/editor";
    static constexpr const char* kCursorPrefabName = "editor/cursor";

    // Registers the scene's types, prefabs and builder with the engine, and the return from a test
    // play. Safe to call again after a reboot.
    static void Register();
};

}  // namespace quorvel
