// RuntimeAnimatorController: building and reading the state table.
#include "engine/animation/runtime_animator_controller.h"

#include <cmath>

#include "engine/log/debug.h"

namespace quorvel {

namespace {
struct ControllerMaker : RuntimeAnimatorController {};
}  // namespace

Strong<RuntimeAnimatorController> RuntimeAnimatorController::Create(std::string name) {
    auto controller = std::make_shared<ControllerMaker>();
    controller->SetName(std::move(name));
    return Strong<RuntimeAnimatorController>(std::shared_ptr<RuntimeAnimatorController>(controller));
}

bool RuntimeAnimatorController::CheckLayer(int layer, const char* what) const {
    if (layer >= 0 && layer < kMaxLayers) return true;
    Debug::LogWarning("Animator controller '" + name() + "': " + what + " on layer " + std::to_string(layer) +
                      ", outside 0.." + std::to_string(kMaxLayers - 1));
    return false;
}

AnimatorState* RuntimeAnimatorController::FindMutable(std::string_view stateName, int layer) {
    if (layer < 0 || layer >= layerCount()) return nullptr;
    for (AnimatorState& s : layers_[layer].states)
        if (s.name == stateName) return &s;
    return nullptr;
}

bool RuntimeAnimatorController::AddState(AnimatorState state, int layer) {
    if (!CheckLayer(layer, "state added")) return false;
    const std::string label = "Animator controller '" + name() + "': state '" + state.name + "' ";
    if (state.name.empty()) {
        Debug::LogWarning("Animator controller '" + name() + "': a state needs a name");
        return false;
    }
    if (FindState(state.name, layer)) {
        Debug::LogWarning(label + "already exists on layer " + std::to_string(layer));
        return false;
    }
    if (!std::isfinite(state.length) || !(state.length > 0.0f)) {
        Debug::LogWarning(label + "needs a positive, finite length");
        return false;
    }
    if (!std::isfinite(state.speed) || state.speed < 0.0f) {
        Debug::LogWarning(label + "needs a finite speed of 0 or more");
        return false;
    }
    if (layer >= layerCount()) layers_.resize(static_cast<std::size_t>(layer) + 1);
    Layer& l = layers_[layer];
    if (l.states.empty()) l.defaultState = state.name;
    l.states.push_back(std::move(state));
    return true;
}

bool RuntimeAnimatorController::AddTransition(std::string_view from, std::string trigger, std::string to,
                                              int layer) {
    AnimatorState* state = FindMutable(from, layer);
    if (!state) {
        Debug::LogWarning("Animator controller '" + name() + "': no state '" + std::string(from) +
                          "' on layer " + std::to_string(layer) + " to leave on '" + trigger + "'");
        return false;
    }
    state->transitions.push_back({std::move(trigger), std::move(to)});
    return true;
}

bool RuntimeAnimatorController::AddAnyStateTransition(std::string trigger, std::string to, int layer) {
    if (!CheckLayer(layer, "transition added")) return false;
    if (layer >= layerCount()) layers_.resize(static_cast<std::size_t>(layer) + 1);
    layers_[layer].anyState.push_back({std::move(trigger), std::move(to)});
    return true;
}

bool RuntimeAnimatorController::SetDefaultState(std::string_view stateName, int layer) {
    if (!FindState(stateName, layer)) {
        Debug::LogWarning("Animator controller '" + name() + "': no state '" + std::string(stateName) +
                          "' on layer " + std::to_string(layer) + " to start in");
        return false;
    }
    layers_[layer].defaultState = std::string(stateName);
    return true;
}

const AnimatorState* RuntimeAnimatorController::FindState(std::string_view stateName, int layer) const {
    return const_cast<RuntimeAnimatorController*>(this)->FindMutable(stateName, layer);
}

std::string RuntimeAnimatorController::defaultState(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return layers_[layer].defaultState;
}

const std::vector<AnimatorTransition>& RuntimeAnimatorController::anyStateTransitions(int layer) const {
    static const std::vector<AnimatorTransition> kNone;
    if (layer < 0 || layer >= layerCount()) return kNone;
    return layers_[layer].anyState;
}

bool RuntimeAnimatorController::UsesTrigger(std::string_view trigger) const {
    for (const Layer& l : layers_) {
        for (const AnimatorTransition& t : l.anyState)
            if (t.trigger == trigger) return true;
        for (const AnimatorState& s : l.states)
            for (const AnimatorTransition& t : s.transitions)
                if (t.trigger == trigger) return true;
    }
    return false;
}

}  // namespace quorvel
