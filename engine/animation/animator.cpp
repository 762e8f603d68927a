// Animator: parameters, transitions and cross-fades, state time, the curves' properties and the call log.
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/log/debug.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace quorvel {

namespace {

// A frame long enough to run through a chain of short states stops after this many.
constexpr int kMaxStatesPerFrame = 16;

// The first component in the object's list that is a T or derives from it, so asking for a base
// such as Graphic finds its subclasses too; nullptr when there is none.
template <class T>
T* ComponentOn(const GameObject& object) {
    for (const auto& c : object.components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// An on/off value has no halfway point, so a cross-fade switches it over at half time instead of
// blending it.
bool IsStep(AnimatedProperty p) {
    return p == AnimatedProperty::Active;
}

// The seconds into the state a normalised time means: the pass's part for a loop, held at the end
// otherwise.
float TimeInState(const AnimatorState& s, double normalized) {
    // For a length of 2 s, a normalised 2.25 means 0.5 s in a loop (a quarter into the third pass)
    // and 2 s in a state that does not loop.
    const double n = s.loop ? normalized - std::floor(normalized) : std::min(normalized, 1.0);
    // Only a state that does not loop can still be negative here, from a negative fade offset; it
    // shows its start until the time reaches 0.
    return static_cast<float>(std::max(n, 0.0) * s.length);
}

// Sets one number of a property that is mostly part of a vector or colour: the whole value is
// read, one part replaced and the whole written back, so separate curves for x and y do not undo
// each other. A property whose component the object lacks is skipped without a warning.
void Write(GameObject& object, AnimatedProperty p, float v) {
    Transform& t = object.transform();
    switch (p) {
        case AnimatedProperty::LocalPositionX:
        case AnimatedProperty::LocalPositionY:
        case AnimatedProperty::LocalPositionZ: {
            Vector3 l = t.localPosition();
            (p == AnimatedProperty::LocalPositionX   ? l.x
             : p == AnimatedProperty::LocalPositionY ? l.y
                                                     : l.z) = v;
            t.SetLocalPosition(l);
            break;
        }
        case AnimatedProperty::LocalScaleX:
        case AnimatedProperty::LocalScaleY:
        case AnimatedProperty::LocalScaleZ: {
            Vector3 s = t.localScale();
            (p == AnimatedProperty::LocalScaleX ? s.x : p == AnimatedProperty::LocalScaleY ? s.y : s.z) = v;
            t.SetLocalScale(s);
            break;
        }
        case AnimatedProperty::LocalEulerZ: {
            Vector3 e = t.localEulerAngles();
            e.z = v;
            t.SetLocalEulerAngles(e);
            break;
        }
        case AnimatedProperty::AnchoredPositionX:
        case AnimatedProperty::AnchoredPositionY:
            if (RectTransform* r = RectTransform::Of(object)) {
                Vector2 a = r->anchoredPosition();
                (p == AnimatedProperty::AnchoredPositionX ? a.x : a.y) = v;
                r->SetAnchoredPosition(a);
            }
            break;
        case AnimatedProperty::SizeDeltaX:
        case AnimatedProperty::SizeDeltaY:
            if (RectTransform* r = RectTransform::Of(object)) {
                Vector2 d = r->sizeDelta();
                (p == AnimatedProperty::SizeDeltaX ? d.x : d.y) = v;
                r->SetSizeDelta(d);
            }
            break;
        case AnimatedProperty::CanvasGroupAlpha:
            if (auto* g = ComponentOn<CanvasGroup>(object)) g->SetAlpha(v);
            break;
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB:
        case AnimatedProperty::ColorA:
            if (auto* g = ComponentOn<Graphic>(object)) {
                Color c = g->color();
                (p == AnimatedProperty::ColorR   ? c.r
                 : p == AnimatedProperty::ColorG ? c.g
                 : p == AnimatedProperty::ColorB ? c.b
                                                 : c.a) = v;
                g->SetColor(c);
            }
            break;
        case AnimatedProperty::Active:
            // A curve yields numbers, so 0.5 and above counts as active.
            object.SetActive(v >= 0.5f);
            break;
    }
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: the same number for the same text on every run and machine.
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // Without the cast a byte above 127 would be sign-extended where char is signed, and the
        // hash would differ between machines.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // The upper half of the unsigned range turns negative, so a negative hash is as valid as a
    // positive one.
    return static_cast<int>(h);
}

// Parameters that were set before Awake are kept, because the table is filled only while it is
// empty. SyncLayers then enters the default state of each layer that has none.
void Animator::Awake() {
    if (parameters_.empty()) ResetParameters();
    SyncLayers();
}

// Starts over only after OnDisable has asked for it; the flag is cleared first so that one
// deactivation leads to one Rebind.
void Animator::OnEnable() {
    if (!resetOnEnable_) return;
    resetOnEnable_ = false;
    Rebind();
}

// Switching off just the component leaves the flag alone, so its states and parameters carry on
// where they stopped.
void Animator::OnDisable() {
    // The object went inactive (the component itself is still enabled): it starts over when it is back.
    if (enabled()) resetOnEnable_ = true;
}

// The bindings are keyed by the addresses of the old controller's states and point to its curves,
// so they must go before the new controller's states are entered and looked up.
void Animator::SetController(Strong<RuntimeAnimatorController> controller) {
    controller_ = std::move(controller);
    bindings_.clear();
    Rebind();
}

// Parameters return to their defaults before the default states are entered, so handlers of
// stateEntered already see the fresh values. Undeclared parameters are dropped; the speed and the
// call log stay.
void Animator::Rebind() {
    ResetParameters();
    layers_.assign(static_cast<std::size_t>(layerCount()), LayerState{});
    SyncLayers();
}

// At least one layer even without a controller, so layer 0 can be played on and queried.
int Animator::layerCount() const {
    return controller_ ? std::max(controller_->layerCount(), 1) : 1;
}

// Gives each layer without a state its default one and leaves the others alone, so it can be
// called before any operation without restarting something. The list grows here but does not
// shrink; only Rebind rebuilds it.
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

// The empty string stands for no match. Without a controller no hash can be turned back into a
// name, so the hash overloads of Play and CrossFade need one even where the name overloads do not.
std::string Animator::StateName(int layer, int hash) const {
    if (controller_)
        if (const AnimatorState* s = controller_->FindStateByHash(hash, layer)) return s->name;
    return {};
}

// A state that is not in the table keeps StateShape's own defaults, so callers can use the result
// without testing for a missing state.
Animator::StateShape Animator::ShapeOf(int layer, const std::string& state) const {
    StateShape shape;
    if (!controller_) return shape;
    if (const AnimatorState* s = controller_->FindState(state, layer)) {
        shape.length = s->length;
        shape.speed = s->speed;
        shape.loop = s->loop;
        shape.next = s->next;
        shape.data = s;
    }
    return shape;
}

void Animator::Record(AnimatorCall::Kind kind, std::string_view callName, int layer, float normalizedTime) {
    // A handle kept past the engine's shutdown may still be called.
    const long long frame = World::HasCurrent() ? Time::frameCount() : 0;
    calls_.push_back({kind, std::string(callName), layer, normalizedTime, frame});
}

// Switches the layer at once and drops a running fade. Clearing endHandled lets the new state's
// end be acted on. The event comes last, when the layer and the log are complete, because a
// handler may itself call Play.
void Animator::Enter(int layer, const std::string& state, double normalized) {
    LayerState& l = layers_[layer];
    l.state = state;
    l.normalized = normalized;
    l.endHandled = false;
    l.fading = false;
    Record(AnimatorCall::Kind::Entered, state, layer, static_cast<float>(normalized));
    // A copy: a handler may play another state, which replaces the layer's.
    const std::string entered = state;
    stateEntered.Raise(entered, layer);
}

// Starts a fade in which the layer's state stays the outgoing one and next holds the destination.
// The destination is logged and announced now, at the start of the fade, not when it takes over.
void Animator::BeginFade(int layer, const std::string& state, double seconds, double offset) {
    // A fade under way is completed first, so the new one starts from the former destination.
    if (layers_[layer].fading) FinishFade(layer);
    // Written as a negation so that NaN also takes the immediate path. A layer without a state has
    // nothing to fade from, and a positive length here is what ApplyCurves later divides by.
    if (!(seconds > 0.0) || layers_[layer].state.empty()) {
        Enter(layer, state, offset);
        return;
    }
    LayerState& l = layers_[layer];
    l.fading = true;
    l.next = state;
    l.nextNormalized = offset;
    l.fadeElapsed = 0.0;
    l.fadeSeconds = seconds;
    Record(AnimatorCall::Kind::Entered, state, layer, static_cast<float>(offset));
    const std::string entered = state;
    stateEntered.Raise(entered, layer);
}

// The destination becomes the state and keeps the time it gathered during the fade, so its motion
// does not jump. No event is raised, since BeginFade has already announced it.
void Animator::FinishFade(int layer) {
    LayerState& l = layers_[layer];
    if (!l.fading) return;
    l.fading = false;
    l.state = l.next;
    l.normalized = l.nextNormalized;
    l.endHandled = false;
}

// --- parameters -----------------------------------------------------------------------------------

Animator::Parameter* Animator::FindParameter(int hash) {
    // The pointer into the list holds only until a parameter is added or the table is reset.
    for (Parameter& p : parameters_)
        if (p.hash == hash) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::FindParameter(int hash) const {
    return const_cast<Animator*>(this)->FindParameter(hash);
}

// Finds the parameter or adds it, which lets game code set values the controller never declared.
// An existing parameter keeps its declared type whatever type is asked for.
Animator::Parameter& Animator::ParameterFor(int hash, std::string_view name, AnimatorParameterType type) {
    if (Parameter* p = FindParameter(hash)) {
        // A parameter first set by hash has no name; the first call that knows the name fills it
        // in, so later log entries can show it.
        if (p->name.empty()) p->name = std::string(name);
        return *p;
    }
    Parameter p;
    p.hash = hash;
    p.name = std::string(name);
    p.type = type;
    parameters_.push_back(std::move(p));
    return parameters_.back();
}

// Rebuilds the table from the controller's declarations, dropping values set since and parameters
// added on the fly. Without a controller it ends up empty.
void Animator::ResetParameters() {
    parameters_.clear();
    if (!controller_) return;
    for (const AnimatorParameter& d : controller_->parameters()) {
        Parameter p;
        p.hash = StringToHash(d.name);
        p.name = d.name;
        p.type = d.type;
        p.f = d.defaultFloat;
        p.i = d.defaultInt;
        // A trigger starts unset whatever default it declares; otherwise a transition could fire
        // without anyone calling SetTrigger.
        p.b = d.type != AnimatorParameterType::Trigger && d.defaultBool;
        parameters_.push_back(std::move(p));
    }
}

// Warns once per trigger name, since game code may set the same one again and again. Without a
// controller there are no transitions to compare with, so it stays silent.
void Animator::WarnUnknownTrigger(std::string_view trigger) {
    if (!controller_ || controller_->UsesTrigger(trigger)) return;
    if (std::find(warnedTriggers_.begin(), warnedTriggers_.end(), trigger) != warnedTriggers_.end()) return;
    warnedTriggers_.emplace_back(trigger);
    Debug::LogWarning("Animator '" + name() + "': no transition of '" + controller_->name() +
                      "' listens to trigger '" + std::string(trigger) + "'");
}

// The trigger stays set until a transition uses it or ResetTrigger clears it, so one set during a
// fade waits for the fade to end. Setting it twice before then counts once.
void Animator::SetTrigger(std::string_view trigger) {
    Record(AnimatorCall::Kind::SetTrigger, trigger, 0);
    WarnUnknownTrigger(trigger);
    ParameterFor(StringToHash(trigger), trigger, AnimatorParameterType::Trigger).b = true;
}

void Animator::SetTrigger(int hash) {
    // Looked up before logging, the reverse of the name overload, because the log entry takes its
    // name from the parameter. The name is empty if only the hash has ever been given.
    Parameter& p = ParameterFor(hash, {}, AnimatorParameterType::Trigger);
    Record(AnimatorCall::Kind::SetTrigger, p.name, 0);
    if (!p.name.empty()) WarnUnknownTrigger(p.name);
    p.b = true;
}

// The call is logged even if the trigger is unknown, but unlike SetTrigger it adds no parameter.
void Animator::ResetTrigger(std::string_view trigger) {
    Record(AnimatorCall::Kind::ResetTrigger, trigger, 0);
    if (Parameter* p = FindParameter(StringToHash(trigger))) p->b = false;
}

void Animator::ResetTrigger(int hash) {
    Parameter* p = FindParameter(hash);
    Record(AnimatorCall::Kind::ResetTrigger, p ? p->name : std::string(), 0);
    if (p) p->b = false;
}

// The type is checked here, so a Bool parameter of that name reads as unset.
bool Animator::GetTrigger(std::string_view trigger) const {
    const Parameter* p = FindParameter(StringToHash(trigger));
    return p && p->type == AnimatorParameterType::Trigger && p->b;
}

// Setters only store the value; transitions test it at the next AdvanceBy.
void Animator::SetBool(std::string_view key, bool value) {
    ParameterFor(StringToHash(key), key, AnimatorParameterType::Bool).b = value;
}
void Animator::SetBool(int hash, bool value) {
    ParameterFor(hash, {}, AnimatorParameterType::Bool).b = value;
}
bool Animator::GetBool(std::string_view key) const {
    return GetBool(StringToHash(key));
}
// An unknown parameter reads as false and is not added; the float and integer getters give 0 in
// the same way.
bool Animator::GetBool(int hash) const {
    const Parameter* p = FindParameter(hash);
    return p && p->b;
}
void Animator::SetFloat(std::string_view key, float value) {
    ParameterFor(StringToHash(key), key, AnimatorParameterType::Float).f = value;
}
void Animator::SetFloat(int hash, float value) {
    ParameterFor(hash, {}, AnimatorParameterType::Float).f = value;
}
float Animator::GetFloat(std::string_view key) const {
    return GetFloat(StringToHash(key));
}
float Animator::GetFloat(int hash) const {
    const Parameter* p = FindParameter(hash);
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view key, int value) {
    ParameterFor(StringToHash(key), key, AnimatorParameterType::Int).i = value;
}
void Animator::SetInteger(int hash, int value) {
    ParameterFor(hash, {}, AnimatorParameterType::Int).i = value;
}
int Animator::GetInteger(std::string_view key) const {
    return GetInteger(StringToHash(key));
}
int Animator::GetInteger(int hash) const {
    const Parameter* p = FindParameter(hash);
    return p ? p->i : 0;
}

// A refused value leaves the old speed in force. At 0 time stands still, yet transitions without
// an exit time are still taken; a fade they begin then waits for the speed to rise.
void Animator::SetSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0.0f) {
        Debug::LogWarning("Animator '" + name() + "': speed must be finite and not negative");
        return;
    }
    speed_ = speed;
}

// --- states ---------------------------------------------------------------------------------------

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // Logged before the checks, so the log also holds requests that come to nothing.
    Record(AnimatorCall::Kind::Play, stateName, layer, normalizedTime);
    // Makes sure the layer's entry exists even before Awake. On a layer still without a state this
    // enters the default one first, with its own event.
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
    // Playing the current state starts it again at the given time. Values above 1 are kept: 1.5 is
    // halfway through a loop's second pass.
    Enter(layer, std::string(stateName), std::max(normalizedTime, 0.0f));
}

// An unknown hash returns before the name overload is reached, so it leaves no entry in the call
// log.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
    const std::string state = StateName(layer, stateHash);
    if (state.empty()) {
        Debug::LogWarning("Animator '" + name() + "': no state with hash " + std::to_string(stateHash) +
                          " on layer " + std::to_string(layer));
        return;
    }
    Play(state, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer,
                         float normalizedOffset) {
    SyncLayers();
    if (layer < 0 || layer >= layerCount() || !StateExists(layer, stateName)) {
        Debug::LogWarning("Animator '" + name() + "': no state '" + std::string(stateName) + "' on layer " +
                          std::to_string(layer) + " to cross-fade to");
        return;
    }
    Record(AnimatorCall::Kind::Play, stateName, layer, normalizedOffset);
    // Must come before the length is read: the state being faded from is the running fade's
    // destination, and its length is the one that counts.
    if (layers_[layer].fading) FinishFade(layer);
    const double seconds = std::isfinite(normalizedDuration) ? std::max(0.0f, normalizedDuration) *
                                                                   ShapeOf(layer, layers_[layer].state).length
                                                             : 0.0;
    BeginFade(layer, std::string(stateName), seconds,
              std::isfinite(normalizedOffset) ? normalizedOffset : 0.0f);
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedOffset) {
    const std::string state = StateName(layer, stateHash);
    if (state.empty()) {
        Debug::LogWarning("Animator '" + name() + "': no state with hash " + std::to_string(stateHash) +
                          " on layer " + std::to_string(layer) + " to cross-fade to");
        return;
    }
    CrossFade(state, normalizedDuration, layer, normalizedOffset);
}

// Both times are in seconds. The fade time is used as it is, while the offset is divided by the
// destination's length: 0.5 s into a state of 2 s starts it at 0.25.
void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer,
                                    float offsetSeconds) {
    SyncLayers();
    if (layer < 0 || layer >= layerCount() || !StateExists(layer, stateName)) {
        Debug::LogWarning("Animator '" + name() + "': no state '" + std::string(stateName) + "' on layer " +
                          std::to_string(layer) + " to cross-fade to");
        return;
    }
    Record(AnimatorCall::Kind::Play, stateName, layer, 0.0f);
    const std::string state(stateName);
    const float length = ShapeOf(layer, state).length;
    const double offset = std::isfinite(offsetSeconds) ? offsetSeconds / length : 0.0;
    BeginFade(layer, state, std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f, offset);
}

// During a fade this describes the outgoing state; the destination is found through
// GetNextAnimatorStateInfo. A layer without a state gives an empty info, and a layer that does not
// exist also gives a warning.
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
    info.shortNameHash = StringToHash(l.state);
    info.normalizedTime = static_cast<float>(l.normalized);
    info.length = shape.length;
    info.speed = shape.speed;
    info.loop = shape.loop;
    return info;
}

