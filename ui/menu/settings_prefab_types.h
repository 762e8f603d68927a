// The settings screen's prefab types.
#pragma once

namespace quorvel {

// SettingsScreen and AnimatorBoolToggle, with the methods the screen's buttons call.
void RegisterSettingsPrefabTypes();

}  // namespace quorvel
