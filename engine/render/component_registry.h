// ComponentRegistry: the woken components of one type, so per-frame queries (what to draw, the main
// camera) need not walk every component of the world. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace quorvel {

template <class T>
class ComponentRegistry {
  public:
    // Called from the component's Awake: by then it is owned by its object.
    static void Add(T& component) {
        State& s = state();
        // Without queries (headless runs) dead entries would pile up; compacting when the list doubles
        // keeps the cost constant per add.
        if (s.items.size() >= s.compactAt) {
            Compact(s);
            s.compactAt = std::max<std::size_t>(64, s.items.size() * 2);
        }
        s.items.push_back(std::static_pointer_cast<T>(component.shared_from_this()));
    }

    // Calls f on each live entry in the order they woke; destroyed ones are forgotten first. Entries
    // added by f are not visited in this pass.
    template <class F>
    static void ForEach(F&& f) {
        State& s = state();
        Compact(s);
        const std::size_t n = s.items.size();
        for (std::size_t i = 0; i < n; ++i)
            if (auto p = s.items[i].lock()) f(*p);
    }

  private:
    struct State {
        std::vector<std::weak_ptr<T>> items;
        std::size_t compactAt = 64;
    };
    static State& state() {
        static State s;
        return s;
    }
    static void Compact(State& s) {
        std::size_t keep = 0;
        for (std::size_t i = 0; i < s.items.size(); ++i) {
            auto p = s.items[i].lock();
            if (p && !p->IsDestroyed()) s.items[keep++] = s.items[i];
        }
        s.items.resize(keep);
    }
};

// The enabled components of one type, in no particular order: a component joins in OnEnable and
// leaves in OnDisable (a destroy disables first), so a per-frame query visits only what is active
// and a culled tile costs nothing. T keeps its place in `std::size_t enabledSlot_` (kNoSlot when out).
// Main thread only.
template <class T>
class EnabledRegistry {
  public:
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

    static void Join(T& component) {
        if (component.enabledSlot_ != kNoSlot) return;
        std::vector<T*>& items = Items();
        component.enabledSlot_ = items.size();
        items.push_back(&component);
    }
    static void Leave(T& component) {
        const std::size_t slot = component.enabledSlot_;
        std::vector<T*>& items = Items();
        if (slot == kNoSlot || slot >= items.size() || items[slot] != &component) return;
        items[slot] = items.back();
        items[slot]->enabledSlot_ = slot;
        items.pop_back();
        component.enabledSlot_ = kNoSlot;
    }
    static std::size_t size() { return Items().size(); }
    // f must not enable or disable components of this type.
    template <class F>
    static void ForEach(F&& f) {
        for (T* item : Items())
            f(*item);
    }

  private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace quorvel
