// Components and behaviours: the parts of a game object that receive the engine's lifecycle messages.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/coroutine/coroutine.h"
#include "engine/object/object.h"

namespace quorvel {

class GameObject;
class Transform;

class Component : public Object {
  public:
    GameObject& gameObject() const { return *gameObject_; }
    Ref<GameObject> gameObjectRef() const;
    Transform& transform() const;

    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    Ref<T> GetComponentInParent() const;

  protected:
    Component() = default;

  private:
    friend class World;
    friend class GameObject;
    // A component keeps its object alive, so a destroyed component still kept in memory reads its
    // object; the transform is owned by its object and only points back.
    GameObject* gameObject_ = nullptr;
    std::shared_ptr<GameObject> keepAlive_;
    long long order_ = 0;   // creation order: the order of every per-frame call
    std::size_t slot_ = 0;  // index in the world's component list
};

// A component with the lifecycle: Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable,
// OnDestroy, the application focus and pause messages, coroutines, named messages and Invoke.
class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Runs the routine synchronously up to its first wait. Empty handle when this behaviour's object
    // is inactive or destroyed (nothing runs then).
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

    // Routines this behaviour can start by name; StopCoroutine(name) stops every one started so.
    using RoutineFactory = std::function<Coroutine()>;
    void RegisterRoutine(std::string name, RoutineFactory factory);
    // Empty handle, with an error, for a name never registered.
    CoroutineHandle StartCoroutine(std::string_view name);
    void StopCoroutine(std::string_view name);

    // Calls the message handler of this name after a delay in scaled time; repeating when rate > 0.
    void Invoke(const std::string& name, float delay);
    void InvokeRepeating(const std::string& name, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;

    using MessageHandler = std::function<void(const std::any&)>;
    // Handlers reached by GameObject::SendMessage and Invoke, by name.
    void RegisterMessage(std::string name, MessageHandler handler) {
        messages_[std::move(name)] = std::move(handler);
    }
    template <class T, class F>
    void OnMessage(std::string name, F&& handler) {
        RegisterMessage(std::move(name), [h = std::forward<F>(handler)](const std::any& arg) {
            if (const T* value = std::any_cast<T>(&arg)) h(*value);
        });
    }
    bool HasMessage(std::string_view name) const {
        return messages_.find(std::string(name)) != messages_.end();
    }
    bool DeliverMessage(std::string_view name, const std::any& arg);

    bool started() const { return started_; }
    bool awoken() const { return awoken_; }

  protected:
    Behaviour() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A behaviour that does not override one of these leaves the world's list for it after the first
    // call (the base marks it), so the frame visits only what updates. An override must not call them.
    virtual void FixedUpdate() { notOverridden_ |= 1; }
    virtual void Update() { notOverridden_ |= 2; }
    virtual void LateUpdate() { notOverridden_ |= 4; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}
    // The process is ending: the last chance to flush (runs before the world's objects are destroyed).
    virtual void OnApplicationQuit() {}

  private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;      // OnEnable ran without a matching OnDisable
    std::uint8_t notOverridden_ = 0;  // per frame call: the base ran, so there is nothing to call
    std::uint8_t listed_ = 0;         // per frame call: in the world's list for it
    std::size_t behaviourSlot_ = 0;   // index in the world's behaviour list
    std::map<std::string, MessageHandler, std::less<>> messages_;
    std::map<std::string, RoutineFactory, std::less<>> routines_;
};

}  // namespace quorvel

// The templates above are defined with GameObject; every user of a component can call them.
#include "engine/object/game_object.h"