// Outside a fade, or for a layer that does not exist, the info is empty and no warning is given.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= static_cast<int>(layers_.size()) || !layers_[layer].fading) return info;
    const LayerState& l = layers_[layer];
    const StateShape shape = ShapeOf(layer, l.next);
    info.name = l.next;
    info.shortNameHash = StringToHash(l.next);
    info.normalizedTime = static_cast<float>(l.nextNormalized);
    info.length = shape.length;
    info.speed = shape.speed;
    info.loop = shape.loop;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].fading;
}

// False for the destination until its fade has finished, although stateEntered was raised for it
// at the start.
bool Animator::IsInState(std::string_view stateName, int layer) const {
    return GetCurrentAnimatorStateInfo(layer).IsName(stateName);
}

std::string Animator::currentStateName(int layer) const {
    return GetCurrentAnimatorStateInfo(layer).name;
}

// Not wrapped at 1: 2.5 in a loop means two full passes and half of the third, and a finished
// state that is held keeps counting past 1.
float Animator::normalizedTime(int layer) const {
    return GetCurrentAnimatorStateInfo(layer).normalizedTime;
}

// Entered entries also count states reached by transitions, by running on from another state and
// by default, not just those asked for through Play.
int Animator::CountCalls(AnimatorCall::Kind kind, std::string_view callName) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const AnimatorCall& c) {
        return c.kind == kind && c.name == callName;
    }));
}

