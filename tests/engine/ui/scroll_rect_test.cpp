// The scroll rect on the fixed-step clock: a fling keeps its speed and loses it at the deceleration rate,
// the elastic end springs back, a clamped one never passes, and the normalised position maps to the
// content's place; scrollbars follow.
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "engine/ui/rect_mask.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

class ScrollRectTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        MakeEventSystem();
        canvas_ = MakeCanvas();
        // A 400 x 400 window at (100, 100) over a list 1200 tall hanging from its top.
        Ref<GameObject> view = Box(canvas_->gameObject(), "View", Rect(100, 100, 400, 400));
        view->AddComponent<Image>();
        view->AddComponent<RectMask2D>();
        scroll_ = view->AddComponent<ScrollRect>();
        Ref<GameObject> list = GameObject::Create("List");
        list->transform().SetParent(&view->transform(), false);
        content_ = list->AddComponent<RectTransform>();
        content_->SetAnchorMin({0, 1});
        content_->SetAnchorMax({1, 1});
        content_->SetPivot({0.5f, 1});
        content_->SetSizeDelta({0, 1200});
        scroll_->SetContent(content_);
        scroll_->SetHorizontal(false);
        Engine::RunFrame();
    }

    // Drags the list up by `step` units a frame for `frames` frames, then lets go.
    void Fling(float step, int frames) {
        Vector2 p{300, 300};
        UiInput::PointerDown(UiInput::kMouse, p);
        Engine::RunFrame();
        for (int i = 0; i < frames; ++i) {
            p.y += step;
            UiInput::PointerMove(UiInput::kMouse, p);
            Engine::RunFrame();
        }
        UiInput::PointerUp(UiInput::kMouse, p);
        Engine::RunFrame();
    }

    float Top() const { return content_->anchoredPosition().y; }

    Ref<Canvas> canvas_;
    Ref<ScrollRect> scroll_;
    Ref<RectTransform> content_;
};

TEST_F(ScrollRectTest, AFlingCarriesOnAndSlowsByTheDecelerationRatePerSecond) {
    Fling(10, 20);
    const float released = scroll_->velocity().y;
    // The measured speed leans towards 600 units a second (10 a frame) while dragging.
    EXPECT_GT(released, 400.0f);
    EXPECT_LT(released, 600.0f);
    const float top = Top();
    Engine::RunFrames(60);
    // One second later the speed is the rate's share of what it was, and the list went on moving.
    EXPECT_NEAR(scroll_->velocity().y, released * 0.135f, released * 0.002f);
    EXPECT_GT(Top(), top + 100.0f);
    // It comes to rest, and a rest costs nothing more.
    Engine::RunFrames(600);
    EXPECT_EQ(scroll_->velocity(), Vector2::zero());
    const float rest = Top();
    Engine::RunFrames(10);
    EXPECT_EQ(Top(), rest);

    // Without inertia a release stops it at once.
    scroll_->SetInertia(false);
    Fling(10, 10);
    const float stopped = Top();
    Engine::RunFrames(5);
    EXPECT_EQ(Top(), stopped);
}

TEST_F(ScrollRectTest, PastTheEndTheElasticListSpringsBackAndAClampedOneStops) {
    // Pulled down from its start: it follows less than the pointer, then returns to the start.
    Fling(-10, 20);
    EXPECT_LT(Top(), 0.0f);
    EXPECT_GT(Top(), -200.0f);
    Engine::RunFrames(120);
    EXPECT_NEAR(Top(), 0.0f, 0.5f);

    scroll_->SetMovementType(ScrollMovementType::Clamped);
    Fling(-10, 20);
    EXPECT_NEAR(Top(), 0.0f, 1e-3f);
    // A fast fling the other way stops at the end: the last 400 of the 1200 in view.
    Fling(60, 20);
    Engine::RunFrames(300);
    EXPECT_FLOAT_EQ(Top(), 800.0f);
}

TEST_F(ScrollRectTest, TheNormalisedPositionPlacesTheContentAndTheScrollbarFollows) {
    EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 1.0f);  // the top in view
    scroll_->SetVerticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(Top(), 600.0f);
    EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 0.25f);

    Ref<GameObject> barObject = Box(canvas_->gameObject(), "Bar", Rect(500, 100, 20, 400));
    Ref<GameObject> handleObject = Box(*barObject, "Handle", Rect(0, 0, 0, 0));
    Ref<Scrollbar> bar = barObject->AddComponent<Scrollbar>();
    bar->SetDirection(ScrollbarDirection::BottomToTop);
    bar->SetHandleRect(handleObject->GetComponent<RectTransform>());
    scroll_->SetVerticalScrollbar(bar);
    Engine::RunFrame();
    EXPECT_NEAR(bar->size(), 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(bar->value(), 0.25f, 1e-5f);
    // Moving the bar moves the list.
    bar->SetValue(1.0f);
    EXPECT_FLOAT_EQ(Top(), 0.0f);

    // The wheel: a step towards the user moves the list up by the sensitivity.
    scroll_->SetScrollSensitivity(30);
    UiInput::PointerMove(UiInput::kMouse, {300, 300});
    UiInput::Scroll({0, -2});
    Engine::RunFrame();
    EXPECT_NEAR(Top(), 60.0f, 1.0f);
}

}  // namespace
}  // namespace quorvel
