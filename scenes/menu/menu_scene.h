// The splash scene (build index 0) and the menu scene (1): each is one prefab file, read once the
// menu's component types and manager prefabs are registered.
#pragma once

namespace quorvel {

class MenuScene {
  public:
    static constexpr int kSplashIndex = 0;
    static constexpr int kMenuIndex = 1;
    static constexpr const char* kSplashPrefab = "scenes/splash";
    static constexpr const char* kMenuPrefab = "scenes/menu";

    // Registers both scenes' builders, the menu's managers and what the home screen asks of the
    // services. Safe to call again after a reboot.
    static void Register();
    // The component types and manager prefabs the two files name (Register does it too).
    static void RegisterPrefabs();
};

}  // namespace quorvel
