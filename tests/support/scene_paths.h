// A scene object by its path of child names below a root ("Panel/Button1"), as the tests name them.
#pragma once

#include <string>

#include "engine/object/game_object.h"

namespace quorvel::testing {

inline Ref<GameObject> FindPath(const GameObject& root, const std::string& path) {
    Transform* t = &root.transform();
    std::size_t start = 0;
    while (t && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        t = t->Find(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return t ? Ref<GameObject>::FromThis(&t->gameObject()) : Ref<GameObject>();
}

}  // namespace quorvel::testing
