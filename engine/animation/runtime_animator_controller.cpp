// RuntimeAnimatorController: building and reading the state machine, and reading it from JSON.
#include "engine/animation/runtime_animator_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "engine/animation/animator.h"
#include "engine/io/json_report.h"
#include "engine/io/resources.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace {
// Builds controllers in code or from JSON, answers the lookups a playing Animator needs, and keeps
// the loaded controllers by name. The Add and Set methods check their input, log a warning and
// return false when they refuse it, so the stored layers hold only uniquely named states with a
// usable length and speed. ControllerReader walks a JSON document through those same methods but
// collects its faults in a JsonReport, and Parse hands back nothing when any were found. Load
// looks in the shared, mutex-guarded library first and reads the asset only on a miss.
struct ControllerMaker : RuntimeAnimatorController {};
}  // namespace

Strong<RuntimeAnimatorController> RuntimeAnimatorController::Create(std::string name) {
    // make_shared builds the derived struct because its implicit constructor is public, whatever
    // access the base's own constructor has. The pointer is then converted to the base type that
    // Strong holds.
    auto controller = std::make_shared<ControllerMaker>();
    controller->SetName(std::move(name));
    return Strong<RuntimeAnimatorController>(std::shared_ptr<RuntimeAnimatorController>(controller));
}

// Bounds the index before AddState or AddAnyStateTransition grows layers_ to fit it, so a wrong
// index cannot create a long run of empty layers. The index may still lie past the current layer
// count; that only means the layer has to be created.
bool RuntimeAnimatorController::CheckLayer(int layer, const char* what) const {
    if (layer >= 0 && layer < kMaxLayers) return true;
    Debug::LogWarning("Animator controller '" + name() + "': " + what + " on layer " + std::to_string(layer) +
                      ", outside 0.." + std::to_string(kMaxLayers - 1));
    return false;
}

// The bounds test covers negative layers and layers not created yet, so callers may pass an index
// unchecked. The result points into the layer's vector: adding a state to that layer, or growing
// layers_, can move the elements and leave the pointer dangling.
AnimatorState* RuntimeAnimatorController::FindMutable(std::string_view stateName, int layer) {
    if (layer < 0 || layer >= layerCount()) return nullptr;
    for (AnimatorState& s : layers_[layer].states)
        if (s.name == stateName) return &s;
    return nullptr;
}

// Names are unique across types, since FindParameter compares the name alone: a float "speed"
// keeps out a later int "speed".
bool RuntimeAnimatorController::AddParameter(AnimatorParameter parameter) {
    if (parameter.name.empty() || FindParameter(parameter.name)) {
        Debug::LogWarning("Animator controller '" + name() + "': a parameter needs a name of its own ('" +
                          parameter.name + "')");
        return false;
    }
    parameters_.push_back(std::move(parameter));
    return true;
}

const AnimatorParameter* RuntimeAnimatorController::FindParameter(std::string_view parameterName) const {
    for (const AnimatorParameter& p : parameters_)
        if (p.name == parameterName) return &p;
    return nullptr;
}

// Refuses before it changes anything, so a state turned down leaves no new layer behind. The order
// of the last steps matters too: layers_ is resized before the reference into it is taken, and the
// name is copied as the default before the state is moved from.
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
    // The finite test also catches NaN and infinity. A length of 0 is refused as well, while the
    // speed test below lets 0 through.
    if (!std::isfinite(state.length) || !(state.length > 0.0f)) {
        Debug::LogWarning(label + "needs a positive, finite length");
        return false;
    }
    if (!std::isfinite(state.speed) || state.speed < 0.0f) {
        Debug::LogWarning(label + "needs a finite speed of 0 or more");
        return false;
    }
    // Growing may leave empty layers in between: with one layer present, a state for layer 2 also
    // creates layer 1, which has no states and an empty default until some are added.
    if (layer >= layerCount()) layers_.resize(static_cast<std::size_t>(layer) + 1);
    Layer& l = layers_[layer];
    // The first state added to a layer becomes its default, and stays so until SetDefaultState
    // names another.
    if (l.states.empty()) l.defaultState = state.name;
    l.states.push_back(std::move(state));
    return true;
}

