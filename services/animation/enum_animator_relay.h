// EnumAnimatorRelay: lets a prefab's UI and animation events drive an animator by enumeration value
// instead of by text. Each value names an animator state or trigger; nothing in code calls it, the
// prefabs wire their events to it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/animation/animator.h"
#include "engine/object/component.h"

namespace quorvel {

class EnumAnimatorRelay : public Behaviour {
  public:
    // The values the events pass; the names are the animator's state and trigger names.
    enum class State { Idle = 0, Shown = 1, Hidden = 2, Selected = 3, Unselected = 4 };
    enum class Trigger { Open = 0, Close = 1, Press = 2, Pulse = 3 };
    static constexpr std::array<std::string_view, 5> kStateNames = {"Idle", "Shown", "Hidden", "Selected",
                                                                    "Unselected"};
    static constexpr std::array<std::string_view, 4> kTriggerNames = {"Open", "Close", "Press", "Pulse"};

    // Set in the prefab.
    Ref<Animator> animator;

    // Plays the state of that value. A value with no state, or no animator, is logged and does nothing.
    void PlayState(int value);
    // Fires the trigger of that value, likewise.
    void FireTrigger(int value);
    // For events that pass no argument.
    void FireTriggerThree() { FireTrigger(static_cast<int>(Trigger::Pulse)); }

    static std::optional<std::string_view> StateName(int value);
    static std::optional<std::string_view> TriggerName(int value);
};

// Lets prefab files carry the relay and wire their events to it.
void RegisterAnimatorRelayPrefabTypes();

}  // namespace quorvel
