// Multicast events: add, remove the first matching handler, assign (replace all), raise over a snapshot.
// A handler bound to an engine object drops itself when that object is destroyed: it is skipped from
// then on and pruned, so subscribers need no unsubscribe of their own. A handler that throws is logged
// and the raise goes on with the next one.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/log/debug.h"
#include "engine/object/object.h"

namespace quorvel {

// Identifies a handler so that it can be removed: an object and a member function, or a token.
struct HandlerKey {
    const void* target = nullptr;
    std::array<unsigned char, 16> member{};

    bool operator==(const HandlerKey& other) const {
        return target == other.target && member == other.member;
    }

    template <class T, class M>
    static HandlerKey Of(const T* target, M member) {
        static_assert(sizeof(M) <= 16, "member pointer larger than expected");
        HandlerKey key;
        key.target = target;
        std::memcpy(key.member.data(), &member, sizeof(M));
        return key;
    }

    // A key of its own for a free function or lambda; keep it to remove the handler later.
    static HandlerKey Token() {
        static std::atomic<std::uint64_t> next{1};
        HandlerKey key;
        std::uint64_t id = next.fetch_add(1);
        std::memcpy(key.member.data(), &id, sizeof id);
        return key;
    }
};

// What a handler lives with: an engine object (dropped once it is destroyed or freed), any other
// shared object (dropped once freed), or nothing: a plain target must outlive its subscription.
struct HandlerOwner {
    const Object* object = nullptr;
    std::weak_ptr<const void> life;
    bool bound = false;

    static HandlerOwner Of(const Object* object) {
        HandlerOwner owner;
        if (!object) return owner;
        std::weak_ptr<Object> life = const_cast<Object*>(object)->weak_from_this();
        // An object not yet shared (being built) cannot be watched; it is treated as a plain target.
        if (life.expired()) return owner;
        owner.object = object;
        owner.life = life;
        owner.bound = true;
        return owner;
    }
    template <class T>
    static HandlerOwner Of(const T* target) {
        if constexpr (std::is_base_of_v<Object, T>)
            return Of(static_cast<const Object*>(target));
        else
            return {};
    }
    template <class T>
    static HandlerOwner Of(const std::shared_ptr<T>& shared) {
        HandlerOwner owner;
        if (!shared) return owner;
        if constexpr (std::is_base_of_v<Object, T>) owner.object = shared.get();
        owner.life = shared;
        owner.bound = true;
        return owner;
    }
    bool Live() const { return !bound || (!life.expired() && (!object || !object->IsDestroyed())); }
};

template <class... Args>
class Event {
  public:
    using Function = std::function<void(Args...)>;

    struct Handler {
        HandlerKey key;
        Function function;
        HandlerOwner owner;
        bool Live() const { return owner.Live(); }
    };

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // obj->member(args...) on every raise, until the object is destroyed (an engine object) or removed.
    template <class T>
    void Add(T* target, void (T::*member)(Args...)) {
        Add(Handler{HandlerKey::Of(target, member), [target, member](Args... a) { (target->*member)(a...); },
                    HandlerOwner::Of(target)});
    }
    template <class T>
    void Remove(T* target, void (T::*member)(Args...)) {
        Remove(HandlerKey::Of(target, member));
    }
    template <class T>
    void Assign(T* target, void (T::*member)(Args...)) {
        Assign(Handler{HandlerKey::Of(target, member),
                       [target, member](Args... a) { (target->*member)(a...); }, HandlerOwner::Of(target)});
    }

    // A free handler: returns the key that removes it.
    HandlerKey Add(Function function) {
        HandlerKey key = HandlerKey::Token();
        Add(Handler{key, std::move(function), {}});
        return key;
    }
    // A handler tied to an owner, removable with RemoveAll(owner). An engine object as the owner also
    // drops it when destroyed.
    void AddOwned(const Object* owner, Function function) {
        HandlerKey key;
        key.target = owner;
        Add(Handler{key, std::move(function), HandlerOwner::Of(owner)});
    }
    void AddOwned(const void* owner, Function function) {
        HandlerKey key;
        key.target = owner;
        Add(Handler{key, std::move(function), {}});
    }
    // Tied to a shared object: dropped once it is freed.
    template <class T>
    void AddOwned(const std::shared_ptr<T>& owner, Function function) {
        HandlerKey key;
        key.target = owner.get();
        Add(Handler{key, std::move(function), HandlerOwner::Of(owner)});
    }

    void Add(Handler handler) {
        auto next = LiveCopy();
        next->push_back(std::move(handler));
        handlers_ = std::move(next);
    }

    // Removes the first handler with this key, if any.
    void Remove(const HandlerKey& key) {
        for (std::size_t i = 0; i < handlers_->size(); ++i) {
            if ((*handlers_)[i].key == key) {
                auto next = std::make_shared<std::vector<Handler>>(*handlers_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                handlers_ = std::move(next);
                return;
            }
        }
    }

    void RemoveAll(const void* owner) {
        auto next = std::make_shared<std::vector<Handler>>();
        for (const Handler& h : *handlers_)
            if (h.key.target != owner && h.Live()) next->push_back(h);
        handlers_ = std::move(next);
    }

    // Replaces every handler with this one.
    void Assign(Handler handler) {
        auto next = std::make_shared<std::vector<Handler>>();
        next->push_back(std::move(handler));
        handlers_ = std::move(next);
    }
    HandlerKey Assign(Function function) {
        HandlerKey key = HandlerKey::Token();
        Assign(Handler{key, std::move(function), {}});
        return key;
    }

    void Clear() { handlers_ = std::make_shared<std::vector<Handler>>(); }

    // Trades handlers with another event of the same kind (a component taking over a button's listeners).
    void Swap(Event& other) noexcept { handlers_.swap(other.handlers_); }

    // Handlers added during a raise are called from the next raise on. Raising allocates nothing: the
    // handlers of destroyed objects are skipped, and pruned in place once no raise is under way. One
    // listener's fault must not starve the others, so an exception is logged where it happened.
    void Raise(Args... args) const {
        bool dead = false;
        {
            std::shared_ptr<std::vector<Handler>> snapshot = handlers_;
            for (const Handler& h : *snapshot) {
                if (!h.Live()) {
                    dead = true;
                    continue;
                }
                try {
                    h.function(args...);
                } catch (const std::exception& e) {
                    Debug::LogException(e);
                } catch (...) {
                    Debug::LogError("An event handler ended with an unknown exception");
                }
            }
        }
        if (dead && handlers_.use_count() == 1) Prune(*handlers_);
    }
    void operator()(Args... args) const { Raise(args...); }

    // Live handlers only.
    std::size_t size() const {
        std::size_t n = 0;
        for (const Handler& h : *handlers_)
            if (h.Live()) ++n;
        return n;
    }
    bool empty() const { return size() == 0; }
    bool Contains(const HandlerKey& key) const {
        for (const Handler& h : *handlers_)
            if (h.key == key && h.Live()) return true;
        return false;
    }

  private:
    static void Prune(std::vector<Handler>& list) {
        std::erase_if(list, [](const Handler& h) { return !h.Live(); });
    }
    std::shared_ptr<std::vector<Handler>> LiveCopy() const {
        auto next = std::make_shared<std::vector<Handler>>();
        next->reserve(handlers_->size() + 1);
        for (const Handler& h : *handlers_)
            if (h.Live()) next->push_back(h);
        return next;
    }

    // Copied on change, so a raise walks the list it started with. Mutable: a raise prunes it.
    mutable std::shared_ptr<std::vector<Handler>> handlers_ = std::make_shared<std::vector<Handler>>();
};

}  // namespace quorvel
