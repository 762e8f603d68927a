// The animator relay: enumeration values to state and trigger names.
#include "services/animation/enum_animator_relay.h"

#include <string>

#include "engine/scene/prefab_types.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Maps an enumeration value to the name at the same index, so the order of each table must match
// its enumeration. N comes from the array type, which makes the range check follow the table's
// length.
template <std::size_t N>
std::optional<std::string_view> NameOf(const std::array<std::string_view, N>& names, int value) {
    // The negative test comes before the cast, since -1 as an unsigned size would be huge. With
    // the five state names, 4 gives "Unselected" while 5 and -1 give none.
    if (value < 0 || static_cast<std::size_t>(value) >= N) return std::nullopt;
    return names[static_cast<std::size_t>(value)];
}

// The name to pass on, or none (logged) when there is no name or no animator to pass it to.
std::optional<std::string_view> Target(const Ref<Animator>& animator, std::optional<std::string_view> name,
                                       const char* kind, int value) {
    // The name is tested first because the animator warning below dereferences it. When both are
    // missing, just the missing name is logged.
    if (!name) {
        GameLog::Warning(std::string("animator relay: no ") + kind + " of value " + std::to_string(value));
        return std::nullopt;
    }
    if (!animator) {
        GameLog::Warning(std::string("animator relay: no animator for ") + kind + " " + std::string(*name));
        return std::nullopt;
    }
    return name;
}

}  // namespace

std::optional<std::string_view> EnumAnimatorRelay::StateName(int value) {
    return NameOf(kStateNames, value);
}

std::optional<std::string_view> EnumAnimatorRelay::TriggerName(int value) {
    return NameOf(kTriggerNames, value);
}

void EnumAnimatorRelay::PlayState(int value) {
    if (auto name = Target(animator, StateName(value), "state", value)) animator->Play(*name);
}

void EnumAnimatorRelay::FireTrigger(int value) {
    // Name lookup and animator check both sit in the condition, so the animator is dereferenced
    // just when Target has found it set.
    if (auto name = Target(animator, TriggerName(value), "trigger", value)) animator->SetTrigger(*name);
}

void RegisterAnimatorRelayPrefabTypes() {
    PrefabTypes::Register<EnumAnimatorRelay>("EnumAnimatorRelay")
        .Field("animator", &EnumAnimatorRelay::animator)
        .Method("PlayState", &EnumAnimatorRelay::PlayState)
        .Method("FireTrigger", &EnumAnimatorRelay::FireTrigger)
        .Method("FireTriggerThree", &EnumAnimatorRelay::FireTriggerThree);
}

}  // namespace quorvel
