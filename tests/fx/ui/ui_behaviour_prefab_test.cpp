// The widgets as prefab files name them: a file built from their registered names (and the screens'
// second names) wires a button to the option cycler through the press effect, and fills the milestone
// bar and the other widgets' fields.
#include <gtest/gtest.h>

#include "engine/scene/prefab.h"
#include "engine/scene/prefab_file.h"
#include "engine/ui/ui_input.h"
#include "fx/effects/effects_prefab_types.h"
#include "fx/effects/material_scale_helper.h"
#include "fx/effects/platform_object_toggler.h"
#include "fx/effects/ripple_effect.h"
#include "fx/ui/milestone_progress_bar.h"
#include "fx/ui/sprite_flash.h"
#include "fx/ui/toggle_group_cycler.h"
#include "fx/ui/ui_behaviour_prefab_types.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

// Parses this text into a prefab, instantiates it, and checks the live widgets after one frame, so
// the field names, the references and the click wiring are tested together. References are given
// by object name or by a path such as Stars/Bar, and may point to objects listed further down, as
// the cycler's do. Quality holds the click chain: the button calls the cycler, while the press
// effect on the same object supplies the sound. Type names must be registered before the text is
// parsed.
constexpr const char* kFile = R"({
  "name": "Options",
  "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}, {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "Quality", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                 "sizeDelta": [200, 80], "anchoredPosition": [100, 100]},
     "components": [
       {"type": "Image"},
       {"type": "Button", "onClick": [{"target": "Quality", "component": "ToggleGroupCycler", "method": "OnClick"}]},
       {"type": "MaterialScaleHelper", "soundId": 5, "scaleOnPress": true},
       {"type": "ToggleGroupCycler", "optionCount": 2,
        "options": [{"objects": ["Low"]}, {"objects": ["High"]}], "offGroup": {"objects": ["Off"]}}]},
    {"name": "Low"}, {"name": "High"}, {"name": "Off"},
    {"name": "Stars", "components": [
       {"type": "ChildToggle", "caption": "Stars/Caption", "bar": "Stars/Bar", "markers": ["Stars/M0"],
        "markerObjects": ["Stars/S0"]}],
     "children": [{"name": "Caption", "components": [{"type": "TextLabel"}]},
                  {"name": "Bar", "components": [{"type": "Slider"}]},
                  {"name": "M0", "components": [{"type": "Slider", "value": 0.5}]},
                  {"name": "S0", "active": false}]},
    {"name": "Water", "components": [
       {"type": "RawImage"},
       {"type": "RippleEffect", "shader": "ripple", "decay": 0.9, "spawnPoints": [{"position": [0.5, 0.5], "strength": 0.2}]}]},
    {"name": "Toggled", "components": [
       {"type": "PlatformObjectToggler", "applyMoment": 2, "useConditions": true},
       {"type": "AdsOffSwitchCondition", "whenFalse": 2}]},
    {"name": "Flash", "components": [{"type": "Animator"}, {"type": "SpriteFlash", "clip": "Pop", "animation": "Flash"}]}
  ]
})";

class UiBehaviourPrefabTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Both registrations come before any parsing, since the file mixes widgets from the ui and
        // the effects sets. The event system is needed for the simulated click to reach the
        // button.
        RegisterUiBehaviourPrefabTypes();
        RegisterEffectsPrefabTypes();
        MakeEventSystem();
    }
};

TEST_F(UiBehaviourPrefabTest, AFileWiresTheWidgetsByTheirNames) {
    // The Strong handle holds the prefab for the whole test; Instantiate is given a plain Ref made
    // from it.
    Strong<Prefab> prefab = PrefabFiles::Parse(kFile, "Options", "test");
    // Any line logged while parsing counts as a failure, so an unknown type or field that is
    // merely reported still fails the test. This runs before the null check so that the reasons
    // are printed even when no prefab comes back.
    for (const auto& e : log_->entries()) ADD_FAILURE() << e.text;
    ASSERT_TRUE(prefab) << "the file reads";
    Ref<GameObject> root = Instantiate(Ref<Prefab>(prefab));
    Engine::RunFrame();
    Transform& t = root->transform();
    // High and Off are inactive by now, so this also relies on Find returning inactive children.
    for (const char* path : {"Quality", "Low", "High", "Off", "Stars", "Water", "Toggled", "Flash"})
        ASSERT_NE(t.Find(path), nullptr) << path;

    Ref<MaterialScaleHelper> press = t.Find("Quality")->gameObject().GetComponent<MaterialScaleHelper>();
    ASSERT_TRUE(press);
    EXPECT_EQ(press->soundId, 5);
    EXPECT_TRUE(press->scaleOnPress);
    EXPECT_TRUE(t.Find("Low")->gameObject().activeSelf());
    EXPECT_FALSE(t.Find("High")->gameObject().activeSelf());
    EXPECT_FALSE(t.Find("Off")->gameObject().activeSelf());
    int sound = 0;
    // ClickSound is reached through the class, not through an instance, and the handler writes to
    // a local variable. It must be removed by its key before the test returns, or a later click
    // would write to a dead stack slot.
    HandlerKey key = ButtonPressEffect::ClickSound.Add([&](int id) { sound = id; });
    // Quality spans x 100 to 300 and y 100 to 180, from its position and size with the pivot at
    // the corner, and the constant-pixel canvas keeps units equal to pixels. The point (150, 140)
    // lies inside.
    UiInput::Click({150, 140});
    Engine::RunFrame();
    ButtonPressEffect::ClickSound.Remove(key);
    EXPECT_TRUE(t.Find("High")->gameObject().activeSelf()) << "the click went through the press effect";
    EXPECT_EQ(sound, 5);

    Ref<ChildToggle> stars = t.Find("Stars")->gameObject().GetComponent<ChildToggle>();
    ASSERT_TRUE(stars);
    // 3 of 4 is 0.75, past the marker that the file sets at 0.5, so the star the file left
    // inactive must appear.
    stars->ShowRange(3, 4, true);
    EXPECT_EQ(stars->caption->text(), "3/4");
    EXPECT_TRUE(t.Find("Stars")->Find("S0")->gameObject().activeSelf());

    Ref<RippleEffect> ripple = t.Find("Water")->gameObject().GetComponent<RippleEffect>();
    // The material copy exists only once the effect has run, hence the frame above; its shader
    // comes from the file's string.
    ASSERT_TRUE(ripple && ripple->materialCopy());
    EXPECT_EQ(ripple->materialCopy()->shader(), "ripple");
    EXPECT_FLOAT_EQ(ripple->decay, 0.9f);
    ASSERT_EQ(ripple->spawnPoints.size(), 1u);
    EXPECT_FLOAT_EQ(ripple->spawnPoints[0].strength, 0.2f);

    // No configuration in the scene: the ads-off condition tests false and hides the object.
    EXPECT_FALSE(t.Find("Toggled")->gameObject().activeSelf());
    Ref<SpriteFlash> flash = t.Find("Flash")->gameObject().GetComponent<SpriteFlash>();
    // "Flash" in the animation field names an object and must resolve to its Animator, whereas
    // clip stays plain text.
    ASSERT_TRUE(flash && flash->animation);
    EXPECT_EQ(flash->clip, "Pop");
}

}  // namespace
}  // namespace quorvel
