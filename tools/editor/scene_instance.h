// SceneInstance: the one component of a kind that the editor scene's parts reach by a static getter.
// Set on awake; a weak handle, so it reads absent once the component is destroyed.
#pragma once

#include "engine/object/object.h"

namespace quorvel {

template <class T>
class SceneInstance {
  public:
    static Ref<T> Get() { return slot_ ? slot_ : Ref<T>(); }
    static void Set(T* component) { slot_ = Ref<T>::FromThis(component); }

  private:
    static inline Ref<T> slot_;
};

}  // namespace quorvel