// A transition with neither a condition nor an exit time would have nothing to wait for, so both
// ways of adding one refuse it here. The from text serves only the warning; any-state transitions
// pass "any state".
bool RuntimeAnimatorController::CheckTransition(const AnimatorTransition& t, std::string_view from) const {
    if (!t.conditions.empty() || t.hasExitTime) return true;
    Debug::LogWarning("Animator controller '" + name() + "': the transition from '" + std::string(from) +
                      "' to '" + t.destination + "' needs a condition or an exit time");
    return false;
}

bool RuntimeAnimatorController::AddTransition(std::string_view from, std::string trigger, std::string to,
                                              int layer) {
    return AddTransition(from, AnimatorTransition(std::move(trigger), std::move(to)), layer);
}

// The state left must exist already, but the destination is not looked up, so transitions in code
// can be added before the states they lead to. ReadTransitions is stricter and checks the
// destination itself.
bool RuntimeAnimatorController::AddTransition(std::string_view from, AnimatorTransition transition,
                                              int layer) {
    AnimatorState* state = FindMutable(from, layer);
    if (!state) {
        Debug::LogWarning("Animator controller '" + name() + "': no state '" + std::string(from) +
                          "' on layer " + std::to_string(layer) + " to leave for '" + transition.destination +
                          "'");
        return false;
    }
    if (!CheckTransition(transition, from)) return false;
    state->transitions.push_back(std::move(transition));
    return true;
}

bool RuntimeAnimatorController::AddAnyStateTransition(std::string trigger, std::string to, int layer) {
    return AddAnyStateTransition(AnimatorTransition(std::move(trigger), std::move(to)), layer);
}

// Unlike AddTransition this needs no state on the layer and creates the layer if necessary. The
// default state is not affected: the first AddState on that layer still finds no states there and
// sets it.
bool RuntimeAnimatorController::AddAnyStateTransition(AnimatorTransition transition, int layer) {
    if (!CheckLayer(layer, "transition added") || !CheckTransition(transition, "any state")) return false;
    if (layer >= layerCount()) layers_.resize(static_cast<std::size_t>(layer) + 1);
    layers_[layer].anyState.push_back(std::move(transition));
    return true;
}

// A successful FindState also proves that the layer index is in range, which the unchecked
// indexing below relies on.
bool RuntimeAnimatorController::SetDefaultState(std::string_view stateName, int layer) {
    if (!FindState(stateName, layer)) {
        Debug::LogWarning("Animator controller '" + name() + "': no state '" + std::string(stateName) +
                          "' on layer " + std::to_string(layer) + " to start in");
        return false;
    }
    layers_[layer].defaultState = std::string(stateName);
    return true;
}

// Shares FindMutable's search, which changes nothing itself; the cast only gets past its
// signature, and the caller receives a pointer to const. That pointer lasts no longer than
// FindMutable's.
const AnimatorState* RuntimeAnimatorController::FindState(std::string_view stateName, int layer) const {
    return const_cast<RuntimeAnimatorController*>(this)->FindMutable(stateName, layer);
}

// Hashes each state name in turn on every call, as no hash is stored here. Should two names of a
// layer share a hash, the one added first is found.
const AnimatorState* RuntimeAnimatorController::FindStateByHash(int hash, int layer) const {
    if (layer < 0 || layer >= layerCount()) return nullptr;
    for (const AnimatorState& s : layers_[layer].states)
        if (Animator::StringToHash(s.name) == hash) return &s;
    return nullptr;
}

// An empty string means that the layer is not there or has no states yet.
std::string RuntimeAnimatorController::defaultState(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return layers_[layer].defaultState;
}

const std::vector<AnimatorTransition>& RuntimeAnimatorController::anyStateTransitions(int layer) const {
    // The method returns a reference, so a missing layer needs an empty list that outlives the
    // call.
    static const std::vector<AnimatorTransition> kNone;
    if (layer < 0 || layer >= layerCount()) return kNone;
    return layers_[layer].anyState;
}

