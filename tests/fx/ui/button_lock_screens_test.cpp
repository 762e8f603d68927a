// The game's button prefab on a screen: its press effect makes a lock click disable every button, and the
// navigator's next transition gives them back; the click's sound request carries the default sound.
#include <gtest/gtest.h>

#include <vector>

#include "fx/ui/button_press_effect.h"
#include "tests/ui/framework/screen_fixture.h"

namespace quorvel {
namespace {

class ButtonLockScreensTest : public testing::ScreenFixture {
  protected:
    // The button prefab on screen A at a height, its listener counting.
    Ref<ButtonPressEffect> PlaceButton(float y, int* clicks) {
        Ref<GameObject> b = Instantiate(Prefabs::Get("ui/button"), &A()->transform(), false);
        RectTransform::Of(*b)->SetAnchoredPosition({0, y});
        b->GetComponent<Button>()->onClick.Add([clicks] { ++*clicks; });
        return b->GetComponent<ButtonPressEffect>();
    }
};

TEST_F(ButtonLockScreensTest, ALockClickHoldsEveryButtonUntilTheNextScreenTransition) {
    main_->Show(screenA_, nullptr, 0.0f);
    Settle(main_);
    int lockerClicks = 0, otherClicks = 0;
    Ref<ButtonPressEffect> locker = PlaceButton(200, &lockerClicks);
    Ref<ButtonPressEffect> other = PlaceButton(-200, &otherClicks);
    ASSERT_TRUE(locker && other) << "the button prefab carries the press effect";
    locker->lockOnClick = true;
    std::vector<int> sounds;
    ButtonPressEffect::ClickSound.AddOwned(root_.get(), [&](int id) { sounds.push_back(id); });
    Engine::RunFrame();

    ClickOn(locker->gameObject());
    EXPECT_EQ(lockerClicks, 1);
    EXPECT_EQ(sounds, std::vector<int>{ButtonPressEffect::kDefaultSoundId});
    EXPECT_FALSE(locker->button()->interactable());
    EXPECT_FALSE(other->button()->interactable());
    ClickOn(other->gameObject());
    EXPECT_EQ(otherClicks, 0);

    main_->Show(screenB_, nullptr, 0.0f);
    Settle(main_);
    main_->Show(screenA_, nullptr, 0.0f);
    Settle(main_);
    EXPECT_TRUE(locker->button()->interactable());
    ClickOn(other->gameObject());
    EXPECT_EQ(otherClicks, 1);
    ButtonPressEffect::ClickSound.RemoveAll(root_.get());
}

}  // namespace
}  // namespace quorvel