// --- transitions ----------------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // Every condition must hold, so an empty list holds at once and leaves the decision to the
    // exit time.
    for (const AnimatorCondition& c : t.conditions) {
        // A missing parameter reads as off and 0: IfNot holds for it, and so does Less with a
        // threshold of 1.
        const Parameter* p = FindParameter(StringToHash(c.parameter));
        const bool on = p && p->b;
        const float value = !p                                      ? 0.0f
                            : p->type == AnimatorParameterType::Int ? static_cast<float>(p->i)
                                                                    : p->f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                holds = on;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !on;
                break;
            case AnimatorConditionMode::Greater:
                holds = value > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = value < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // An exact comparison; integers up to 16777216 convert to float without loss.
                holds = value == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = value != c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Clears the triggers the transition tested, so one SetTrigger does not fire again in the next
// state; Bool parameters stay. The table is shared by the layers, so a trigger used by one layer
// is gone for those handled after it.
void Animator::UseTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (Parameter* p = FindParameter(StringToHash(c.parameter));
            p && p->type == AnimatorParameterType::Trigger)
            p->b = false;
}

bool Animator::TakeTransition(int layer, double beforeNormalized) {
    // A fade is never interrupted by a transition; conditions and triggers wait until it is over.
    if (!controller_ || layers_[layer].fading) return false;
    // A copy, because BeginFade may replace the layer's state while the name is still needed.
    const std::string current = layers_[layer].state;
    const AnimatorState* state = controller_->FindState(current, layer);
    const double now = layers_[layer].normalized;
    auto exitReached = [&](const AnimatorTransition& t) {
        if (!t.hasExitTime) return true;
        // Here the total time is compared, so an exit time of 2 in a loop means after two passes.
        // Below 1 in a loop, the test asks whether the mark was crossed since beforeNormalized:
        // with exit time 0.75, going from 1.5 to 1.8 takes the floor from 0 to 1 and is due. With
        // no time passed it is not due.
        if (!state || !state->loop || t.exitTime >= 1.0f) return now >= t.exitTime;
        // In a loop the exit time comes round in every pass.
        return std::floor(beforeNormalized - t.exitTime) < std::floor(now - t.exitTime);
    };
    auto take = [&](const AnimatorTransition& t, bool anyState) {
        // Without this, an any-state transition whose condition stays true would restart its own
        // destination again and again.
        if (anyState && !t.canTransitionToSelf && t.destination == current) return false;
        if (!exitReached(t) || !ConditionsHold(t)) return false;
        // Used up before the destination is checked, so a trigger that leads to no state gives one
        // warning instead of one per frame.
        UseTriggers(t);
        if (!StateExists(layer, t.destination)) {
            Debug::LogWarning("Animator '" + name() + "': a transition leads to no state ('" + t.destination +
                              "') on layer " + std::to_string(layer));
            return false;
        }
        // A relative duration is a share of the outgoing state's length: 0.25 of 2 s is 0.5 s.
        const double seconds = t.hasFixedDuration ? t.duration : t.duration * ShapeOf(layer, current).length;
        BeginFade(layer, t.destination, seconds, t.offset);
        return true;
    };
    // Any-state transitions come before the state's own, and within each list the first that can
    // be taken wins; one call takes at most one.
    for (const AnimatorTransition& t : controller_->anyStateTransitions(layer))
        if (take(t, true)) return true;
    if (state)
        for (const AnimatorTransition& t : state->transitions)
            if (take(t, false)) return true;
    return false;
}

