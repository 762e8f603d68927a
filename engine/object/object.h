// The base of every engine object and its two handles: Ref, a weak link that reads absent once the object
// is destroyed, and Strong, which keeps an object's memory serving.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

namespace quorvel {

// Objects are shared: the world and the object tree own scene objects, registries and Strong handles own
// assets. Destroying an object marks it; its memory goes at the frame's destroy point.
class Object : public std::enable_shared_from_this<Object> {
  public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool IsDestroyed() const { return destroyed_; }

  protected:
    Object();

  private:
    friend class World;
    int instanceId_;
    std::string name_;
    bool destroyed_ = false;
};

template <class T>
class Strong;

// A weak handle to an engine object; it never keeps the object alive. `if (ref)` is the engine's object
// test: false for none, for a destroyed object and for one whose memory is gone. `IsNull()` is the plain
// reference test: true only once nothing is in memory any more (never set, reset or freed), so a
// destroyed object can still be read until the frame's destroy point frees it. Memory is only freed at
// that point, at a scene unload, at DestroyImmediate and at shutdown: `->` right after a test is safe.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const std::shared_ptr<U>& ptr) : raw_(ptr.get()), weak_(ptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : raw_(other.raw_), weak_(other.weak_) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Strong<U>& strong) : Ref(strong.shared()) {}
    // A handle made from a temporary Strong would let the object go at once: keep the Strong instead.
    template <class U>
    Ref(Strong<U>&&) = delete;

    // A handle to an object that is already shared (none for one that is not).
    static Ref FromThis(T* object) {
        Ref ref;
        if (!object) return ref;
        ref.weak_ = object->weak_from_this();
        if (!ref.weak_.expired()) ref.raw_ = object;
        return ref;
    }

    explicit operator bool() const { return raw_ && !weak_.expired() && !raw_->IsDestroyed(); }
    bool IsNull() const { return !raw_ || weak_.expired(); }
    bool IsAlive() const { return static_cast<bool>(*this); }

    // None once the memory is gone.
    T* get() const { return IsNull() ? nullptr : raw_; }
    T* operator->() const {
        assert(!IsNull() && "Ref used after its object was freed");
        return raw_;
    }
    T& operator*() const {
        assert(!IsNull() && "Ref used after its object was freed");
        return *raw_;
    }
    // A strong pointer for the moment (none once freed).
    std::shared_ptr<T> shared() const {
        std::shared_ptr<Object> owner = weak_.lock();
        return owner ? std::shared_ptr<T>(owner, raw_) : std::shared_ptr<T>();
    }
    void Reset() {
        raw_ = nullptr;
        weak_.reset();
    }
    // The object's address as a key: stable while any handle to it exists (hashing, identity).
    const void* identity() const { return raw_; }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return identity() == other.identity();
    }
    bool operator==(std::nullptr_t) const { return IsNull(); }

  private:
    template <class U>
    friend class Ref;
    template <class U, class V>
    friend Ref<U> RefCast(const Ref<V>& ref);

    T* raw_ = nullptr;
    std::weak_ptr<Object> weak_;
};

// A strong handle: it keeps the object's memory serving, destroyed or not. Use it only where that is
// the point (assets a component draws or plays, a process-wide object that outlives its scene) and say
// why at that place; links between scene objects are Refs.
template <class T>
class Strong {
  public:
    Strong() = default;
    Strong(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Strong(std::shared_ptr<U> ptr) : ptr_(std::move(ptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Strong(const Strong<U>& other) : ptr_(other.shared()) {}
    // Holds on to what the weak handle still reaches.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Strong(const Ref<U>& ref) : ptr_(ref.shared()) {}

    explicit operator bool() const { return ptr_ && !ptr_->IsDestroyed(); }
    bool IsNull() const { return !ptr_; }
    bool IsAlive() const { return static_cast<bool>(*this); }

    T* get() const { return ptr_.get(); }
    T* operator->() const { return ptr_.get(); }
    T& operator*() const { return *ptr_; }
    const std::shared_ptr<T>& shared() const { return ptr_; }
    void Reset() { ptr_.reset(); }
    const void* identity() const { return ptr_.get(); }

    template <class U>
    bool operator==(const Strong<U>& other) const {
        return identity() == other.identity();
    }
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return identity() == other.identity();
    }
    bool operator==(std::nullptr_t) const { return !ptr_; }

  private:
    std::shared_ptr<T> ptr_;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    Ref<T> out;
    if (T* cast = dynamic_cast<T*>(ref.get())) {
        out.raw_ = cast;
        out.weak_ = ref.weak_;
    }
    return out;
}

}  // namespace quorvel
