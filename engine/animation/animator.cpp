// Animator: default states, trigger transitions, state time and the call log.
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace {
// A frame long enough to run through a chain of short states stops after this many.
constexpr int kMaxStatesPerFrame = 16;
}  // namespace

void Animator::Awake() {
    SyncLayers();
}

void Animator::SetController(Strong<RuntimeAnimatorController> controller) {
    controller_ = std::move(controller);
    Rebind();
}

void Animator::Rebind() {
    triggers_.clear();
    layers_.assign(static_cast<std::size_t>(layerCount()), LayerState{});
    SyncLayers();
}

int Animator::layerCount() const {
    return controller_ ? std::max(controller_->layerCount(), 1) : 1;
}

void Animator::SyncLayers() {
    const int n = layerCount();
    if (static_cast<int>(layers_.size()) < n) layers_.resize(static_cast<std::size_t>(n));
    if (!controller_) return;
    for (int i = 0; i < n; ++i) {
        if (!layers_[i].state.empty()) continue;
        const std::string first = controller_->defaultState(i);
        if (!first.empty()) Enter(i, first, 0.0);
    }
}

bool Animator::StateExists(int layer, std::string_view state) const {
    // A layer without a table accepts any state.
    if (!controller_ || controller_->defaultState(layer).empty()) return !state.empty();
    return controller_->FindState(state, layer) != nullptr;
}

Animator::StateShape Animator::ShapeOf(int layer, const std::string& state) const {
    StateShape shape;
    if (!controller_) return shape;
    if (const AnimatorState* s = controller_->FindState(state, layer)) {
        shape.length = s->length;
        shape.speed = s->speed;
        shape.loop = s->loop;
        shape.next = s->next;
    }
    return shape;
}

void Animator::Record(AnimatorCall::Kind kind, std::string_view callName, int layer, float normalizedTime) {
    // A handle kept past the engine's shutdown may still be called.
    const long long frame = World::HasCurrent() ? Time::frameCount() : 0;
    calls_.push_back({kind, std::string(callName), layer, normalizedTime, frame});
}

void Animator::Enter(int layer, const std::string& state, double normalized) {
    layers_[layer] = LayerState{state, normalized, false};
    Record(AnimatorCall::Kind::Entered, state, layer, static_cast<float>(normalized));
    // A copy: a handler may play another state, which replaces the layer's.
    const std::string entered = state;
    stateEntered.Raise(entered, layer);
}

// --- parameters -----------------------------------------------------------------------------------

void Animator::SetTrigger(std::string_view trigger) {
    Record(AnimatorCall::Kind::SetTrigger, trigger, 0);
    if (controller_ && !controller_->UsesTrigger(trigger) && !warnedTriggers_.count(trigger)) {
        warnedTriggers_.insert(std::string(trigger));
        Debug::LogWarning("Animator '" + name() + "': no transition of '" + controller_->name() +
                          "' listens to trigger '" + std::string(trigger) + "'");
    }
    if (!GetTrigger(trigger)) triggers_.emplace_back(trigger);
}

void Animator::ResetTrigger(std::string_view trigger) {
    Record(AnimatorCall::Kind::ResetTrigger, trigger, 0);
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), trigger), triggers_.end());
}

bool Animator::GetTrigger(std::string_view trigger) const {
    return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

bool Animator::GetBool(std::string_view key) const {
    auto it = bools_.find(key);
    return it != bools_.end() && it->second;
}

float Animator::GetFloat(std::string_view key) const {
    auto it = floats_.find(key);
    return it != floats_.end() ? it->second : 0.0f;
}

int Animator::GetInteger(std::string_view key) const {
    auto it = ints_.find(key);
    return it != ints_.end() ? it->second : 0;
}

void Animator::SetSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0.0f) {
        Debug::LogWarning("Animator '" + name() + "': speed must be finite and not negative");
        return;
    }
    speed_ = speed;
}

