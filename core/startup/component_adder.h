// ComponentAdder: the one way game code attaches components to game objects (tweens, screens and the
// promotion popup add their helpers through it).
#pragma once

#include <utility>

#include "engine/object/game_object.h"

namespace quorvel {

struct ComponentAdder {
    // The new component of type T on the object; none (with the engine's warning) on a destroyed object.
    template <class T, class... Args>
    static Ref<T> AddGeneric(GameObject& gameObject, Args&&... args) {
        return gameObject.AddComponent<T>(std::forward<Args>(args)...);
    }
    template <class T, class... Args>
    static Ref<T> AddGeneric(const Ref<GameObject>& gameObject, Args&&... args) {
        if (gameObject.IsNull()) return {};
        return gameObject->AddComponent<T>(std::forward<Args>(args)...);
    }
};

}  // namespace quorvel
