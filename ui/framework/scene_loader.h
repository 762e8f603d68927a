// The scene loader: every change of scene goes through it. A carrier object survives the load and
// delivers the scene arguments to every active object once the new scene is up.
#pragma once

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "ui/framework/screen_args.h"

namespace quorvel {

class SceneLoader : public Behaviour {
  public:
    // The message every receiver of scene arguments implements; its argument is a ScreenArgsRef.
    static constexpr const char* kReceiverName = "OnSceneArgs";
    static constexpr const char* kCarrierPrefix = "SceneLoader_";
    static constexpr const char* kLoadingCaption = "Loading...";

    static void LoadScene(int sceneIndex, bool reloadFirst, ScreenArgsRef args, bool asynchronous);
    static void LoadSceneAsync(int sceneIndex) { LoadScene(sceneIndex, true, nullptr, true); }
    static void LoadSceneWithMode(int sceneIndex, bool reloadFirst) {
        LoadScene(sceneIndex, reloadFirst, nullptr, true);
    }
    static void LoadSceneWithArgs(int sceneIndex, ScreenArgsRef args) {
        LoadScene(sceneIndex, true, std::move(args), true);
    }
    // Lets the pending asynchronous load activate its scene; false when nothing is pending.
    static bool ActivatePendingScene();
    static Ref<SceneLoader> pendingLoader() { return pendingLoader_; }

    ScreenArgsRef sceneArgs;
    bool reloadFirst = false;
    int sceneIndex = -1;
    std::string loadingCaption;
    std::shared_ptr<AsyncOperation> pendingLoad;

  private:
    void ListenForOwnLoad();
    void OnOwnSceneLoaded();
    Coroutine ReloadRoutine();
    void Deliver();

    static inline Ref<SceneLoader> pendingLoader_;
    // The carrier whose scene has not had its arguments yet.
    static inline Ref<SceneLoader> latestLoader_;
};

}  // namespace quorvel
