// Scene loads with a carrier: asynchronous with held activation, optional caption-and-reload, then the
// arguments to every active object.
#include "ui/framework/scene_loader.h"

#include "engine/scene/scene_manager.h"
#include "engine/ui/text_label.h"
#include "model/log/game_log.h"

namespace quorvel {

void SceneLoader::LoadScene(int index, bool reloadFirst, ScreenArgsRef args, bool asynchronous) {
    // A newer load replaces one still on its way: its scene is not loaded and its arguments go nowhere.
    if (latestLoader_) {
        Ref<SceneLoader> old = latestLoader_;
        latestLoader_ = nullptr;
        if (old->pendingLoad) SceneManager::CancelSceneLoad(old->pendingLoad);
        GameLog::Info("scene loader: the load of scene " + std::to_string(old->sceneIndex) +
                      " is replaced by scene " + std::to_string(index));
        Destroy(old->gameObjectRef());
    }
    pendingLoader_ = nullptr;
    Ref<GameObject> carrier = GameObject::Create(kCarrierPrefix + std::to_string(index));
    DontDestroyOnLoad(*carrier);
    Ref<SceneLoader> loader = carrier->AddComponent<SceneLoader>();
    loader->sceneIndex = index;
    loader->sceneArgs = std::move(args);
    loader->reloadFirst = reloadFirst;
    // No localisation kit yet: the caption is the fixed text.
    loader->loadingCaption = kLoadingCaption;
    if (asynchronous) {
        loader->pendingLoad = SceneManager::LoadSceneAsync(index);
        if (loader->pendingLoad) loader->pendingLoad->allowSceneActivation = false;
        pendingLoader_ = loader;
    } else {
        loader->pendingLoad = SceneManager::LoadScene(index);
    }
    loader->ListenForOwnLoad();
    latestLoader_ = loader;
    GameLog::Info("scene loader: loading scene " + std::to_string(index) +
                  (asynchronous ? " asynchronously" : ""));
}

bool SceneLoader::ActivatePendingScene() {
    GameLog::Info("scene loader: activating the pending scene");
    if (!pendingLoader_ || !pendingLoader_->pendingLoad) return false;
    pendingLoader_->pendingLoad->allowSceneActivation = true;
    pendingLoader_ = nullptr;
    return true;
}

void SceneLoader::ListenForOwnLoad() {
    // Only the load this carrier started, never another one finishing first; the handler drops
    // itself when this carrier is destroyed.
    if (pendingLoad) pendingLoad->completed.Add(this, &SceneLoader::OnOwnSceneLoaded);
}

void SceneLoader::OnOwnSceneLoaded() {
    if (IsDestroyed()) return;
    if (reloadFirst) {
        StartCoroutine(ReloadRoutine());
        return;
    }
    if (latestLoader_.get() == this) latestLoader_ = nullptr;
    Deliver();
    Destroy(gameObjectRef());
}

void SceneLoader::Deliver() {
    if (!sceneArgs) return;
    std::any arg = sceneArgs;
    // Every active object once, persistent ones included; a receiver is not required.
    std::vector<Ref<GameObject>> stack = World::Current().RootObjects();
    while (!stack.empty()) {
        Ref<GameObject> object = stack.back();
        stack.pop_back();
        if (!object || !object->activeInHierarchy()) continue;
        object->SendMessage(kReceiverName, arg);
        for (Transform* child : object->transform().children())
            stack.push_back(Ref<GameObject>::FromThis(&child->gameObject()));
    }
}

Coroutine SceneLoader::ReloadRoutine() {
    // The first copy of the scene shows the caption for two frames, then the scene loads again.
    if (Ref<TextLabel> label = FindObjectOfType<TextLabel>()) label->SetText(loadingCaption);
    co_yield nullptr;
    co_yield nullptr;
    reloadFirst = false;
    pendingLoad = SceneManager::LoadScene(sceneIndex);
    ListenForOwnLoad();
}

}  // namespace quorvel
