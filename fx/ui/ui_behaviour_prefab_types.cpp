/*
 * Binds the type, field and method names of prefab files to the C++ members of the UI widgets.
 * Each Register call adds one type, and the Field and Method calls chained to it add the names
 * under that type. The strings are what files hold, so changing one breaks the files that still
 * use it, while a C++ member can be renamed without touching them.
 */
#include "fx/ui/ui_behaviour_prefab_types.h"

#include "engine/scene/prefab_types.h"
#include "fx/ui/animator_bool_switch.h"
#include "fx/ui/button_press_effect.h"
#include "fx/ui/graphic_color_setter.h"
#include "fx/ui/graphic_color_switch.h"
#include "fx/ui/milestone_progress_bar.h"
#include "fx/ui/sprite_flash.h"
#include "fx/ui/text_setter.h"
#include "fx/ui/toggle_group_cycler.h"

namespace quorvel {

void RegisterUiBehaviourPrefabTypes() {
    // ToggleGroupCycler's options and offGroup are made of this plain struct, which is no
    // component and so goes to PrefabRecords.
    PrefabRecords::Register<OptionGroup>().Field("objects", &OptionGroup::objects);

    PrefabTypes::Register<ButtonPressEffect>("ButtonPressEffect")
        .Field("lockOnClick", &ButtonPressEffect::lockOnClick)
        .Field("soundId", &ButtonPressEffect::soundId)
        .Field("skipLockBroadcast", &ButtonPressEffect::skipLockBroadcast)
        .Field("playSound", &ButtonPressEffect::playSound)
        .Field("savedInteractable", &ButtonPressEffect::savedInteractable)
        .Field("scaleOnPress", &ButtonPressEffect::scaleOnPress);
    // A second name for the same type: files that say MaterialScaleHelper get a ButtonPressEffect.
    PrefabTypes::Alias("MaterialScaleHelper", "ButtonPressEffect");

    PrefabTypes::Register<GraphicColorSetter>("GraphicColorSetter")
        .Field("graphic", &GraphicColorSetter::graphic)
        .Method("SetRed", &GraphicColorSetter::SetRed)
        .Method("SetCyan", &GraphicColorSetter::SetCyan)
        .Method("SetGreen", &GraphicColorSetter::SetGreen);
    PrefabTypes::Register<GraphicColorSwitch>("GraphicColorSwitch")
        .Field("graphic", &GraphicColorSwitch::graphic)
        .Method("Show", &GraphicColorSwitch::Show)
        .Method("Hide", &GraphicColorSwitch::Hide)
        .Method("HideAgain", &GraphicColorSwitch::HideAgain);
    // The label has no field here because TextSetter finds it on its own object.
    PrefabTypes::Register<TextSetter>("TextSetter").Method("SetText", &TextSetter::SetText);
    PrefabTypes::Register<AnimatorBoolSwitch>("AnimatorBoolSwitch")
        .Method("SetOff", &AnimatorBoolSwitch::SetOff)
        .Method("SetOn", &AnimatorBoolSwitch::SetOn);

    // initialIndex, current and active are left out, as Start, SelectInitial and SetActive set
    // them at run time.
    PrefabTypes::Register<ToggleGroupCycler>("ToggleGroupCycler")
        .Field("startOnWake", &ToggleGroupCycler::startOnWake)
        .Field("optionCount", &ToggleGroupCycler::optionCount)
        .Field("options", &ToggleGroupCycler::options)
        .Field("offGroup", &ToggleGroupCycler::offGroup)
        .Field("changed", &ToggleGroupCycler::changed)
        .Method("SelectInitial", &ToggleGroupCycler::SelectInitial)
        .Method("SetActive", &ToggleGroupCycler::SetActive)
        .Method("SetEnabled", &ToggleGroupCycler::SetEnabled)
        .Method("Next", &ToggleGroupCycler::Next)
        .Method("OnClick", &ToggleGroupCycler::OnClick)
        .Method("OnSubmitted", &ToggleGroupCycler::OnSubmitted);

    PrefabTypes::Register<MilestoneProgressBar>("MilestoneProgressBar")
        .Field("caption", &MilestoneProgressBar::caption)
        .Field("bar", &MilestoneProgressBar::bar)
        .Field("markers", &MilestoneProgressBar::markers)
        .Field("markerObjects", &MilestoneProgressBar::markerObjects)
        .Field("milestoneReached", &MilestoneProgressBar::milestoneReached);
    PrefabTypes::Alias("ChildToggle", "MilestoneProgressBar");

    // Only the references and the clip name are listed; Play sets the timing and the size choice,
    // and Awake the two scales.
    PrefabTypes::Register<SpriteFlash>("SpriteFlash")
        .Field("animation", &SpriteFlash::animation)
        .Field("clip", &SpriteFlash::clip)
        .Field("spriteRenderer", &SpriteFlash::spriteRenderer)
        .Field("graphic", &SpriteFlash::graphic);
}

}  // namespace quorvel
