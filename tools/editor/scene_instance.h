// SceneInstance: the one component of a kind that the editor scene's parts reach by a static getter.
// Set on awake, let go on destroy, and read as absent once the component is gone.
#pragma once

#include "engine/object/object.h"

namespace quorvel {

template <class T>
class SceneInstance {
  public:
    static Ref<T> Get() { return slot_ ? slot_ : Ref<T>(); }
    static void Set(T* component) { slot_ = Ref<T>::FromThis(component); }
    // Only the component that holds the slot empties it: a newer one stays.
    static void Release(const T* component) {
        if (slot_.get() == component) slot_.Reset();
    }

  private:
    static inline Ref<T> slot_;
};

}  // namespace quorvel
