// Animator: plays its controller's state machine per layer. Parameters (floats, ints, bools, triggers, by
// name or by hash) drive the transitions; a transition cross-fades over its duration (the layer is then
// in transition, its current state the source until the fade ends); a non-looping state's normalised
// time goes on past 1 once it has played. The states' keyed curves animate properties of the object and
// its children (scale, position, a canvas group's alpha, a colour, the active flag), blended during a
// cross-fade. An object deactivated and activated again starts over in its default states with the
// parameters' defaults. Without a controller any state name can be played (one second long, not
// looping). Every trigger, play and state entered is kept in a call log for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/runtime_animator_controller.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class GameObject;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    std::string name;  // empty when the layer is in no state
    int shortNameHash = 0;
    float normalizedTime =
        0.0f;             // passes done: 0.5 half-way through the first, 1.25 a quarter into the second
    float length = 0.0f;  // seconds per pass
    float speed = 1.0f;
    bool loop = false;
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

struct AnimatorCall {
    enum class Kind { SetTrigger, ResetTrigger, Play, Entered };
    Kind kind;
    std::string name;  // trigger or state
    int layer = 0;
    float normalizedTime = 0.0f;  // Play and Entered
    long long frame = 0;
};

class Animator : public Behaviour {
  public:
    Animator() = default;
    explicit Animator(Strong<RuntimeAnimatorController> controller) : controller_(std::move(controller)) {}

    // The engine's hash of a parameter or state name (the same for the same text in every run).
    static int StringToHash(std::string_view name);

    const Strong<RuntimeAnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Every layer enters its default state; parameters go back to their defaults.
    void SetController(Strong<RuntimeAnimatorController> controller);
    // Back to the default states and parameter values, no trigger set.
    void Rebind();

    // A trigger stays set until a transition uses it or it is reset. A name the controller neither
    // declares nor listens to is kept but warned about once.
    void SetTrigger(std::string_view name);
    void SetTrigger(int hash);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int hash);
    bool GetTrigger(std::string_view name) const;

    void SetBool(std::string_view name, bool value);
    void SetBool(int hash, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int hash) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int hash, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int hash) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int hash, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int hash) const;

    // Enters the state at once (again, when it is the current one) at that normalised time, ending any
    // cross-fade. A state the layer does not have, or a layer that is not there, is refused with a warning.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    void Play(int stateHash, int layer = 0, float normalizedTime = 0.0f);
    // Fades from the current state into this one over a share of the current state's length (or, in
    // fixed time, over seconds), the new state starting at the offset.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = 0,
                   float normalizedOffset = 0.0f);
    void CrossFade(int stateHash, float normalizedDuration, int layer = 0, float normalizedOffset = 0.0f);
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = 0,
                              float offsetSeconds = 0.0f);

    bool IsInState(std::string_view stateName, int layer = 0) const;
    std::string currentStateName(int layer = 0) const;
    float normalizedTime(int layer = 0) const;
    // The current state (the source while in a cross-fade).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The state a cross-fade goes to; an empty name when the layer is not in one.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // The controller's layers; 1 without a controller.
    int layerCount() const;

    float speed() const { return speed_; }
    // A negative or non-finite speed is refused with a warning.
    void SetSpeed(float speed);
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
    // Advances the layers by this many seconds now, as a frame would (tests and tools).
    void AdvanceBy(double seconds);

    // Raised with the state and layer each time a layer enters a state (at once, or as a cross-fade's
    // destination when the fade begins).
    Event<const std::string&, int> stateEntered;

    const std::vector<AnimatorCall>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    int CountCalls(AnimatorCall::Kind kind, std::string_view name) const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Transitions, then time, then the curves, once per frame while enabled (a disabled animator holds
    // its state).
    void Update() override;

  private:
    struct Parameter {
        int hash = 0;
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Bool;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        std::string state;
        double normalized = 0.0;
        bool endHandled = false;  // the end of this pass led nowhere; do not look again
        // The cross-fade, while there is one.
        bool fading = false;
        std::string next;
        double nextNormalized = 0.0;
        double fadeElapsed = 0.0;
        double fadeSeconds = 0.0;
    };
    struct StateShape {
        float length = 1.0f;
        float speed = 1.0f;
        bool loop = false;
        std::string next;
        const AnimatorState* data = nullptr;
    };
    // A curve's target, found once per state and kept.
    struct Binding {
        Ref<GameObject> object;
        AnimatedProperty property;
        const AnimationCurve* curve;
    };

    void SyncLayers();
    StateShape ShapeOf(int layer, const std::string& state) const;
    bool StateExists(int layer, std::string_view state) const;
    std::string StateName(int layer, int hash) const;
    void Enter(int layer, const std::string& state, double normalized);
    void BeginFade(int layer, const std::string& state, double seconds, double offset);
    void FinishFade(int layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void UseTriggers(const AnimatorTransition& t);
    bool TakeTransition(int layer, double beforeNormalized);
    void AdvanceLayer(int layer, double seconds);
    void ApplyCurves(int layer);
    const std::vector<Binding>& BindingsOf(const AnimatorState& state);
    void Record(AnimatorCall::Kind kind, std::string_view name, int layer, float normalizedTime = 0.0f);

    Parameter* FindParameter(int hash);
    const Parameter* FindParameter(int hash) const;
    Parameter& ParameterFor(int hash, std::string_view name, AnimatorParameterType type);
    void ResetParameters();
    void WarnUnknownTrigger(std::string_view name);

    Strong<RuntimeAnimatorController> controller_;  // shared by the copies of a prefab
    std::vector<LayerState> layers_ = std::vector<LayerState>(1);
    std::vector<Parameter> parameters_;
    std::vector<std::string> warnedTriggers_;
    std::vector<std::pair<const AnimatorState*, std::vector<Binding>>> bindings_;
    float speed_ = 1.0f;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    bool resetOnEnable_ = false;
    std::vector<AnimatorCall> calls_;
};

}  // namespace quorvel
