// Animator: plays the states of its controller's table per layer (time, loops, the state after an end)
// and takes the transitions its triggers ask for. Without a controller any state name can be played
// (one second long, not looping). Every trigger, play and state entered is kept in a call log for
// tests. It holds state only: no pose is animated.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/runtime_animator_controller.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    std::string name;  // empty when the layer is in no state
    float normalizedTime =
        0.0f;             // passes done: 0.5 half-way through the first, 1.25 a quarter into the second
    float length = 0.0f;  // seconds per pass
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

    const Strong<RuntimeAnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Every layer enters its default state; set triggers are dropped.
    void SetController(Strong<RuntimeAnimatorController> controller);
    // Back to the default states with no trigger set.
    void Rebind();

    // A trigger stays set until a transition uses it or it is reset. A name no transition of the
    // controller listens to is kept but warned about once.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;

    // Parameters kept for game code; no transition reads them.
    void SetBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value) { ints_[std::string(name)] = value; }
    int GetInteger(std::string_view name) const;

    // Enters the state (again, when it is the current one) at that normalised time. A state the layer's
    // table does not have, or a layer that is not there, is refused with a warning.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);

    bool IsInState(std::string_view stateName, int layer = 0) const;
    std::string currentStateName(int layer = 0) const;
    float normalizedTime(int layer = 0) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The controller's layers; 1 without a controller.
    int layerCount() const;

    float speed() const { return speed_; }
    // A negative or non-finite speed is refused with a warning.
    void SetSpeed(float speed);
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

    // Raised with the state and layer each time a layer enters a state.
    Event<const std::string&, int> stateEntered;

    const std::vector<AnimatorCall>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    int CountCalls(AnimatorCall::Kind kind, std::string_view name) const;

  protected:
    void Awake() override;
    // Transitions, then time, once per frame while enabled (a disabled animator holds its state).
    void Update() override;

  private:
    struct LayerState {
        std::string state;
        double normalized = 0.0;
        bool endHandled = false;  // the end of this pass led nowhere; do not look again
    };
    struct StateShape {
        float length = 1.0f;
        float speed = 1.0f;
        bool loop = false;
        std::string next;
    };

    void SyncLayers();
    StateShape ShapeOf(int layer, const std::string& state) const;
    bool StateExists(int layer, std::string_view state) const;
    void Enter(int layer, const std::string& state, double normalized);
    bool TakeTriggeredTransition(int layer);
    void AdvanceLayer(int layer, double seconds);
    void Record(AnimatorCall::Kind kind, std::string_view name, int layer, float normalizedTime = 0.0f);

    Strong<RuntimeAnimatorController> controller_;  // shared by the copies of a prefab
    std::vector<LayerState> layers_ = std::vector<LayerState>(1);
    std::vector<std::string> triggers_;  // set and not yet used, in the order they were set
    std::set<std::string, std::less<>> warnedTriggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    float speed_ = 1.0f;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    std::vector<AnimatorCall> calls_;
};

}  // namespace quorvel