// True for a parameter declared as a trigger, even when no transition tests it, and for a name
// that appears in a condition of any transition without being declared. The second case covers
// controllers built in code, where AddTransition does not ask for a declaration. The condition's
// mode is not looked at, so a bool tested somewhere counts as well.
bool RuntimeAnimatorController::UsesTrigger(std::string_view trigger) const {
    if (const AnimatorParameter* p = FindParameter(trigger); p && p->type == AnimatorParameterType::Trigger)
        return true;
    auto listens = [&](const std::vector<AnimatorTransition>& list) {
        for (const AnimatorTransition& t : list)
            for (const AnimatorCondition& c : t.conditions)
                if (c.parameter == trigger) return true;
        return false;
    };
    for (const Layer& l : layers_) {
        if (listens(l.anyState)) return true;
        for (const AnimatorState& s : l.states)
            if (listens(s.transitions)) return true;
    }
    return false;
}

// --- JSON -----------------------------------------------------------------------------------------

namespace {

using nlohmann::json;

struct PropertyName {
    const char* name;
    AnimatedProperty property;
};

// The JSON spelling of each property. ReadCurves matches against this table and PropertyList
// builds its error text from it, so a new AnimatedProperty can be used in JSON once it has a row
// here.
constexpr PropertyName kProperties[] = {
    {"localPosition.x", AnimatedProperty::LocalPositionX},
    {"localPosition.y", AnimatedProperty::LocalPositionY},
    {"localPosition.z", AnimatedProperty::LocalPositionZ},
    {"localScale.x", AnimatedProperty::LocalScaleX},
    {"localScale.y", AnimatedProperty::LocalScaleY},
    {"localScale.z", AnimatedProperty::LocalScaleZ},
    {"localEulerAngles.z", AnimatedProperty::LocalEulerZ},
    {"anchoredPosition.x", AnimatedProperty::AnchoredPositionX},
    {"anchoredPosition.y", AnimatedProperty::AnchoredPositionY},
    {"sizeDelta.x", AnimatedProperty::SizeDeltaX},
    {"sizeDelta.y", AnimatedProperty::SizeDeltaY},
    {"alpha", AnimatedProperty::CanvasGroupAlpha},
    {"color.r", AnimatedProperty::ColorR},
    {"color.g", AnimatedProperty::ColorG},
    {"color.b", AnimatedProperty::ColorB},
    {"color.a", AnimatedProperty::ColorA},
    {"active", AnimatedProperty::Active},
};

// Joins the names with ", ", putting the separator before each name but the first.
std::string PropertyList() {
    std::string out;
    for (const PropertyName& p : kProperties)
        out += (out.empty() ? "" : ", ") + std::string(p.name);
    return out;
}

struct ModeName {
    const char* name;
    AnimatorConditionMode mode;
};

// The JSON spelling of each condition mode; ReadConditions then checks that the mode found suits
// the parameter's type.
constexpr ModeName kModes[] = {
    {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
    {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
    {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual},
};

// Fills one controller from one document, keeping references to both the report and the
// controller, which must outlive it. After a fault it skips the item and goes on, so a single read
// can list many faults. The controller may then be left half filled, which is why Parse drops it
// when there are errors.
class ControllerReader {
  public:
    ControllerReader(JsonReport& report, RuntimeAnimatorController& c) : r_(report), c_(c) {}

    void Read(const json& doc) {
        if (!doc.is_object()) {
            r_.Error("", "must be an object with \"parameters\" and \"layers\" (or \"states\")");
            return;
        }
        // Parameters come first because ReadConditions refuses a condition on a parameter that the
        // controller does not have yet.
        if (auto it = doc.find("parameters"); it != doc.end()) ReadParameters(*it, "/parameters");
        // With "layers" present, each entry's position is its layer index and "states" at the top
        // level is not read. Otherwise the document itself is read as layer 0, the short form for
        // a single layer.
        if (auto it = doc.find("layers"); it != doc.end()) {
            if (!it->is_array() || it->empty()) {
                r_.Error("/layers", "must be a list of layers");
                return;
            }
            for (std::size_t i = 0; i < it->size(); ++i)
                ReadLayer((*it)[i], JsonReport::Index("/layers", i), static_cast<int>(i));
        } else {
            ReadLayer(doc, "", 0);
        }
    }

  private:
    void ReadParameters(const json& list, const std::string& at) {
        if (!list.is_array()) {
            r_.Error(at, "must be a list");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string here = JsonReport::Index(at, i);
            const json& p = list[i];
            AnimatorParameter parameter;
            // The type used when the JSON names none. The type also decides which field "default"
            // is read into; for a trigger "default" is not read.
            std::string type = "bool";
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                r_.Error(here, "a parameter needs a \"name\"");
                continue;
            }
            r_.Read(p, "name", here, parameter.name);
            r_.Read(p, "type", here, type);
            if (type == "float") {
                parameter.type = AnimatorParameterType::Float;
                r_.Read(p, "default", here, parameter.defaultFloat);
            } else if (type == "int") {
                parameter.type = AnimatorParameterType::Int;
                r_.Read(p, "default", here, parameter.defaultInt);
            } else if (type == "bool") {
                parameter.type = AnimatorParameterType::Bool;
                r_.Read(p, "default", here, parameter.defaultBool);
            } else if (type == "trigger") {
                parameter.type = AnimatorParameterType::Trigger;
            } else {
                r_.Error(JsonReport::Member(here, "type"),
                         "'" + type + "' is not float, int, bool or trigger");
                continue;
            }
            // AddParameter would refuse the duplicate too, but only with a logged warning.
            // Reporting it here makes the whole parse fail.
            if (c_.FindParameter(parameter.name)) {
                r_.Error(JsonReport::Member(here, "name"), "'" + parameter.name + "' is declared twice");
                continue;
            }
            c_.AddParameter(std::move(parameter));
        }
    }

    // Works in a fixed order: states, then their transitions, then the any-state transitions, then
    // the default. Each later step looks up states by name and would report good names as unknown
    // if it ran sooner.
    void ReadLayer(const json& layer, const std::string& at, int index) {
        const auto states = layer.find("states");
        if (!layer.is_object() || states == layer.end() || !states->is_array() || states->empty()) {
            r_.Error(JsonReport::Member(at, "states"), "a layer needs a list of states");
            return;
        }
        // States first, so that transitions may name states further down.
        for (std::size_t i = 0; i < states->size(); ++i)
            ReadState((*states)[i], JsonReport::Index(JsonReport::Member(at, "states"), i), index);
        for (std::size_t i = 0; i < states->size(); ++i) {
            const json& s = (*states)[i];
            const std::string here = JsonReport::Index(JsonReport::Member(at, "states"), i);
            if (!s.is_object() || !s.contains("transitions")) continue;
            const auto name = s.find("name");
            // A missing name becomes an empty string. ReadTransitions takes an empty from as the
            // any-state list, so the lookup below must stop it: no state has an empty name, and
            // the entry is skipped.
            const std::string from =
                name != s.end() && name->is_string() ? name->get<std::string>() : std::string();
            if (!c_.FindState(from, index)) continue;  // its own fault is reported already
            ReadTransitions(s["transitions"], JsonReport::Member(here, "transitions"), index, from);
            if (const AnimatorState* state = c_.FindState(from, index);
                state && !state->next.empty() && !c_.FindState(state->next, index))
                r_.Error(JsonReport::Member(here, "next"),
                         "'" + state->next + "' is not a state of this layer");
        }
        if (auto any = layer.find("anyState"); any != layer.end())
            ReadTransitions(*any, JsonReport::Member(at, "anyState"), index, {});
        // Without "defaultState" the layer keeps the default that AddState gave it, its first
        // accepted state.
        std::string first;
        r_.Read(layer, "defaultState", at, first);
        if (!first.empty()) {
            if (c_.FindState(first, index))
                c_.SetDefaultState(first, index);
            else
                r_.Error(JsonReport::Member(at, "defaultState"),
                         "'" + first + "' is not a state of this layer");
        }
    }

    void ReadState(const json& s, const std::string& at, int layer) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
            s["name"].get<std::string>().empty()) {
            r_.Error(at, "a state needs a \"name\"");
            return;
        }
        // The error count on entry. The state is added only if the count has not risen by the end,
        // so a fault inside one of its curves keeps the state out as well.
        const std::size_t faults = r_.errors().size();
        AnimatorState state;
        r_.Read(s, "name", at, state.name);
        if (c_.FindState(state.name, layer)) {
            r_.Error(JsonReport::Member(at, "name"), "'" + state.name + "' is a state of this layer already");
            return;
        }
        // ReadCurves raises this to the time of the latest last key among the curves. With curves
        // ending at 0.4 and 0.75 the state lasts 0.75 seconds, unless "length" below says
        // otherwise. A lone key at time 0 leaves it at 0, which gives the one-second fallback.
        float length = 0.0f;
        r_.Read(s, "speed", at, state.speed);
        r_.Read(s, "loop", at, state.loop);
        r_.Read(s, "next", at, state.next);
        if (auto curves = s.find("curves"); curves != s.end())
            ReadCurves(*curves, JsonReport::Member(at, "curves"), state, length);
        // Without a length of its own a state lasts as long as its curves (a second without curves).
        state.length = length > 0.0f ? length : 1.0f;
        r_.Read(s, "length", at, state.length);
        if (!(state.length > 0.0f)) r_.Error(JsonReport::Member(at, "length"), "must be more than 0");
        if (state.speed < 0.0f) r_.Error(JsonReport::Member(at, "speed"), "must not be negative");
        if (r_.errors().size() == faults) c_.AddState(std::move(state), layer);
    }

