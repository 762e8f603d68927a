// The play scene's screen types, by the names prefab files use.
#pragma once

namespace quorvel {

// Registers the overlay, the HUD and its parts, the extra-life offer, the popups, the results and the
// rewarded coins button, with the framework's and the widgets' types they build on. Calling again is
// harmless.
void RegisterPlayScreenPrefabTypes();

}  // namespace quorvel
