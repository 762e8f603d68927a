// The menu's component types, by the names prefab files use.
#pragma once

namespace quorvel {

// The splash, the scene root, the daily reset timer, the home screen, the world selection, the daily
// run chooser, the count popup and the coin labels, with the widgets, the element animator, the screen
// framework and the showcase they use. Calling again is harmless.
void RegisterMenuPrefabTypes();

}  // namespace quorvel