// --- states ---------------------------------------------------------------------------------------

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Record(AnimatorCall::Kind::Play, stateName, layer, normalizedTime);
    SyncLayers();
    if (layer < 0 || layer >= layerCount()) {
        Debug::LogWarning("Animator '" + name() + "': no layer " + std::to_string(layer) + " to play '" +
                          std::string(stateName) + "' on");
        return;
    }
    if (!StateExists(layer, stateName)) {
        Debug::LogWarning("Animator '" + name() + "': no state '" + std::string(stateName) + "' on layer " +
                          std::to_string(layer));
        return;
    }
    if (!std::isfinite(normalizedTime)) {
        Debug::LogWarning("Animator '" + name() +
                          "': normalised time must be finite; playing from the start");
        normalizedTime = 0.0f;
    }
    Enter(layer, std::string(stateName), std::max(normalizedTime, 0.0f));
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        Debug::LogWarning("Animator '" + name() + "': no layer " + std::to_string(layer));
        return info;
    }
    const LayerState& l = layers_[layer];
    if (l.state.empty()) return info;
    const StateShape shape = ShapeOf(layer, l.state);
    info.name = l.state;
    info.normalizedTime = static_cast<float>(l.normalized);
    info.length = shape.length;
    info.loop = shape.loop;
    return info;
}

bool Animator::IsInState(std::string_view stateName, int layer) const {
    return GetCurrentAnimatorStateInfo(layer).IsName(stateName);
}

std::string Animator::currentStateName(int layer) const {
    return GetCurrentAnimatorStateInfo(layer).name;
}

float Animator::normalizedTime(int layer) const {
    return GetCurrentAnimatorStateInfo(layer).normalizedTime;
}

int Animator::CountCalls(AnimatorCall::Kind kind, std::string_view callName) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const AnimatorCall& c) {
        return c.kind == kind && c.name == callName;
    }));
}

// --- the frame ------------------------------------------------------------------------------------

bool Animator::TakeTriggeredTransition(int layer) {
    if (!controller_ || triggers_.empty()) return false;
    std::vector<AnimatorTransition> candidates = controller_->anyStateTransitions(layer);
    if (const AnimatorState* s = controller_->FindState(layers_[layer].state, layer))
        candidates.insert(candidates.end(), s->transitions.begin(), s->transitions.end());
    for (const AnimatorTransition& t : candidates) {
        if (!GetTrigger(t.trigger)) continue;
        triggers_.erase(std::find(triggers_.begin(), triggers_.end(), t.trigger));
        if (!StateExists(layer, t.destination)) {
            Debug::LogWarning("Animator '" + name() + "': trigger '" + t.trigger + "' leads to no state ('" +
                              t.destination + "') on layer " + std::to_string(layer));
            return false;
        }
        Enter(layer, t.destination, 0.0);
        return true;
    }
    return false;
}

void Animator::AdvanceLayer(int layer, double seconds) {
    for (int step = 0; step < kMaxStatesPerFrame; ++step) {
        LayerState& l = layers_[layer];
        if (l.state.empty()) return;
        const StateShape shape = ShapeOf(layer, l.state);
        l.normalized += seconds * shape.speed / shape.length;
        if (shape.loop || l.normalized < 1.0 || l.endHandled) return;
        if (shape.next.empty() || !StateExists(layer, shape.next)) {
            if (!shape.next.empty())
                Debug::LogWarning("Animator '" + name() + "': state '" + l.state + "' ends in no state ('" +
                                  shape.next + "')");
            l.endHandled = true;
            return;
        }
        // The time past the end runs on in the next state.
        seconds = shape.speed > 0.0f ? (l.normalized - 1.0) * shape.length / shape.speed : 0.0;
        Enter(layer, shape.next, 0.0);
    }
}

void Animator::Update() {
    SyncLayers();
    const double dt =
        (updateMode_ == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) *
        speed_;
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
        TakeTriggeredTransition(i);
        AdvanceLayer(i, dt);
    }
}

}  // namespace quorvel
