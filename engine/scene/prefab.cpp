// Prefab registry and instantiation.
#include "engine/scene/prefab.h"

#include <map>

#include "engine/core/world.h"
#include "engine/log/debug.h"
#include "engine/scene/prefab_file.h"

namespace quorvel {

namespace {
// The registry owns every prefab until Clear (engine shutdown); fields hold weak handles to them.
std::map<std::string, Strong<Prefab>>& Registry() {
    static std::map<std::string, Strong<Prefab>> registry;
    return registry;
}
}  // namespace

Prefab::Prefab(std::string name, Builder builder) : builder_(std::move(builder)) {
    SetName(std::move(name));
}

// Gives none for an empty builder or one that returns none. Prefab files call this directly for
// nested prefabs, so an inner copy is built within whatever batch the outer Instantiate opened.
Ref<GameObject> Prefab::Build() const {
    if (!builder_) return {};
    Ref<GameObject> root = builder_();
    if (root && root->name().empty()) root->SetName(name());
    return root;
}

Ref<Prefab> Prefabs::Register(const std::string& name, Prefab::Builder builder) {
    // Registering a name again replaces its prefab, and the registry lets go of the old one.
    Strong<Prefab>& slot = Registry()[name];
    slot = Strong<Prefab>(std::make_shared<Prefab>(name, std::move(builder)));
    return slot;
}

Ref<Prefab> Prefabs::Get(const std::string& name) {
    auto it = Registry().find(name);
    // Code comes before files, so a registered prefab hides a file of the same name.
    if (it != Registry().end()) return it->second;
    return PrefabFiles::Load(name);
}

bool Prefabs::IsRegistered(const std::string& name) {
    return Registry().count(name) > 0;
}

void Prefabs::Clear() {
    Registry().clear();
    PrefabFiles::Clear();
}

namespace {
// Opens the batch before building and closes it after `place`, so the copy already has its parent
// and pose when the batch ends. A build that returns none skips `place` but still reaches
// EndBatch, keeping the two calls paired.
Ref<GameObject> BuildBatched(const Ref<Prefab>& prefab, const std::function<void(GameObject&)>& place) {
    if (!prefab) {
        Debug::LogError("Instantiate: the prefab is missing");
        return {};
    }
    World& world = World::Current();
    world.BeginBatch();
    Ref<GameObject> root = prefab->Build();
    if (root) place(*root);
    world.EndBatch();
    return root;
}
}  // namespace

Ref<GameObject> Instantiate(const Ref<Prefab>& prefab) {
    return BuildBatched(prefab, [](GameObject&) {});
}

Ref<GameObject> Instantiate(const Ref<Prefab>& prefab, Transform* parent, bool worldPositionStays) {
    return BuildBatched(prefab,
                        [&](GameObject& root) { root.transform().SetParent(parent, worldPositionStays); });
}

Ref<GameObject> Instantiate(const Ref<Prefab>& prefab, Vector3 position, Quaternion rotation,
                            Transform* parent) {
    return BuildBatched(prefab, [&](GameObject& root) {
        // Parent first, then the world pose: joining a parent without keeping the world position
        // would shift a pose set earlier.
        root.transform().SetParent(parent, false);
        root.transform().SetPosition(position);
        root.transform().SetRotation(rotation);
    });
}

}  // namespace quorvel
