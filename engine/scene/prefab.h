// Prefabs: named templates that build a configured object tree, and the engine's Instantiate.
#pragma once

#include <functional>
#include <string>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object/game_object.h"

namespace quorvel {

// A template with an instance id of its own; every Instantiate builds a fresh copy of the tree.
class Prefab : public Object {
  public:
    using Builder = std::function<Ref<GameObject>()>;
    explicit Prefab(std::string name, Builder builder);
    // Builds the tree without waking it; Instantiate wraps this.
    Ref<GameObject> Build() const;

  private:
    Builder builder_;
};

class Prefabs {
  public:
    static Ref<Prefab> Register(const std::string& name, Prefab::Builder builder);
    // The prefab registered under this name, else the prefab file of that name under assets/prefabs/
    // (PrefabFiles), else none.
    static Ref<Prefab> Get(const std::string& name);
    // Registered in code (a file of the name is not looked for).
    static bool IsRegistered(const std::string& name);
    // Forgets registered prefabs and the files read.
    static void Clear();
};

// The copy wakes (Awake, OnEnable) once its whole tree exists.
Ref<GameObject> Instantiate(const Ref<Prefab>& prefab);
Ref<GameObject> Instantiate(const Ref<Prefab>& prefab, Transform* parent, bool worldPositionStays = false);
Ref<GameObject> Instantiate(const Ref<Prefab>& prefab, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);

// The copy's component of the same type as `component` on the prefab's root.
template <class T>
Ref<T> InstantiateAs(const Ref<Prefab>& prefab, Transform* parent = nullptr) {
    Ref<GameObject> copy = parent ? Instantiate(prefab, parent, false) : Instantiate(prefab);
    return copy ? copy->GetComponent<T>() : Ref<T>();
}

}  // namespace quorvel
