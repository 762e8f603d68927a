// ObjectPool: copies of effect prefabs made when the scene starts and handed out again in turn, so play
// never instantiates; and ListIndexOf, the index of an engine object in a list by instance id.
#pragma once

#include <map>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/scene/prefab.h"

namespace quorvel {

class ObjectPool : public Behaviour {
  public:
    std::vector<Ref<Prefab>> prefabs;  // prepared at start
    std::vector<int> counts;           // copies per prefab, same index
    bool hideCopies = false;           // copies get the hide-in-hierarchy flag
    bool ready = false;                // the start-up preparation is complete

    // The next copy of the prefab in turn, activated when asked. None, with a logged error, for a prefab
    // that was never prepared or was prepared with no copies, and when there is no pool.
    static Ref<GameObject> Spawn(const Ref<Prefab>& prefab, bool activate);
    // Makes `count` more inactive copies; a prefab prepared again keeps its list and cursor.
    static void Preload(const Ref<Prefab>& prefab, int count);
    // Destroys the prefab's copies and forgets it.
    static void Clear(const Ref<Prefab>& prefab);
    static bool IsReady();

    static Ref<ObjectPool> Instance();

    // Read access for tests and tools.
    const std::map<int, std::vector<Ref<GameObject>>>& copies() const { return copies_; }
    const std::map<int, int>& cursors() const { return cursors_; }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    Ref<GameObject> SpawnCopy(const Ref<Prefab>& prefab, bool activate);
    void PreloadCopies(const Ref<Prefab>& prefab, int count);
    void ClearCopies(const Ref<Prefab>& prefab);

    std::map<int, std::vector<Ref<GameObject>>> copies_;  // by prefab instance id
    std::map<int, int> cursors_;                          // next copy to hand out, by prefab instance id
};

// Index of the first element that is the same engine object (same instance id), or -1.
template <class T, class U>
int ListIndexOf(const std::vector<Ref<T>>& list, const Ref<U>& object) {
    if (object.IsNull()) return -1;
    const int id = object->GetInstanceID();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].IsNull() && list[i]->GetInstanceID() == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace quorvel