    // Appends each usable curve to the state and widens length to cover it. A faulty curve is
    // reported and left out while the rest are still read.
    void ReadCurves(const json& list, const std::string& at, AnimatorState& state, float& length) {
        if (!list.is_array()) {
            r_.Error(at, "must be a list of curves");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string here = JsonReport::Index(at, i);
            const json& c = list[i];
            AnimatedCurve curve;
            std::string property, interpolation = "linear";
            if (!c.is_object()) {
                r_.Error(here, "a curve is an object with \"property\" and \"keys\"");
                continue;
            }
            r_.Read(c, "path", here, curve.path);
            r_.Read(c, "property", here, property);
            r_.Read(c, "interpolation", here, interpolation);
            bool known = false;
            for (const PropertyName& p : kProperties)
                if (property == p.name) {
                    curve.property = p.property;
                    known = true;
                }
            if (!known) {
                r_.Error(JsonReport::Member(here, "property"),
                         "'" + property + "' is not a property a state animates (" + PropertyList() + ")");
                continue;
            }
            if (interpolation != "linear" && interpolation != "smooth" && interpolation != "constant") {
                r_.Error(JsonReport::Member(here, "interpolation"), "must be linear, smooth or constant");
                continue;
            }
            const auto keys = c.find("keys");
            if (keys == c.end() || !keys->is_array() || keys->empty()) {
                r_.Error(JsonReport::Member(here, "keys"), "a curve needs a list of [time, value] keys");
                continue;
            }
            std::vector<Keyframe> frames;
            for (std::size_t k = 0; k < keys->size(); ++k) {
                const json& key = (*keys)[k];
                const std::string kat = JsonReport::Index(JsonReport::Member(here, "keys"), k);
                std::optional<float> t, v;
                if (key.is_array() && key.size() == 2) {
                    t = JsonReport::AsFloat(key[0]);
                    v = JsonReport::AsFloat(key[1]);
                }
                // Either value stays empty when the entry is not a pair or AsFloat yields nothing
                // for it, so one test covers a wrong shape, a wrong type and a negative time.
                if (!t || !v || *t < 0.0f) {
                    r_.Error(kat, "a key is [time, value]: two finite numbers, the time not negative");
                    continue;
                }
                // Compares with the last key accepted, not the one before it in the list: after
                // times 0 and 0.5, both 0.3 and 0.4 are refused. Equal times are refused too,
                // because Shape divides by the difference between neighbouring times.
                if (!frames.empty() && *t <= frames.back().time) {
                    r_.Error(kat, "keys must go forward in time");
                    continue;
                }
                frames.emplace_back(*t, *v);
            }
            // Happens when every key was refused. The line after next reads the last frame, so the
            // list must not be empty there.
            if (frames.empty()) continue;
            Shape(frames, interpolation);
            // Must come before the frames are moved into the curve.
            length = std::max(length, frames.back().time);
            curve.curve = AnimationCurve(std::move(frames));
            state.curves.push_back(std::move(curve));
        }
    }

