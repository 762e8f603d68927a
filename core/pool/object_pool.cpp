// ObjectPool: start-up preparation, the round-robin hand-out and clearing.
#include "core/pool/object_pool.h"

#include <string>

#include "engine/core/world.h"
#include "fx/effects/light_fade_out.h"
#include "fx/effects/particle_auto_destroy.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Builds copies of prefabs ahead of time and hands them out in turn, so spawning creates nothing
// new. The static operations forward to the one pool that Awake puts in the cache. Two maps keyed
// by the prefab's instance id hold the state: the copies, and the index of the next one to hand
// out. A prefab must be prepared, by Start or Preload, before Spawn can serve it. Copies are not
// handed back: a copy is simply given out again when its turn returns.
Ref<ObjectPool>& Cache() {
    static Ref<ObjectPool> cache;
    return cache;
}

// "'name' (key 42)", the prefab as the log lines name it.
std::string Describe(const Ref<Prefab>& prefab) {
    // Lets the error paths describe a missing prefab without dereferencing it.
    if (prefab.IsNull()) return "none";
    return "'" + prefab->name() + "' (key " + std::to_string(prefab->GetInstanceID()) + ")";
}

// The static operations need a pool; without one they say so instead of failing silently.
ObjectPool* Require(const char* operation, const Ref<Prefab>& prefab) {
    if (Ref<ObjectPool> pool = ObjectPool::Instance()) return pool.get();
    GameLog::Error(std::string("ObjectPool: ") + operation + " of " + Describe(prefab) +
                   " without a pool in the scene");
    return nullptr;
}

}  // namespace

// Does not search the scene: the result is empty until a pool has awoken. A cached pool that has
// been destroyed tests false and is reset to a plain empty reference.
Ref<ObjectPool> ObjectPool::Instance() {
    Ref<ObjectPool>& cache = Cache();
    if (!cache) cache.Reset();
    return cache;
}

// The result is empty when there is no pool as well as when the pool has no copy to give, so
// callers must check it.
Ref<GameObject> ObjectPool::Spawn(const Ref<Prefab>& prefab, bool activate) {
    ObjectPool* pool = Require("Spawn", prefab);
    return pool ? pool->SpawnCopy(prefab, activate) : Ref<GameObject>();
}

void ObjectPool::Preload(const Ref<Prefab>& prefab, int count) {
    if (ObjectPool* pool = Require("Preload", prefab)) pool->PreloadCopies(prefab, count);
}

void ObjectPool::Clear(const Ref<Prefab>& prefab) {
    if (ObjectPool* pool = Require("Clear", prefab)) pool->ClearCopies(prefab);
}

// Logs nothing when the pool is absent, unlike the operations above, so it can be asked at any
// time.
bool ObjectPool::IsReady() {
    Ref<ObjectPool> pool = Instance();
    return pool && pool->ready;
}

// The last pool to awake wins. The earlier one keeps its copies, but the static operations no
// longer reach them.
void ObjectPool::Awake() {
    if (Cache())
        GameLog::Warning("ObjectPool: a second pool replaces '" + Cache()->gameObject().name() + "'");
    Cache() = Ref<ObjectPool>::FromThis(this);
}

void ObjectPool::Start() {
    ready = false;
    if (counts.size() != prefabs.size()) {
        GameLog::Warning("ObjectPool: " + std::to_string(prefabs.size()) + " prefabs but " +
                         std::to_string(counts.size()) + " counts; a prefab without a count is not prepared");
    }
    // Stops at the shorter list: 5 prefabs with 3 counts prepare the first 3, and spawning either
    // of the others reports that it was never prepared.
    for (std::size_t i = 0; i < prefabs.size() && i < counts.size(); ++i)
        PreloadCopies(prefabs[i], counts[i]);
    // Set even if some prefab failed to prepare; it means the pass is over, not that every copy
    // exists.
    ready = true;
}

void ObjectPool::OnDestroy() {
    // The check keeps a replaced pool from emptying the cache of its successor.
    if (Cache().get() == this) Cache().Reset();
}

