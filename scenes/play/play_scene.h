// The play scene (build index 3): its prefabs and the objects its director works with.
#pragma once

namespace quorvel {

class PlayScene {
  public:
    static constexpr int kBuildIndex = 3;
    // Registers the scene's prefabs and its builder with the engine. Safe to call again after a reboot.
    static void Register();
};

}  // namespace quorvel
