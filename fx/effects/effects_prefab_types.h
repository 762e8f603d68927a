// The effects as prefab files name them: celebrations, ripples, the platform toggles and conditions.
#pragma once

namespace quorvel {

// Registers them (and the records they hold); call before reading the files that use them.
void RegisterEffectsPrefabTypes();

}  // namespace quorvel
