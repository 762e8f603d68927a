// RuntimeAnimatorController: an animator's state machine as data: parameters (floats, ints, bools,
// triggers) with their defaults, and per layer the states (length, speed, loop, the state after an end,
// keyed curves of the properties they animate) and the transitions between them (conditions on the
// parameters, exit time, cross-fade duration). Built in code or read from a JSON file under
// assets/animators/ (AnimatorControllers); shared by every animator that plays it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/object/object.h"

namespace quorvel {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// If / IfNot test a bool or a trigger; the others compare a float or an int with the threshold.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    AnimatorTransition() = default;
    // The plain form: on a trigger, at once.
    AnimatorTransition(std::string trigger, std::string destination_)
        : destination(std::move(destination_)),
          conditions{{AnimatorConditionMode::If, std::move(trigger), 0.0f}} {}

    std::string destination;
    // All must hold. Trigger conditions use their trigger up when the transition is taken.
    std::vector<AnimatorCondition> conditions;
    // Taken only once the source's normalised time reaches exitTime (in each pass of a looping state).
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // The cross-fade's length: seconds, or a share of the source state's length.
    float duration = 0.0f;
    bool hasFixedDuration = true;
    // Where the destination starts, as its normalised time.
    float offset = 0.0f;
    // Any-state transitions only: whether one may restart the state the layer is in.
    bool canTransitionToSelf = true;
};

// What a state's curve animates, on the animator's object or a child found by path ("Panel/Icon").
enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalEulerZ,
    AnchoredPositionX,
    AnchoredPositionY,
    SizeDeltaX,
    SizeDeltaY,
    CanvasGroupAlpha,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Active,  // the object's active flag: on at a value of 0.5 or more
};

struct AnimatedCurve {
    std::string path;  // empty: the animator's own object
    AnimatedProperty property = AnimatedProperty::LocalScaleX;
    AnimationCurve curve;  // over the state's seconds (time 0 to length)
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
    // Checked in order each frame; the first that can be taken is.
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimatedCurve> curves;
};

class RuntimeAnimatorController : public Object {
  public:
    static constexpr int kMaxLayers = 16;

    static Strong<RuntimeAnimatorController> Create(std::string name);

    // False, with a warning, for an empty or repeated name.
    bool AddParameter(AnimatorParameter parameter);
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const AnimatorParameter* FindParameter(std::string_view name) const;

    // A layer's first state is its default. False, with a warning, for a layer outside 0..kMaxLayers-1,
    // an empty or repeated name, a length that is not positive and finite or a negative speed.
    bool AddState(AnimatorState state, int layer = 0);
    // False, with a warning, when `from` is not a state of the layer. The destination may be added later.
    bool AddTransition(std::string_view from, std::string trigger, std::string to, int layer = 0);
    // False, with a warning, also for a transition with neither a condition nor an exit time.
    bool AddTransition(std::string_view from, AnimatorTransition transition, int layer = 0);
    // Taken from whatever state the layer is in, before the state's own transitions.
    bool AddAnyStateTransition(std::string trigger, std::string to, int layer = 0);
    bool AddAnyStateTransition(AnimatorTransition transition, int layer = 0);
    // False, with a warning, for a name that is not a state of the layer.
    bool SetDefaultState(std::string_view name, int layer = 0);

    int layerCount() const { return static_cast<int>(layers_.size()); }
    // None for a name or layer that is not there.
    const AnimatorState* FindState(std::string_view name, int layer = 0) const;
    // None for a hash (Animator::StringToHash of a name) that names no state of the layer.
    const AnimatorState* FindStateByHash(int hash, int layer = 0) const;
    // Empty for a layer without states.
    std::string defaultState(int layer = 0) const;
    // Empty for a layer that is not there.
    const std::vector<AnimatorTransition>& anyStateTransitions(int layer = 0) const;
    // Some transition of some layer listens to this trigger, or it is a declared trigger.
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
    bool CheckTransition(const AnimatorTransition& t, std::string_view from) const;
    AnimatorState* FindMutable(std::string_view name, int layer);

    std::vector<AnimatorParameter> parameters_;
    std::vector<Layer> layers_;
};

// The controllers by name: code-built ones registered here, else the JSON file animators/<name> of the
// assets, read once and kept (the library owns them). A file with a fault is refused with an error that
// names the file and the place in it (a JSON pointer); the animator then has no controller.
class AnimatorControllers {
  public:
    static void Register(const std::string& name, Strong<RuntimeAnimatorController> controller);
    // None, with an error, for a name with no controller or a broken file.
    static Ref<RuntimeAnimatorController> Load(std::string_view name);
    // Reads a controller from JSON text; `source` names it in errors. None, with every fault found
    // logged, when anything in it is wrong.
    static Strong<RuntimeAnimatorController> Parse(std::string_view text, const std::string& source);
    static void Clear();
};

}  // namespace quorvel
