// EffectsPresetSetting: the scene's two effects presets, which one is in force, and storing the
// player's choice in the saved progress.
#pragma once

#include <memory>

#include "engine/object/component.h"
#include "engine/object/event.h"
#include "save/effects_preset/effects_preset.h"

namespace quorvel {

class EffectsPresetSetting : public Behaviour {
  public:
    // Kind 1: the settings switch off, the optional effects off. Kind 2: the switch on, everything
    // on; also in force while no preset is saved. A scene may replace either.
    std::shared_ptr<EffectsPreset> presetKind1;
    std::shared_ptr<EffectsPreset> presetKind2;
    // Raised after every stored change, with the preset now in force.
    Event<const EffectsPreset&> PresetChanged;

    EffectsPresetSetting();

    // The cached setting; when none is cached (or it was destroyed), the first one in the scene.
    static Ref<EffectsPresetSetting> Instance();
    static void SetInstance(Ref<EffectsPresetSetting> setting);

    // The preset stored in the saved record, whatever its kind; presetKind2 while none is stored.
    std::shared_ptr<EffectsPreset> Current();
    // 1 or 2 stores that preset and saves; any other kind does nothing.
    void ApplyKind(int kind);
    // Stores the preset object itself through the progress facade (which saves), then notifies.
    void SetPreset(std::shared_ptr<EffectsPreset> preset);
    std::shared_ptr<EffectsPreset> DefaultPreset() const;

    // What the save copy of the record takes as the preset in force. Installed into GameData by every
    // setting's Awake; none without a setting.
    static const EffectsPreset* PresetInForce();

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace quorvel
