// UI colours: canvas group alpha down the hierarchy, image settings and the renderer tint of any graphic.
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text_label.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using UiTest = testing::EngineTest;

// The effective alpha is the graphic's own alpha times that of each group above it: 0.8 * 0.5 *
// 0.5 = 0.2.
TEST_F(UiTest, CanvasGroupsMultiplyAlphaDownToTheirElements) {
    auto screen = GameObject::Create("Screen");
    auto panel = GameObject::Create("Panel");
    auto icon = GameObject::Create("Icon");
    panel->transform().SetParent(&screen->transform());
    icon->transform().SetParent(&panel->transform());
    auto outer = screen->AddComponent<CanvasGroup>();
    auto inner = panel->AddComponent<CanvasGroup>();
    auto image = icon->AddComponent<Image>();
    image->SetColor(Color(1, 1, 1, 0.8f));
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(image->EffectiveColor().a, 0.2f);
    EXPECT_FLOAT_EQ(image->color().a, 0.8f);  // its own colour is untouched

    // The walk up the hierarchy stops at the inner group, so the outer 0.5 drops out and only the
    // inner 0.5 counts.
    inner->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(*icon), 0.5f);
    inner->SetIgnoreParentGroups(false);
    // The result is 0.5 again but from the other group: a disabled group adds no factor, which
    // leaves the outer one.
    inner->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(*icon), 0.5f);

    // The inner group is still disabled here, so the outer flag has to reach the icon through it.
    outer->SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::GroupInteractable(*icon));
    // With no group above it an object gets the neutral factor 1.
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(*GameObject::Create("Loose")), 1.0f);
}

TEST_F(UiTest, AlphaAndFillAreClampedAndNonFiniteValuesRefused) {
    auto group = GameObject::Create("Fade")->AddComponent<CanvasGroup>();
    group->SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    group->SetAlpha(-0.5f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    // A refused value leaves the previous one in place, here the 0 from the clamp before.
    group->SetAlpha(std::nanf(""));
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);

    auto image = GameObject::Create("Bar")->AddComponent<Image>();
    image->SetFillAmount(2.0f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    // Infinity is not clamped to 1 like the 2.0 above; it is refused, and the 1 is what was
    // already stored.
    image->SetFillAmount(INFINITY);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    // One warning for NaN and one for infinity. The finite values out of range were clamped
    // silently.
    EXPECT_EQ(log_->Count(LogType::Warning), 2u);
}

TEST_F(UiTest, TextLabelsAreGraphicsAndTheTintMultipliesTheColour) {
    auto face = GameObject::Create("Face");
    auto image = face->AddComponent<Image>();
    auto caption = GameObject::Create("Caption");
    // Puts the caption under the face, so the single group added to the face fades both graphics.
    caption->transform().SetParent(&face->transform());
    caption->AddComponent<TextLabel>("Go");
    face->AddComponent<CanvasGroup>()->SetAlpha(0.5f);

    const Color tint(0.2f, 0.4f, 0.6f, 1.0f);
    // Looking up the base type Graphic finds the Image on one object and the TextLabel on the
    // other.
    for (const Ref<Graphic>& g : {face->GetComponent<Graphic>(), caption->GetComponent<Graphic>()}) {
        ASSERT_TRUE(g);
        g->SetColor(tint);
        EXPECT_FLOAT_EQ(g->EffectiveColor().a, 0.5f);
    }
    // The renderer's tint (what selectables fade) multiplies the colour and leaves it as it was.
    image->CrossFadeColor(Color(0.5f, 0.5f, 0.5f, 1.0f), 0.0f, true, true);
    // Green is 0.4 * 0.5 = 0.2. The zero duration applies the tint at once, without running a
    // frame.
    EXPECT_FLOAT_EQ(image->EffectiveColor().g, 0.2f);
    EXPECT_EQ(image->color(), tint);
    // A fade over time reaches its target on the clock it runs on.
    image->CrossFadeAlpha(0.0f, 0.5f, true);
    // No time has passed yet, so the fade still shows its starting alpha. After 0.25 of 0.5
    // seconds it is about half, with a tolerance for frame steps, and 0.55 seconds in total lies
    // past the end, where it rests at 0.
    EXPECT_FLOAT_EQ(image->rendererColor().a, 1.0f);
    Engine::RunSeconds(0.25);
    EXPECT_NEAR(image->rendererColor().a, 0.5f, 0.05f);
    Engine::RunSeconds(0.3);
    EXPECT_FLOAT_EQ(image->rendererColor().a, 0.0f);
}

}  // namespace
}  // namespace quorvel
