// The base of every engine object and the handle type that tells a live object from a destroyed one.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

namespace quorvel {

// Objects are shared: destroying one marks it, it never frees memory that a handle still refers to.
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

// A handle to an engine object. `if (ref)` is the engine's object test: false for none and for a
// destroyed object. `IsNull()` is the plain reference test: a destroyed object is still there and its
// memory stays valid as long as any handle holds it. Handles own: two components that hold each other
// must let go in OnDestroy (the later one resets its handle), or neither is ever freed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::shared_ptr<T> ptr) : ptr_(std::move(ptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.shared()) {}

    // Takes a handle to an object that is already shared.
    static Ref FromThis(T* object) {
        if (!object) return {};
        return Ref(std::static_pointer_cast<T>(object->shared_from_this()));
    }

    explicit operator bool() const { return ptr_ && !ptr_->IsDestroyed(); }
    bool IsNull() const { return !ptr_; }
    bool IsAlive() const { return static_cast<bool>(*this); }

    T* get() const { return ptr_.get(); }
    T* operator->() const { return ptr_.get(); }
    T& operator*() const { return *ptr_; }
    const std::shared_ptr<T>& shared() const { return ptr_; }
    void Reset() { ptr_.reset(); }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(ptr_.get()) == static_cast<const void*>(other.get());
    }
    bool operator==(std::nullptr_t) const { return !ptr_; }

  private:
    std::shared_ptr<T> ptr_;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(std::dynamic_pointer_cast<T>(ref.shared()));
}

}  // namespace quorvel
