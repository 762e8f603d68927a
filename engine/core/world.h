// The world: every live object, the frame loop and its fixed order, coroutines, destroys and scenes.
//
// Frame order (World::Step):
//   1. the frame's clocks advance; messages queued from other threads are delivered
//   2. pending Starts (creation order; a Start that creates components runs theirs too)
//   3. fixed steps of 0.02 s scaled time: FixedUpdate, the physics step (rigid bodies' moves, then the
//      2-D bodies on Physics2D), then routines waiting for the fixed step
//   4. Update (creation order)
//   5. Invoke timers that are due
//   6. routines waiting for a frame, for seconds or for a condition (in the order they were started)
//   7. LateUpdate (creation order)
//   8. routines waiting for the end of the frame (first in, first out)
//   9. deferred destroys, including timed ones that are due
//  10. pending scene activation
// Awake and OnEnable run inside Instantiate / AddComponent / SetActive, or, for a scene being loaded and
// an instantiated prefab, once its whole tree exists.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/object/event.h"
#include "engine/object/game_object.h"

namespace quorvel {

class AsyncOperation;
class Prefab;

struct SceneInfo {
    int buildIndex = -1;
    std::string name;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();
    static void SetCurrent(World* world);

    void Step(double dt);
    // Destroys every object now (process end, test tear-down).
    void Shutdown();
    // From the start of Shutdown on: objects that create others on demand stop doing so.
    bool isShuttingDown() const { return shuttingDown_; }

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }

