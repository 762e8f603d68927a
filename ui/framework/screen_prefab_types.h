// The screen framework's component types, by the names prefab files use.
#pragma once

namespace quorvel {

// Registers the screen base and plain screens, the navigator, the UI root, the dialog and its buttons,
// the overlay and the popup host. Call before reading a screen's file; calling again is harmless.
void RegisterScreenPrefabTypes();

}  // namespace quorvel
