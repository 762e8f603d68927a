// Component and behaviour operations that reach into the world.
#include "engine/object/component.h"

#include "engine/core/world.h"
#include "engine/log/debug.h"
#include "engine/object/game_object.h"

namespace quorvel {

// Connects components to their game object and passes a behaviour's coroutine and timed-call
// requests to the current World, with the behaviour itself as owner. Named routines and message
// handlers are looked up in the behaviour's own maps first. Requests other than enabling go to
// World::Current() without asking HasCurrent, so they need a current world.
Ref<GameObject> Component::gameObjectRef() const {
    return Ref<GameObject>::FromThis(gameObject_);
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // Stored before the notification so the world sees the new state. Without a world, or once
    // destroyed, only the flag changes.
    enabled_ = value;
    if (World::HasCurrent() && !IsDestroyed()) World::Current().OnEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    // The destroyed test comes before gameObject() is used.
    return enabled_ && !IsDestroyed() && gameObject().activeInHierarchy();
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
    return World::Current().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopCoroutine(const CoroutineHandle& handle) {
    World::Current().StopRoutine(handle);
}

void Behaviour::RegisterRoutine(std::string name, RoutineFactory factory) {
    // Registering a name again replaces its factory but keeps the existing key.
    routines_[std::move(name)] = std::move(factory);
}

CoroutineHandle Behaviour::StartCoroutine(std::string_view name) {
    auto it = routines_.find(name);
    if (it == routines_.end() || !it->second) {
        Debug::LogError("Coroutine '" + std::string(name) + "' of '" + this->name() +
                        "' cannot be started: no routine of that name");
        return {};
    }
    // The map's key outlives the routine: it stays while the behaviour does.
    return World::Current().StartRoutine(*this, it->second(), it->first);
}

void Behaviour::StopCoroutine(std::string_view name) {
    World::Current().StopRoutinesNamed(*this, name);
}

void Behaviour::StopAllCoroutines() {
    World::Current().StopRoutinesOf(*this);
}

void Behaviour::Invoke(const std::string& name, float delay) {
    // Shares AddInvoke with InvokeRepeating; a rate of 0 marks the single call.
    World::Current().AddInvoke(*this, name, delay, 0.0f);
}

void Behaviour::InvokeRepeating(const std::string& name, float delay, float rate) {
    World::Current().AddInvoke(*this, name, delay, rate);
}

void Behaviour::CancelInvoke() {
    World::Current().CancelInvokes(*this, nullptr);
}

void Behaviour::CancelInvoke(const std::string& name) {
    World::Current().CancelInvokes(*this, &name);
}

bool Behaviour::IsInvoking(const std::string& name) const {
    return World::Current().IsInvoking(*this, name);
}

bool Behaviour::DeliverMessage(std::string_view name, const std::any& arg) {
    auto it = messages_.find(name);
    if (it == messages_.end()) return false;
    try {
        // Exceptions derived from std::exception are logged and the message still counts as
        // delivered; other thrown types propagate to the caller.
        it->second(arg);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    return true;
}

}  // namespace quorvel