    // Tangents for the interpolation named: straight segments, flat (eased) keys, or steps.
    static void Shape(std::vector<Keyframe>& keys, const std::string& interpolation) {
        // For linear, each side of a key takes the slope of the segment it touches. Keys (0, 0),
        // (0.5, 1) and (1, 1) give the middle key an in tangent of 1 / 0.5 = 2 and an out tangent
        // of 0. The outer sides of the first and last key have no segment and stay 0, and "smooth"
        // leaves both sides of every key at 0.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            float in = 0.0f, out = 0.0f;
            if (interpolation == "linear") {
                if (i > 0) in = (keys[i].value - keys[i - 1].value) / (keys[i].time - keys[i - 1].time);
                if (i + 1 < keys.size())
                    out = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
            } else if (interpolation == "constant") {
                in = out = std::numeric_limits<float>::infinity();
            }
            keys[i].inTangent = in;
            keys[i].outTangent = out;
        }
    }

    // Serves both kinds of transition: an empty from adds to the layer's any-state list, a name
    // adds to that state. The layer's states must all have been read by now, since each
    // destination is looked up.
    void ReadTransitions(const json& list, const std::string& at, int layer, const std::string& from) {
        if (!list.is_array()) {
            r_.Error(at, "must be a list of transitions");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string here = JsonReport::Index(at, i);
            const json& t = list[i];
            const std::size_t faults = r_.errors().size();
            AnimatorTransition transition;
            if (!t.is_object()) {
                r_.Error(here, "a transition is an object with \"to\"");
                continue;
            }
            r_.Read(t, "to", here, transition.destination);
            if (!c_.FindState(transition.destination, layer)) {
                r_.Error(JsonReport::Member(here, "to"),
                         "'" + transition.destination + "' is not a state of this layer");
                continue;
            }
            // The presence of the key is what switches the exit time on, so an exitTime of 0
            // counts as one. An explicit null is treated as if the key were absent.
            if (auto exit = t.find("exitTime"); exit != t.end() && !exit->is_null()) {
                transition.hasExitTime = true;
                r_.Read(t, "exitTime", here, transition.exitTime);
            }
            r_.Read(t, "duration", here, transition.duration);
            r_.Read(t, "fixedDuration", here, transition.hasFixedDuration);
            r_.Read(t, "offset", here, transition.offset);
            r_.Read(t, "canTransitionToSelf", here, transition.canTransitionToSelf);
            if (transition.duration < 0.0f)
                r_.Error(JsonReport::Member(here, "duration"), "must not be negative");
            if (auto conditions = t.find("conditions"); conditions != t.end())
                ReadConditions(*conditions, JsonReport::Member(here, "conditions"), transition);
            // Tested here as well as in CheckTransition, because the report needs the fault as an
            // error with its place in the document.
            if (transition.conditions.empty() && !transition.hasExitTime) {
                r_.Error(here, "a transition needs conditions or an exit time");
                continue;
            }
            // Drops the transition if anything in it was reported, including a single bad
            // condition. Otherwise it would be added with fewer conditions than were written and
            // could fire too early.
            if (r_.errors().size() != faults) continue;
            if (from.empty())
                c_.AddAnyStateTransition(std::move(transition), layer);
            else
                c_.AddTransition(from, std::move(transition), layer);
        }
    }

    // Adds the conditions that pass to the transition. In JSON every condition must name a
    // declared parameter, because the type is needed to judge the mode.
    void ReadConditions(const json& list, const std::string& at, AnimatorTransition& transition) {
        if (!list.is_array()) {
            r_.Error(at, "must be a list of conditions");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string here = JsonReport::Index(at, i);
            const json& c = list[i];
            AnimatorCondition condition;
            // The mode when none is written, which suits bools and triggers. A condition on a
            // float or int therefore has to name its mode.
            std::string mode = "if";
            if (!c.is_object()) {
                r_.Error(here, "a condition is an object with \"parameter\"");
                continue;
            }
            r_.Read(c, "parameter", here, condition.parameter);
            r_.Read(c, "mode", here, mode);
            r_.Read(c, "threshold", here, condition.threshold);
            const AnimatorParameter* p = c_.FindParameter(condition.parameter);
            if (!p) {
                r_.Error(JsonReport::Member(here, "parameter"),
                         "'" + condition.parameter + "' is not a declared parameter");
                continue;
            }
            bool known = false;
            for (const ModeName& m : kModes)
                if (mode == m.name) {
                    condition.mode = m.mode;
                    known = true;
                }
            // Bools and triggers go with if and ifNot, floats and ints with the comparing modes,
            // so the two flags must agree. "greater" on a bool gives true against false and is
            // refused, while on a float both are false and it passes. A trigger with "ifNot"
            // agrees but is refused by the extra test, which leaves triggers only "if".
            const bool boolean =
                p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
            const bool test =
                condition.mode == AnimatorConditionMode::If || condition.mode == AnimatorConditionMode::IfNot;
            if (!known || boolean != test ||
                (p->type == AnimatorParameterType::Trigger && condition.mode != AnimatorConditionMode::If)) {
                r_.Error(JsonReport::Member(here, "mode"),
                         "'" + mode + "' does not test a parameter of this type");
                continue;
            }
            transition.conditions.push_back(std::move(condition));
        }
    }

    JsonReport& r_;
    RuntimeAnimatorController& c_;
};