// --- the frame ------------------------------------------------------------------------------------

void Animator::AdvanceLayer(int layer, double seconds) {
    // Goes round again only when a state ends and hands its leftover time to its next one; the
    // limit stops a ring of very short states from holding up the frame.
    for (int step = 0; step < kMaxStatesPerFrame; ++step) {
        // Fetched anew in each round, since the handlers run by Enter may have changed the layers.
        LayerState& l = layers_[layer];
        if (l.state.empty()) return;
        const StateShape shape = ShapeOf(layer, l.state);
        // Half a second at speed 1 in a state of 2 s adds 0.25.
        l.normalized += seconds * shape.speed / shape.length;
        // Both states keep moving during a fade, each at its own speed and length. Automatic next
        // states are not followed until the fade is over.
        if (l.fading) {
            const StateShape next = ShapeOf(layer, l.next);
            l.nextNormalized += seconds * next.speed / next.length;
            l.fadeElapsed += seconds;
            if (l.fadeElapsed >= l.fadeSeconds) FinishFade(layer);
            return;
        }
        // endHandled keeps a state that has no successor from being checked, and warned about,
        // again in each later frame.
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
        // Entered at 0 because the next round adds the leftover: a state of 1 s at speed 1 that
        // reached 1.25 gives its successor 0.25 s.
        Enter(layer, shape.next, 0.0);
    }
}

