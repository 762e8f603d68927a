// EffectsPresetSetting: the two scene presets, the current-preset rule and the save copy's lookup.
#include "save/effects_preset/effects_preset_setting.h"

#include <utility>

#include "engine/core/world.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_store.h"
#include "save/record/game_data.h"

namespace quorvel {

namespace {

Ref<EffectsPresetSetting>& Cached() {
    static Ref<EffectsPresetSetting> cached;
    return cached;
}

// The optional effects off: parallax background, decoration, tile effect and ripple. The state-swap
// visual tells the player something, so it stays.
EffectsPreset ReducedPreset() {
    EffectsPreset preset;
    preset.kind = 1;
    preset.flag1 = false;
    preset.flag2 = false;
    preset.flag3 = false;
    preset.flag5 = false;
    preset.flag6 = false;
    preset.flag7 = false;
    return preset;
}

EffectsPreset FullPreset() {
    EffectsPreset preset;
    preset.kind = 2;
    return preset;
}

}  // namespace

EffectsPresetSetting::EffectsPresetSetting()
    : presetKind1(std::make_shared<EffectsPreset>(ReducedPreset())),
      presetKind2(std::make_shared<EffectsPreset>(FullPreset())) {}

Ref<EffectsPresetSetting> EffectsPresetSetting::Instance() {
    Ref<EffectsPresetSetting>& cached = Cached();
    if (!cached && World::HasCurrent()) {
        Ref<EffectsPresetSetting> found = FindObjectOfType<EffectsPresetSetting>();
        if (found) cached = found;
    }
    return cached ? cached : Ref<EffectsPresetSetting>();
}

void EffectsPresetSetting::SetInstance(Ref<EffectsPresetSetting> setting) {
    Cached() = std::move(setting);
}

void EffectsPresetSetting::Awake() {
    GameData::SetPresetInForce(&EffectsPresetSetting::PresetInForce);
}

void EffectsPresetSetting::OnDestroy() {
    if (Cached().get() == this) Cached().Reset();
}

std::shared_ptr<EffectsPreset> EffectsPresetSetting::Current() {
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (!facade.IsNull()) {
        if (std::shared_ptr<EffectsPreset> stored = facade->GetEffectsPreset()) return stored;
    }
    return DefaultPreset();
}

void EffectsPresetSetting::ApplyKind(int kind) {
    if (kind == 2) {
        SetPreset(presetKind2);
    } else if (kind == 1) {
        SetPreset(presetKind1);
    }
}

void EffectsPresetSetting::SetPreset(std::shared_ptr<EffectsPreset> preset) {
    if (!preset) {
        GameLog::Warning("effects: no preset to apply");
        return;
    }
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (facade.IsNull()) {
        GameLog::Warning("effects: no progress facade; the preset is not stored");
        return;
    }
    facade->SetEffectsPreset(preset);
    PresetChanged.Raise(*preset);
}

std::shared_ptr<EffectsPreset> EffectsPresetSetting::DefaultPreset() const {
    if (presetKind2) return presetKind2;
    static const auto fallback = std::make_shared<EffectsPreset>(FullPreset());
    return fallback;
}

const EffectsPreset* EffectsPresetSetting::PresetInForce() {
    if (!World::HasCurrent()) return nullptr;
    Ref<EffectsPresetSetting> setting = Instance();
    if (!setting) return nullptr;
    // A copy made while the store is still loading (its own first write) must not ask for the record
    // again: that would load it once more, from inside its load.
    if (!SaveStore::Process().loaded()) return setting->DefaultPreset().get();
    return setting->Current().get();
}

}  // namespace quorvel
