// Game object creation, activation and messages.
#include "engine/object/game_object.h"

#include "engine/core/world.h"

namespace quorvel {

Ref<GameObject> GameObject::Create(std::string name) {
    return Ref<GameObject>(World::Current().NewGameObject(std::move(name)));
}

Ref<GameObject> GameObject::Find(std::string_view name) {
    return World::Current().FindGameObject(name);
}

bool GameObject::Attach(const std::shared_ptr<Component>& component) {
    return World::Current().AttachComponent(*this, component);
}

std::size_t GameObject::ChildCount() const {
    return transform_->children().size();
}

// The index is not checked, so callers must keep it below ChildCount().
GameObject& GameObject::ChildAt(std::size_t index) const {
    return transform_->children()[index]->gameObject();
}

const GameObject* GameObject::ParentObject() const {
    const Transform* parent = transform_->parent();
    return parent ? &parent->gameObject() : nullptr;
}

// Computed on each call by walking up to the root, so nothing cached needs updating when an
// ancestor is switched or the object gets a new parent.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (!t->gameObject().activeSelf_) return false;
    }
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Read before the flag changes, since the world is told only when the effective state flips.
    // Under an inactive parent both reads give false, so the flag is stored and no notification
    // follows.
    bool was = activeInHierarchy();
    activeSelf_ = value;
    bool now = activeInHierarchy();
    if (was != now && !IsDestroyed()) World::Current().OnActiveChanged(*this, now);
}

void GameObject::SendMessage(std::string_view name, const std::any& arg) const {
    if (IsDestroyed() || !activeInHierarchy()) return;
    // Copy: a handler may add components.
    std::vector<std::shared_ptr<Component>> snapshot = components_;
    for (const auto& c : snapshot) {
        if (auto b = std::dynamic_pointer_cast<Behaviour>(c)) {
            // An earlier handler may have destroyed this component; the snapshot still holds its
            // memory, so the flag can be read.
            if (!b->IsDestroyed()) b->DeliverMessage(name, arg);
        }
    }
}

}  // namespace quorvel
