/*
 * Ties the effect components to the type, field and method names that prefab files use for them.
 * One function does all the registering: first the ripple point record, then each component with
 * its member pointers. Fields are the values a file can fill in, and methods are the calls it can
 * name. The two condition types go through a shared template because they expose the same pair of
 * fields.
 */
#include "fx/effects/effects_prefab_types.h"

#include "engine/scene/prefab_types.h"
#include "fx/effects/celebration_effect.h"
#include "fx/effects/platform_object_toggler.h"
#include "fx/effects/ripple_effect.h"

namespace quorvel {

namespace {
// The member pointers belong to ToggleCondition, so C must derive from it; fields that a condition
// adds itself would not be registered here.
template <class C>
void RegisterCondition(const char* name) {
    PrefabTypes::Register<C>(name)
        .Field("whenTrue", &ToggleCondition::whenTrue)
        .Field("whenFalse", &ToggleCondition::whenFalse);
}
}  // namespace

void RegisterEffectsPrefabTypes() {
    // Registered by type alone, with no name string, unlike the components below.
    PrefabRecords::Register<RipplePoint>()
        .Field("position", &RipplePoint::position)
        .Field("velocity", &RipplePoint::velocity)
        .Field("strength", &RipplePoint::strength)
        .Field("peak", &RipplePoint::peak);

    // The duration is left out because Start overwrites it with the particle system's own value.
    PrefabTypes::Register<CelebrationEffect>("CelebrationEffect")
        .Field("particles", &CelebrationEffect::particles)
        .Method("StartRepeating", &CelebrationEffect::StartRepeating)
        .Method("StopRepeating", &CelebrationEffect::StopRepeating)
        .Method("KeepRepeating", &CelebrationEffect::KeepRepeating)
        .Method("StopAfterBurst", &CelebrationEffect::StopAfterBurst)
        .Method("Halt", &CelebrationEffect::Halt);

    // The shader is the one field registered with a setter, SetShader, beside its member pointer.
    PrefabTypes::Register<RippleEffect>("RippleEffect")
        .Field("camera", &RippleEffect::camera)
        .Field("spawnPoints", &RippleEffect::spawnPoints)
        .Field("gravity", &RippleEffect::gravity)
        .Field("decay", &RippleEffect::decay)
        .Field("decayHeight", &RippleEffect::decayHeight)
        .Field("spawnDelay", &RippleEffect::spawnDelay)
        .Field("shader", &RippleEffect::shader, &RippleEffect::SetShader)
        .Field("waveFrequency", &RippleEffect::waveFrequency)
        .Field("waveSpeed", &RippleEffect::waveSpeed)
        .Field("peakMultiplier", &RippleEffect::peakMultiplier)
        .Method("SpawnAtPoint", &RippleEffect::SpawnAtPoint);

    // The strings are the contract with prefab files: a C++ member can be renamed freely, but
    // changing its string breaks files that use the old one.
    PrefabTypes::Register<PlatformObjectToggler>("PlatformObjectToggler")
        .Field("applyMoment", &PlatformObjectToggler::applyMoment)
        .Field("enablePlatforms", &PlatformObjectToggler::enablePlatforms)
        .Field("disablePlatforms", &PlatformObjectToggler::disablePlatforms)
        .Field("useConditions", &PlatformObjectToggler::useConditions)
        .Field("target", &PlatformObjectToggler::target)
        .Method("Apply", &PlatformObjectToggler::Apply);
    RegisterCondition<AdsOffSwitchCondition>("AdsOffSwitchCondition");
    RegisterCondition<DisplaySwitchCondition>("DisplaySwitchCondition");
    // Registered by name only, with no fields or methods for a file to set or call.
    PrefabTypes::Register<PlatformToggle>("PlatformToggle");
    PrefabTypes::Register<UnlockConditionChecker>("UnlockConditionChecker")
        .Field("showPlatforms", &UnlockConditionChecker::showPlatforms)
        .Field("hidePlatforms", &UnlockConditionChecker::hidePlatforms)
        .Field("showIfBundle", &UnlockConditionChecker::showIfBundle)
        .Field("hideIfBundle", &UnlockConditionChecker::hideIfBundle)
        .Field("target", &UnlockConditionChecker::target)
        .Method("Refresh", &UnlockConditionChecker::Refresh);
}

}  // namespace quorvel
