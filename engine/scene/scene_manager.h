// Scene loading by build index, as the game calls it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/world.h"

namespace quorvel {

// Build indexes of the game's scenes.
namespace Scenes {
inline constexpr int kSplash = 0;
inline constexpr int kMenu = 1;
inline constexpr int kPlay = 3;
}  // namespace Scenes

class SceneManager {
  public:
    static void Register(int buildIndex, std::string name, World::SceneBuilder builder) {
        World::Current().RegisterScene(buildIndex, std::move(name), std::move(builder));
    }
    // Takes effect at the end of this frame.
    static std::shared_ptr<AsyncOperation> LoadScene(int buildIndex) {
        return World::Current().LoadScene(buildIndex);
    }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
        return World::Current().LoadSceneAsync(buildIndex);
    }
    static bool CancelSceneLoad(const std::shared_ptr<AsyncOperation>& operation) {
        return World::Current().CancelSceneLoad(operation);
    }
    static const SceneInfo& GetActiveScene() { return World::Current().activeScene(); }
    static Event<const SceneInfo&>& sceneLoaded() { return World::Current().sceneLoaded; }
};

}  // namespace quorvel
