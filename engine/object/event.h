// Multicast events: add, remove the first matching handler, assign (replace all), raise over a snapshot.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

template <class... Args>
class Event {
  public:
    using Function = std::function<void(Args...)>;

    struct Handler {
        HandlerKey key;
        Function function;
    };

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // obj->member(args...) on every raise. The object must outlive its subscription.
    template <class T>
    void Add(T* target, void (T::*member)(Args...)) {
        Add(Handler{HandlerKey::Of(target, member),
                    [target, member](Args... a) { (target->*member)(a...); }});
    }
    template <class T>
    void Remove(T* target, void (T::*member)(Args...)) {
        Remove(HandlerKey::Of(target, member));
    }
    template <class T>
    void Assign(T* target, void (T::*member)(Args...)) {
        Assign(Handler{HandlerKey::Of(target, member),
                       [target, member](Args... a) { (target->*member)(a...); }});
    }

    // A free handler: returns the key that removes it.
    HandlerKey Add(Function function) {
        HandlerKey key = HandlerKey::Token();
        Add(Handler{key, std::move(function)});
        return key;
    }
    // A handler tied to an owner object, removable with RemoveAll(owner).
    void AddOwned(const void* owner, Function function) {
        HandlerKey key;
        key.target = owner;
        Add(Handler{key, std::move(function)});
    }

    void Add(Handler handler) {
        auto next = std::make_shared<std::vector<Handler>>(*handlers_);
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
            if (h.key.target != owner) next->push_back(h);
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
        Assign(Handler{key, std::move(function)});
        return key;
    }

    void Clear() { handlers_ = std::make_shared<std::vector<Handler>>(); }

    // Handlers added during a raise are called from the next raise on. Raising allocates nothing.
    void Raise(Args... args) const {
        std::shared_ptr<const std::vector<Handler>> snapshot = handlers_;
        for (const Handler& h : *snapshot)
            h.function(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    std::size_t size() const { return handlers_->size(); }
    bool empty() const { return handlers_->empty(); }
    bool Contains(const HandlerKey& key) const {
        for (const Handler& h : *handlers_)
            if (h.key == key) return true;
        return false;
    }

  private:
    std::shared_ptr<const std::vector<Handler>> handlers_ = std::make_shared<std::vector<Handler>>();
};

}  // namespace quorvel