// Resolves a state's curve paths to objects once and keeps the result by the state's address.
// Children added or renamed later are therefore not picked up until SetController clears the list.
const std::vector<Animator::Binding>& Animator::BindingsOf(const AnimatorState& state) {
    for (const auto& [s, list] : bindings_)
        if (s == &state) return list;
    std::vector<Binding> list;
    for (const AnimatedCurve& c : state.curves) {
        Transform* t = &transform();
        std::string_view path = c.path;
        // Walks down one name at a time: "Arm/Hand" finds Arm, then Hand below it. An empty path
        // means the animator's own object.
        while (t && !path.empty()) {
            const std::size_t slash = path.find('/');
            t = t->Find(path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        if (!t) {
            Debug::LogWarning("Animator '" + name() + "': state '" + state.name + "' animates '" + c.path +
                              "', which is not below it");
            // Only this curve is left out; the others still play, and since the result is kept the
            // warning comes once.
            continue;
        }
        // The curve is pointed to, not copied, so the entry relies on the controller that owns the
        // state. The object may be destroyed meanwhile, which is why ApplyCurves tests it before
        // each write.
        list.push_back({Ref<GameObject>::FromThis(&t->gameObject()), c.property, &c.curve});
    }
    bindings_.emplace_back(&state, std::move(list));
    return bindings_.back().second;
}

// Writes the values for the layer's present time and changes neither state nor time. States that
// are not in the controller's table have no curves and write nothing.
void Animator::ApplyCurves(int layer) {
    if (!controller_) return;
    const LayerState& l = layers_[layer];
    const AnimatorState* current = controller_->FindState(l.state, layer);
    if (!current) return;
    const std::vector<Binding>& from = BindingsOf(*current);
    if (!l.fading) {
        const float t = TimeInState(*current, l.normalized);
        for (const Binding& b : from)
            if (b.object) Write(*b.object, b.property, b.curve->Evaluate(t));
        return;
    }
    const AnimatorState* next = controller_->FindState(l.next, layer);
    if (!next) return;
    // Called only to get the destination into the list, so that the two references below are taken
    // when it no longer grows.
    BindingsOf(*next);
    // Looked up again: finding the destination's bindings may have grown the list.
    const std::vector<Binding>& fromNow = BindingsOf(*current);
    const std::vector<Binding>& to = BindingsOf(*next);
    // The fade's progress from 0 to 1; BeginFade lets only positive lengths through, so the
    // division is defined.
    const float w = static_cast<float>(std::clamp(l.fadeElapsed / l.fadeSeconds, 0.0, 1.0));
    const float tFrom = TimeInState(*current, l.normalized);
    const float tTo = TimeInState(*next, l.nextNormalized);
    // What both states animate is blended by the fade's progress; what only one does keeps its value.
    for (const Binding& b : to) {
        if (!b.object) continue;
        float v = b.curve->Evaluate(tTo);
        for (const Binding& a : fromNow)
            if (a.object.get() == b.object.get() && a.property == b.property) {
                const float u = a.curve->Evaluate(tFrom);
                // With 10 in the old state, 20 in the new one and a quarter of the fade done, the
                // result is 12.5. A step property shows the old value up to half time and the new
                // one from there.
                v = IsStep(b.property) ? (w >= 0.5f ? v : u) : u + (v - u) * w;
                break;
            }
        Write(*b.object, b.property, v);
    }
    for (const Binding& a : fromNow) {
        if (!a.object) continue;
        const bool shared = std::any_of(to.begin(), to.end(), [&](const Binding& b) {
            return b.object.get() == a.object.get() && b.property == a.property;
        });
        // Shared properties were written blended in the loop above; writing them again here would
        // put the outgoing value back.
        if (!shared) Write(*a.object, a.property, a.curve->Evaluate(tFrom));
    }
}

// Moves each layer on by the given seconds: transitions, time, transitions again, then curves.
// Layers are handled in rising order, so where two animate the same property the higher one's
// value stays.
void Animator::AdvanceBy(double seconds) {
    SyncLayers();
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
        // Taken before time moves, so the second check can tell whether a loop passed its exit
        // time during this step.
        const double before = layers_[i].normalized;
        // Conditions met since the last frame act first, so a fade they start already receives
        // this frame's time.
        TakeTransition(i, before);
        AdvanceLayer(i, seconds);
        // A transition with an exit time may be due at the new time already.
        if (!layers_[i].fading) TakeTransition(i, before);
        // Written last, so the objects show the state and time the layer ended the step with.
        ApplyCurves(i);
    }
}

// The animator's own speed applies in both modes; the mode only chooses which frame time it
// multiplies.
void Animator::Update() {
    const double dt =
        (updateMode_ == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) *
        speed_;
    AdvanceBy(dt);
}

}  // namespace quorvel
