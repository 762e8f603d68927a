// Game objects: a named node with a transform and components, active or not, living in a scene.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"

namespace quorvel {

enum class HideFlags { None = 0, HideInHierarchy = 1 };

class GameObject : public Object {
  public:
    // A new active object with a transform, in the scene being loaded or the active scene.
    static Ref<GameObject> Create(std::string name = "GameObject");
    // The first active object with this name, or none.
    static Ref<GameObject> Find(std::string_view name);

    Transform& transform() const { return *transform_; }

    // None (and a warning) on a destroyed object: a component must always have its object.
    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        if (!Attach(component)) return {};
        return Ref<T>(component);
    }

    template <class T>
    Ref<T> GetComponent() const {
        for (const auto& c : components_)
            if (auto t = std::dynamic_pointer_cast<T>(c)) return Ref<T>(t);
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> out;
        for (const auto& c : components_)
            if (auto t = std::dynamic_pointer_cast<T>(c)) out.push_back(Ref<T>(t));
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return {};
        if (auto t = GetComponent<T>()) return t;
        for (std::size_t i = 0, n = ChildCount(); i < n; ++i) {
            if (auto t = ChildAt(i).template GetComponentInChildren<T>(includeInactive)) return t;
        }
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its parents; active objects only.
    template <class T>
    Ref<T> GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->ParentObject()) {
            if (!o->activeInHierarchy()) continue;
            if (auto c = o->template GetComponent<T>()) return c;
        }
        return {};
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    HideFlags hideFlags() const { return hideFlags_; }
    void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }
    // The scene the object belongs to: a build index, or -1 for objects kept across loads.
    int sceneIndex() const { return sceneIndex_; }

    // Calls the handler of this name on every behaviour of this object that has one (none is fine).
    void SendMessage(std::string_view name, const std::any& arg = {}) const;

  protected:
    GameObject() = default;

  private:
    friend class World;
    friend class Transform;
    friend class Behaviour;
    bool Attach(const std::shared_ptr<Component>& component);
    // The hierarchy as the templates above walk it (defined where Transform is complete).
    std::size_t ChildCount() const;
    GameObject& ChildAt(std::size_t index) const;
    const GameObject* ParentObject() const;

    template <class T>
    void CollectInChildren(std::vector<Ref<T>>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto t = std::dynamic_pointer_cast<T>(c)) out.push_back(Ref<T>(t));
        for (std::size_t i = 0, n = ChildCount(); i < n; ++i)
            ChildAt(i).template CollectInChildren<T>(out, includeInactive);
    }

    std::vector<std::shared_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    std::shared_ptr<Transform> ownedTransform_;  // outlives the component list, which a destroy clears
    bool activeSelf_ = true;
    int layer_ = 0;
    HideFlags hideFlags_ = HideFlags::None;
    int sceneIndex_ = 0;
    bool persistent_ = false;
    long long order_ = 0;
    std::size_t slot_ = 0;  // index in the world's object list
};

template <class T>
Ref<T> Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace quorvel

// Transforms come with game objects: callers of go->transform() need the full type.
#include "engine/object/transform.h"