// The controllers by name, shared by all callers; the mutex guards the map. The transparent
// std::less<> lets Load search with a string_view without building a string first.
struct Library {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<RuntimeAnimatorController>, std::less<>> controllers;
};

// Being a local static, the library is created on first use, so it is ready even for a call made
// during another file's static initialisation.
Library& Controllers() {
    static Library library;
    return library;
}

}  // namespace

// The source serves as the controller's name and in the report's heading. Text that is not valid
// JSON leaves doc empty and skips the reader. With any error reported the result is an empty
// Strong, never a partly read controller.
Strong<RuntimeAnimatorController> AnimatorControllers::Parse(std::string_view text,
                                                             const std::string& source) {
    JsonReport report("Animator controller " + source);
    std::optional<json> doc = report.Parse(text);
    Strong<RuntimeAnimatorController> controller = RuntimeAnimatorController::Create(source);
    if (doc) ControllerReader(report, *controller).Read(*doc);
    if (!report.LogErrors()) return {};
    return controller;
}

// Replaces whatever was held under that name. Load looks here before it reads assets, so a
// registered controller is used in place of an asset with the same name.
void AnimatorControllers::Register(const std::string& name, Strong<RuntimeAnimatorController> controller) {
    std::lock_guard lock(Controllers().mutex);
    Controllers().controllers[name] = controller.shared();
}

