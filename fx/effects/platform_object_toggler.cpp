/*
 * Decides from the platform, the configuration and the saved progress whether an object is active,
 * then calls SetActive on it. Apply lets each later source overwrite the earlier answer, and
 * without an answer leaves the object as it was. Refresh stops at the first bundle rule that holds
 * and otherwise walks its platform codes, the hide list after the show list.
 */
#include "fx/effects/platform_object_toggler.h"

#include <algorithm>
#include <optional>

#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

namespace {
bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

bool AdsOffSwitchCondition::Test() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config && config->advertisingSwitches.adsOff;
}

bool DisplaySwitchCondition::Test() {
    Ref<GameConfig> config = GameConfig::Instance();
    if (!config) {
        GameLog::Error("DisplaySwitchCondition: the scene has no configuration; the switch counts as off");
        return false;
    }
    return config->advertisingSwitches.displaySwitch;
}

void PlatformObjectToggler::Apply() {
    // With no current platform both lists are skipped, so only the conditions can give an answer.
    const std::optional<int> platform = PlatformInfo::Current();
    std::optional<bool> show;
    if (platform && Contains(enablePlatforms, *platform)) show = true;
    if (platform && Contains(disablePlatforms, *platform)) show = false;
    if (useConditions) {
        for (const Ref<ToggleCondition>& condition : gameObject().GetComponents<ToggleCondition>()) {
            const auto outcome = static_cast<ToggleOutcome>(condition->Test() ? condition->whenTrue : condition->whenFalse);
            if (outcome == ToggleOutcome::Hide) show = false;
            if (outcome == ToggleOutcome::Show) show = true;
        }
    }
    if (!show) return;
    GameObject& object = target ? *target : gameObject();
    object.SetActive(*show);
}

void PlatformToggle::Awake() {
    if (PlatformInfo::Is(PlatformInfo::kController)) gameObject().SetActive(false);
}

void UnlockConditionChecker::Refresh() {
    // Progress is asked only when a bundle rule is set; without the facade the bundle counts as
    // not owned. With both rules set to 1, showing wins because it is tested first.
    const bool bundle = (showIfBundle == 1 || hideIfBundle == 1) && ProgressFacade::Instance() &&
                        ProgressFacade::Instance()->HasBundlePurchase();
    if (showIfBundle == 1 && bundle) {
        SetShown(true);
        return;
    }
    if (hideIfBundle == 1 && bundle) {
        SetShown(false);
        return;
    }
    // With both lists empty neither loop runs, and shown keeps its earlier value, false by
    // default.
    for (int code : showPlatforms) {
        shown = PlatformFilter::Matches(code);
        if (shown) break;
    }
    for (int code : hidePlatforms) {
        shown = !PlatformFilter::Matches(code);
        if (!shown) break;
    }
    SetShown(shown);
}

void UnlockConditionChecker::SetShown(bool value) {
    shown = value;
    GameObject& object = target ? *target : gameObject();
    object.SetActive(value);
}

}  // namespace quorvel
