// The state-swap visual's effects setting.
#include "ui/framework/state_swap_visual.h"

#include "save/effects_preset/effects_preset_setting.h"

namespace quorvel {

// Copies flag4 of the current preset into the effect behaviour once per call, so a later preset
// change shows only after another call.
void StateSwapVisual::ApplySetting() {
    if (!effectBehaviour) return;
    Ref<EffectsPresetSetting> setting = EffectsPresetSetting::Instance();
    if (!setting) return;
    std::shared_ptr<EffectsPreset> preset = setting->Current();
    if (!preset) return;
    effectBehaviour->SetEnabled(preset->flag4);
}

}  // namespace quorvel