Ref<RuntimeAnimatorController> AnimatorControllers::Load(std::string_view name) {
    {
        // The inner block has to end before the second lock below, as std::mutex cannot be locked
        // twice by one thread. It also keeps the library free for others while the file is read
        // and parsed.
        std::lock_guard lock(Controllers().mutex);
        auto& map = Controllers().controllers;
        if (auto it = map.find(name); it != map.end()) return Ref<RuntimeAnimatorController>(it->second);
    }
    const std::string path = "animators/" + std::string(name);
    std::optional<std::string> text = Resources::LoadText(path);
    if (!text) {
        Debug::LogError("Animator controller '" + std::string(name) + "': no " + path +
                        ".json in the assets");
        return {};
    }
    Strong<RuntimeAnimatorController> controller = Parse(*text, path + ".json");
    // Neither a missing file nor a failed parse is remembered, so the next Load of that name tries
    // again and logs again.
    if (!controller) return {};
    // Parse named the controller after its file path; from here on its warnings show the name it
    // was loaded by.
    controller->SetName(std::string(name));
    std::lock_guard lock(Controllers().mutex);
    Controllers().controllers[std::string(name)] = controller.shared();
    return Ref<RuntimeAnimatorController>(controller.shared());
}

// Lets go of the library's shares only: a controller that something else still shares lives on,
// and the next Load of its name reads the asset afresh. Registered controllers are dropped as well
// and must be registered again.
void AnimatorControllers::Clear() {
    std::lock_guard lock(Controllers().mutex);
    Controllers().controllers.clear();
}

}  // namespace quorvel