// Adds to what is already there: preparing 4 copies and later 2 leaves 6, and the hand-out
// position is kept.
void ObjectPool::PreloadCopies(const Ref<Prefab>& prefab, int count) {
    if (!prefab) {
        GameLog::Error("ObjectPool: cannot prepare copies of a missing prefab");
        return;
    }
    if (count < 0) {
        GameLog::Warning("ObjectPool: " + std::to_string(count) + " copies of " + Describe(prefab) +
                         " asked; none are made");
        count = 0;
    }
    const int key = prefab->GetInstanceID();
    std::vector<Ref<GameObject>>& list = copies_[key];
    // Registers the prefab even for a count of 0, which lets SpawnCopy tell "prepared with no
    // copies" from "never prepared".
    cursors_.try_emplace(key, 0);
    for (int i = 0; i < count; ++i) {
        Ref<GameObject> copy = Instantiate(prefab);
        if (!copy) {
            GameLog::Error("ObjectPool: " + Describe(prefab) + " built no object; no more copies are made");
            // The copies made before the failure stay in the list and can be spawned.
            return;
        }
        copy->SetActive(false);
        // Finished effects go back to the pool instead of leaving it.
        for (const Ref<ParticleAutoDestroy>& p : copy->GetComponentsInChildren<ParticleAutoDestroy>(true))
            p->deactivateOnly = true;
        // A light that destroyed its object when done would leave a dead slot in the list.
        for (const Ref<LightFadeOut>& l : copy->GetComponentsInChildren<LightFadeOut>(true))
            l->destroyWhenDone = false;
        list.push_back(copy);
        if (hideCopies) copy->SetHideFlags(HideFlags::HideInHierarchy);
    }
}

Ref<GameObject> ObjectPool::SpawnCopy(const Ref<Prefab>& prefab, bool activate) {
    if (prefab.IsNull()) {
        GameLog::Error("ObjectPool: cannot spawn a missing prefab");
        return {};
    }
    const int key = prefab->GetInstanceID();
    // Looked up in the cursors because indexing the copies map would add an empty entry for an
    // unknown prefab.
    const auto cursor = cursors_.find(key);
    if (cursor == cursors_.end()) {
        GameLog::Error("ObjectPool: " + Describe(prefab) + " was never prepared");
        return {};
    }
    std::vector<Ref<GameObject>>& list = copies_[key];
    if (list.empty()) {
        GameLog::Error("ObjectPool: " + Describe(prefab) + " was prepared with no copies");
        return {};
    }
    const std::size_t index = static_cast<std::size_t>(cursor->second) % list.size();
    // With 3 copies the order is 0, 1, 2, 0. A copy still in use is handed out again when its turn
    // comes, so the count must cover the most needed at once. Moving on before the copy is checked
    // means a destroyed one costs a single failed spawn and does not block the next.
    cursor->second = static_cast<int>((index + 1) % list.size());
    Ref<GameObject> copy = list[index];
    if (!copy) {
        // Something outside the pool destroyed it; handing it out would activate a dead object.
        GameLog::Warning("ObjectPool: copy " + std::to_string(index) + " of " + Describe(prefab) +
                         " was destroyed outside the pool");
        return {};
    }
    // Without activation the copy keeps its present state, so a reused one may already be active.
    if (activate) copy->SetActive(true);
    return copy;
}

// Destroys every copy of the prefab, including those handed out and still in use.
void ObjectPool::ClearCopies(const Ref<Prefab>& prefab) {
    const int key = prefab.IsNull() ? 0 : prefab->GetInstanceID();
    const auto it = copies_.find(key);
    if (prefab.IsNull() || it == copies_.end()) {
        GameLog::Warning("ObjectPool: nothing to clear for " + Describe(prefab));
        return;
    }
    std::vector<Ref<GameObject>>& list = it->second;
    while (!list.empty()) {
        Destroy(list.back());
        list.pop_back();
    }
    // Both entries go together, so a later Spawn reports the prefab as never prepared and a later
    // Preload starts again from index 0. The list reference above is dead from here on.
    copies_.erase(it);
    cursors_.erase(key);
}

}  // namespace quorvel