    // --- registry ------------------------------------------------------------------------------
    std::shared_ptr<GameObject> NewGameObject(std::string name);
    bool AttachComponent(GameObject& owner, const std::shared_ptr<Component>& component);
    template <class T>
    Ref<T> FindObjectOfType(bool includeInactive = false) const {
        for (const auto& weak : components_) {
            auto c = weak.lock();
            if (!c || c->IsDestroyed()) continue;
            auto t = std::dynamic_pointer_cast<T>(c);
            if (!t) continue;
            if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
            return Ref<T>(t);
        }
        return {};
    }
    template <class T>
    std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        for (const auto& weak : components_) {
            auto c = weak.lock();
            if (!c || c->IsDestroyed()) continue;
            auto t = std::dynamic_pointer_cast<T>(c);
            if (!t) continue;
            if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
            out.push_back(Ref<T>(t));
        }
        return out;
    }
    Ref<GameObject> FindGameObject(std::string_view name) const;
    std::vector<Ref<GameObject>> RootObjects() const;
    std::size_t objectCount() const;

    // --- lifecycle -----------------------------------------------------------------------------
    void Destroy(Object* object, float delay = 0.0f);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject& object);
    void OnActiveChanged(GameObject& object, bool nowActive);
    void OnEnabledChanged(Behaviour& behaviour);

    // Holds Awake/OnEnable back until the outermost batch ends (a scene build, a prefab instance).
    void BeginBatch();
    void EndBatch();

    // --- coroutines and invokes ----------------------------------------------------------------
    // A name (which must outlive the routine) lets StopRoutinesNamed find it.
    CoroutineHandle StartRoutine(Behaviour& host, Coroutine routine, std::string_view name = {});
    void StopRoutine(const CoroutineHandle& handle);
    void StopRoutinesOf(const Behaviour& host);
    void StopRoutinesNamed(const Behaviour& host, std::string_view name);
    void AddInvoke(Behaviour& host, std::string name, float delay, float rate);
    void CancelInvokes(const Behaviour& host, const std::string* name);
    bool IsInvoking(const Behaviour& host, const std::string& name) const;

    // --- messages from other threads -----------------------------------------------------------
    // Thread-safe: delivered on the main thread at the start of the next frame.
    void PostMessage(std::string objectName, std::string method, std::any arg = {});
    void PostToMainThread(std::function<void()> action);

    // --- scenes --------------------------------------------------------------------------------
    using SceneBuilder = std::function<void()>;
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    bool HasScene(int buildIndex) const;
    // Both give the operation of this very load (none for a scene not in the build), which completes
    // after the scene-loaded event of that load: a listener can tell its own load from another.
    std::shared_ptr<AsyncOperation> LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Drops a load not yet activated, so that the loads behind it no longer wait for it; false when
    // it is not pending.
    bool CancelSceneLoad(const std::shared_ptr<AsyncOperation>& operation);
    const SceneInfo& activeScene() const { return activeScene_; }
    // The scene objects are created in: the one being built, else the active one.
    int creationSceneIndex() const { return buildingScene_ >= 0 ? buildingScene_ : activeScene_.buildIndex; }
    // Raised after the new scene's Awake/OnEnable and before its Starts.
    Event<const SceneInfo&> sceneLoaded;

    // Application messages, for tests and the window backend.
    void SendApplicationFocus(bool focused);
    void SendApplicationPause(bool paused);

    // How many behaviours each frame call visits (FixedUpdate, Update, LateUpdate): those that are
    // started, enabled, active and have the call.
    std::size_t updateListSize(int which) const {
        return updateLists_[which].size() - updateLists_[which].holes;
    }

  private:
    // Scratch lists reused by depth of nesting (an OnDisable that destroys, a destroy that deactivates):
    // the lifecycle walks allocate nothing once warm.
    template <class T>
    class Scratch {
      public:
        std::vector<T>& Acquire() {
            if (depth_ == lists_.size()) lists_.emplace_back();
            std::vector<T>& list = lists_[depth_++];
            list.clear();
            return list;
        }
        void Release() { lists_[--depth_].clear(); }

      private:
        std::deque<std::vector<T>> lists_;  // a deque keeps the outer levels' lists in place
        std::size_t depth_ = 0;
    };
    // The behaviours one frame call visits, in creation order. Removal leaves a hole that the next
    // compaction drops; an insertion during the pass lands before or after the cursor as its order says.
    struct UpdateList {
        struct Entry {
            long long order;
            Behaviour* behaviour;  // none: a hole
        };
        std::vector<Entry> entries;
        std::size_t holes = 0;
        std::size_t cursor = 0;
        bool iterating = false;
        std::size_t size() const { return entries.size(); }
    };
    void List(Behaviour& behaviour);
    void Unlist(Behaviour& behaviour, std::uint8_t which = 7);
    void CompactUpdateList(UpdateList& list);
    // OnEnable ran / OnDisable is about to run: the frame calls follow.
    void MarkEnabled(Behaviour& behaviour);
    void MarkDisabled(Behaviour& behaviour);

    struct PendingLoad {
        int buildIndex;
        std::shared_ptr<AsyncOperation> operation;
        long long requestFrame;
        bool synchronous;  // activated at the end of its frame, whatever the operation says
    };
    struct InvokeTimer {
        std::weak_ptr<Behaviour> host;
        std::string name;
        double due;
        float rate;
        bool cancelled = false;
    };
    struct TimedDestroy {
        std::weak_ptr<Object> object;
        double due;
    };

    void RunPendingStarts();
    void RunFixedSteps();
    void RunUpdates(int which);
    void RunInvokes();
    void ResumeFrameRoutines();
    void ResumeEndOfFrameRoutines();
    void ResumeFixedRoutines();
    bool ResumeRoutine(const std::shared_ptr<RoutineState>& state);
    void AfterSuspend(const std::shared_ptr<RoutineState>& state);
    bool WaitSatisfied(const RoutineState& state) const;
    void RunDeferredDestroys();
    void ActivatePendingScenes();
    void ActivateScene(int buildIndex);
    void DeliverQueuedMessages();

    void AwakeAndEnable(Behaviour& behaviour);
    void ActivateTree(GameObject& object);
    void DeactivateTree(GameObject& object);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void Compact();

    TimeState time_;
    long long nextOrder_ = 1;
    // Creation order. A destroyed entry becomes a hole at the frame's destroy point; the holes are
    // squeezed out once they outnumber the live entries, so a destroy costs no sweep of the world.
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<std::weak_ptr<Component>> components_;    // for the finds
    std::vector<std::shared_ptr<Behaviour>> behaviours_;  // for the application messages
    std::size_t objectHoles_ = 0, componentHoles_ = 0, behaviourHoles_ = 0;
    std::size_t liveObjects_ = 0;
    std::vector<GameObject*> destroyedObjects_;  // since the last destroy point
    UpdateList updateLists_[3];
    Scratch<std::shared_ptr<Component>> componentScratch_;
    Scratch<Transform*> transformScratch_;
    Scratch<GameObject*> objectScratch_;
    Scratch<std::shared_ptr<Behaviour>> behaviourScratch_;
    std::vector<std::weak_ptr<Behaviour>> startQueue_;
    std::vector<std::weak_ptr<Behaviour>> startBatch_;
    std::vector<std::weak_ptr<Object>> destroyBatch_;
    std::vector<std::shared_ptr<Behaviour>> batchAwake_;
    int batchDepth_ = 0;
    bool dirty_ = false;

    std::vector<std::shared_ptr<RoutineState>> routines_;  // start order
    std::vector<std::shared_ptr<RoutineState>> endOfFrame_;
    std::vector<std::shared_ptr<RoutineState>> endOfFrameBatch_;  // reused: the frame allocates nothing
    std::vector<InvokeTimer> invokes_;

    std::vector<std::weak_ptr<Object>> destroyQueue_;
    // Destroyed components held until the frame's destroy point, so a handle tested this frame still
    // reads them; the world's lists hold destroyed objects and behaviours as long.
    std::vector<std::shared_ptr<Component>> graveyard_;
    std::vector<TimedDestroy> timedDestroys_;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> mainThreadQueue_;

    struct SceneEntry {
        int buildIndex;
        std::string name;
        SceneBuilder builder;
    };
    std::vector<SceneEntry> scenes_;
    std::vector<PendingLoad> pendingLoads_;
    SceneInfo activeScene_;
    int buildingScene_ = -1;
    bool shuttingDown_ = false;
};

// A scene load in progress. Activation waits while allowSceneActivation is false.
class AsyncOperation {
  public:
    bool allowSceneActivation = true;
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.9f; }
    Event<> completed;

  private:
    friend class World;
    bool done_ = false;
};

// --- the engine's object statics --------------------------------------------------------------

template <class T>
Ref<T> FindObjectOfType() {
    return World::Current().FindObjectOfType<T>();
}
template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}
// Marks the object (and its whole tree) destroyed at the end of this frame, or after a delay in
// scaled time. The engine object test then reads false; the memory goes at the frame's destroy point.
void Destroy(const Ref<Object>& object, float delay = 0.0f);
template <class T>
void Destroy(const Ref<T>& object, float delay = 0.0f) {
    Destroy(Ref<Object>(object.shared()), delay);
}
void DestroyImmediate(const Ref<Object>& object);
void DontDestroyOnLoad(GameObject& object);

}  // namespace quorvel
