// RuntimeAnimatorController: an animator's state table per layer: each state's length, whether it
// loops, the state that follows its end and the triggers that leave it. Built in code by the prefab
// that owns the animator; shared by every copy.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/object.h"

namespace quorvel {

struct AnimatorTransition {
    std::string trigger;
    std::string destination;
};

struct AnimatorState {
    AnimatorState() = default;
    AnimatorState(std::string name_, float length_ = 1.0f, bool loop_ = false, std::string next_ = {})
        : name(std::move(name_)), length(length_), loop(loop_), next(std::move(next_)) {}

    std::string name;
    float length = 1.0f;  // seconds per pass at speed 1
    float speed = 1.0f;
    bool loop = false;
    // Entered when a pass of a non-looping state ends; empty: the state stays (its normalised time goes
    // on past 1).
    std::string next;
    // Left, at once, when one of these triggers is set; the first listed wins.
    std::vector<AnimatorTransition> transitions;
};

class RuntimeAnimatorController : public Object {
  public:
    static constexpr int kMaxLayers = 16;

    static Strong<RuntimeAnimatorController> Create(std::string name);

    // A layer's first state is its default. False, with a warning, for a layer outside 0..kMaxLayers-1,
    // an empty or repeated name, a length that is not positive and finite or a negative speed.
    bool AddState(AnimatorState state, int layer = 0);
    // False, with a warning, when `from` is not a state of the layer. The destination may be added later.
    bool AddTransition(std::string_view from, std::string trigger, std::string to, int layer = 0);
    // Taken from whatever state the layer is in, before the state's own transitions.
    bool AddAnyStateTransition(std::string trigger, std::string to, int layer = 0);
    // False, with a warning, for a name that is not a state of the layer.
    bool SetDefaultState(std::string_view name, int layer = 0);

    int layerCount() const { return static_cast<int>(layers_.size()); }
    // None for a name or layer that is not there.
    const AnimatorState* FindState(std::string_view name, int layer = 0) const;
    // Empty for a layer without states.
    std::string defaultState(int layer = 0) const;
    // Empty for a layer that is not there.
    const std::vector<AnimatorTransition>& anyStateTransitions(int layer = 0) const;
    // Some transition of some layer listens to this trigger.
    bool UsesTrigger(std::string_view trigger) const;

  protected:
    RuntimeAnimatorController() = default;

  private:
    struct Layer {
        std::vector<AnimatorState> states;
        std::string defaultState;
        std::vector<AnimatorTransition> anyState;
    };
    bool CheckLayer(int layer, const char* what) const;
    AnimatorState* FindMutable(std::string_view name, int layer);

    std::vector<Layer> layers_;
};

}  // namespace quorvel
