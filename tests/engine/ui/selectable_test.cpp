// Selectables: a button clicks and submits only while interactable, its tint follows its state, and
// navigation moves the selection to the nearest neighbour or the named one.
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

class SelectableTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        system_ = MakeEventSystem();
        canvas_ = MakeCanvas();
    }

    Ref<Button> MakeButton(const std::string& name, Rect box, int* clicks) {
        Ref<GameObject> o = Box(canvas_->gameObject(), name, box);
        o->AddComponent<Image>();
        Ref<Button> b = o->AddComponent<Button>();
        b->onClick.Add([clicks] { ++*clicks; });
        return b;
    }

    Ref<EventSystem> system_;
    Ref<Canvas> canvas_;
};

TEST_F(SelectableTest, AButtonClicksAndSubmitsOnlyWhileItCanBeUsed) {
    int clicks = 0;
    Ref<Button> button = MakeButton("Play", Rect(100, 100, 200, 80), &clicks);
    UiInput::Click({200, 140});
    Engine::RunFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(system_->currentSelectedGameObject().get(), &button->gameObject());  // a press selects it

    UiInput::Submit();
    Engine::RunFrame();
    EXPECT_EQ(clicks, 2);

    // Not interactable through a group above it: the press still lands on it (nothing below gets it),
    // and nothing happens.
    Ref<CanvasGroup> group = canvas_->gameObject().AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
    UiInput::Click({200, 140});
    UiInput::Submit();
    Engine::RunFrame();
    EXPECT_EQ(clicks, 2);
    group->SetInteractable(true);

    button->SetInteractable(false);
    UiInput::Click({200, 140});
    Engine::RunFrame();
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(system_->currentSelectedGameObject());  // a control that cannot be used lets go
}

TEST_F(SelectableTest, TheTintFollowsTheStateOverTheFadeOnUnscaledTime) {
    int clicks = 0;
    Ref<Button> button = MakeButton("Play", Rect(100, 100, 200, 80), &clicks);
    Ref<Graphic> face = button->targetGraphic();
    ASSERT_TRUE(face);
    ColorBlock colors;
    colors.highlightedColor = Color(1, 1, 0, 1);
    colors.pressedColor = Color(1, 0, 0, 1);
    colors.disabledColor = Color(0, 0, 0, 0.5f);
    colors.fadeDuration = 0.2f;
    button->SetColors(colors);
    Time::SetTimeScale(0.0f);  // a paused game still shows its buttons responding

    UiInput::PointerMove(UiInput::kMouse, {150, 120});
    Engine::RunFrame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Highlighted);
    Engine::RunSeconds(0.25);
    EXPECT_EQ(face->rendererColor(), Color(1, 1, 0, 1));
    EXPECT_EQ(face->color(), Color::white());  // the game's own colour is untouched

    UiInput::PointerDown(UiInput::kMouse, {150, 120});
    Engine::RunFrame();
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    Engine::RunSeconds(0.25);
    EXPECT_EQ(face->rendererColor(), Color(1, 0, 0, 1));

    button->SetInteractable(false);
    Engine::RunSeconds(0.25);
    EXPECT_EQ(face->rendererColor(), Color(0, 0, 0, 0.5f));

    // Without a tint transition the state changes nothing.
    button->SetTransition(SelectableTransition::None);
    button->SetInteractable(true);
    Engine::RunSeconds(0.25);
    EXPECT_EQ(face->rendererColor(), Color(0, 0, 0, 0.5f));
}

TEST_F(SelectableTest, NavigationPicksTheNearestInTheDirectionOrTheNamedNeighbour) {
    int clicks = 0;
    // A
    // B   C         (C further right; D far right and a little higher)
    Ref<Button> a = MakeButton("A", Rect(100, 600, 100, 50), &clicks);
    Ref<Button> b = MakeButton("B", Rect(100, 400, 100, 50), &clicks);
    Ref<Button> c = MakeButton("C", Rect(400, 400, 100, 50), &clicks);
    Ref<Button> d = MakeButton("D", Rect(1200, 450, 100, 50), &clicks);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(b->FindSelectableOnUp(), a.get());
    EXPECT_EQ(b->FindSelectableOnRight(), c.get());
    EXPECT_EQ(c->FindSelectableOnRight(), d.get());
    EXPECT_EQ(b->FindSelectableOnLeft(), nullptr);
    EXPECT_EQ(a->FindSelectableOnDown(), b.get());

    // Neither a disabled control nor one without navigation is a target.
    c->SetInteractable(false);
    EXPECT_EQ(b->FindSelectableOnRight(), d.get());
    Navigation none;
    none.mode = NavigationMode::None;
    d->SetNavigation(none);
    EXPECT_EQ(b->FindSelectableOnRight(), nullptr);
    c->SetInteractable(true);

    Navigation vertical;
    vertical.mode = NavigationMode::Vertical;
    b->SetNavigation(vertical);
    EXPECT_EQ(b->FindSelectableOnRight(), nullptr);
    Navigation named;
    named.mode = NavigationMode::Explicit;
    named.selectOnRight = d;
    b->SetNavigation(named);
    EXPECT_EQ(b->FindSelectableOnRight(), d.get());

    // The keys move the selection.
    b->SetNavigation({});
    b->Select();
    UiInput::Navigate(MoveDirection::Up);
    Engine::RunFrame();
    EXPECT_EQ(system_->currentSelectedGameObject().get(), &a->gameObject());
    EXPECT_EQ(a->currentSelectionState(), SelectionState::Selected);
    EXPECT_EQ(b->currentSelectionState(), SelectionState::Normal);
    UiInput::Navigate(MoveDirection::Left);  // nothing there: it stays
    Engine::RunFrame();
    EXPECT_EQ(system_->currentSelectedGameObject().get(), &a->gameObject());
}

}  // namespace
}  // namespace quorvel
