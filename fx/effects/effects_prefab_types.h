// The effects as prefab files name them: celebrations and particle helpers, the light fade, the physics
// burst, the mesh rebuilder and material animator, ripples, the reveal, the platform toggles and conditions.
#pragma once

namespace quorvel {

// Registers them (and the records they hold); call before reading the files that use them.
void RegisterEffectsPrefabTypes();

}  // namespace quorvel
