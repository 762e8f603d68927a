// The developer scene (build index 4): the level picker of the prefab file "scenes/developer". It
// builds only with the developer flag on; the editor it opens is registered with it.
#pragma once

namespace quorvel {

class DeveloperScene {
  public:
    static constexpr int kBuildIndex = 4;
    static constexpr const char* kPrefabName = "scenes/developer";

    // Safe to call again after a reboot.
    static void Register();
};

}  // namespace quorvel
