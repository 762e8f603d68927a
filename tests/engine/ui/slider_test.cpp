// Sliders and scrollbars: the value follows the pointer along the bar, steps with navigation, is
// clamped and rounded, and places the fill and the handle.
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

class SliderTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        system_ = MakeEventSystem();
        canvas_ = MakeCanvas();
    }

    // A bar from x 100 to 500 at y 100..140 whose handle area is the same rectangle.
    template <class T>
    Ref<T> MakeBar(Ref<RectTransform>& handle) {
        Ref<GameObject> bar = Box(canvas_->gameObject(), "Bar", Rect(100, 100, 400, 40));
        bar->AddComponent<Image>();
        Ref<GameObject> area = Box(*bar, "Area", Rect(0, 0, 400, 40));
        handle = Box(*area, "Handle", Rect(0, 0, 20, 0))->GetComponent<RectTransform>();
        handle->SetPivot({0.5f, 0.5f});
        handle->gameObject().AddComponent<Image>();
        Ref<T> control = bar->AddComponent<T>();
        control->SetHandleRect(handle);
        return control;
    }

    Ref<EventSystem> system_;
    Ref<Canvas> canvas_;
};

TEST_F(SliderTest, TheValueFollowsThePointerAndTheNavigationKeys) {
    Ref<RectTransform> handle;
    Ref<Slider> slider = MakeBar<Slider>(handle);
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    std::vector<float> values;
    slider->onValueChanged.Add([&](float v) { values.push_back(v); });

    // A press jumps to the pointer, a drag follows it (no threshold), and past the end it stops.
    UiInput::PointerDown(UiInput::kMouse, {200, 120});
    UiInput::PointerMove(UiInput::kMouse, {402, 120});
    UiInput::PointerMove(UiInput::kMouse, {900, 120});
    UiInput::PointerUp(UiInput::kMouse, {900, 120});
    Engine::RunFrame();
    EXPECT_EQ(values, (std::vector<float>{2.5f, 7.55f, 10.0f}));
    // The handle sits at the value.
    EXPECT_NEAR(handle->WorldRect().center().x, 500.0f, 1e-3f);

    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    system_->SetSelectedGameObject(Ref<GameObject>::FromThis(&slider->gameObject()));
    UiInput::Navigate(MoveDirection::Right);
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
    slider->SetDirection(SliderDirection::RightToLeft);
    UiInput::Navigate(MoveDirection::Right);
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    EXPECT_NEAR(handle->WorldRect().center().x, 100.0f + 400 * 0.7f, 1e-3f);

    values.clear();
    slider->SetValueWithoutNotify(8);
    EXPECT_TRUE(values.empty());
}

TEST_F(SliderTest, AScrollbarHandleSpansItsShareAndKeepsItsGrip) {
    Ref<RectTransform> handle;
    Ref<Scrollbar> bar = MakeBar<Scrollbar>(handle);
    handle->SetSizeDelta({0, 0});  // exactly its share
    bar->SetSize(0.25f);           // 100 units of the 400
    bar->SetValue(0.0f);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(handle->WorldRect().x, 100.0f, 1e-3f);
    EXPECT_NEAR(handle->WorldRect().width, 100.0f, 1e-3f);

    // Taken 10 units right of its centre and moved 150: the handle moves 150 of the 300 it can travel.
    UiInput::PointerDown(UiInput::kMouse, {160, 120});
    UiInput::PointerMove(UiInput::kMouse, {310, 120});
    UiInput::PointerUp(UiInput::kMouse, {310, 120});
    Engine::RunFrame();
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);
    EXPECT_NEAR(handle->WorldRect().x, 250.0f, 1e-3f);

    bar->SetNumberOfSteps(5);
    bar->SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
}

}  // namespace
}  // namespace quorvel
