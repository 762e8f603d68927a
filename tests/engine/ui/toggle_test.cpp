// Toggles and toggle groups: clicks flip a toggle, a group keeps one on (or lets all go off when
// allowed), values set quietly raise nothing, and the check mark follows the value.
#include "engine/ui/toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

class ToggleTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        MakeEventSystem();
        canvas_ = MakeCanvas();
        group_ = canvas_->gameObject().AddComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            Ref<GameObject> o =
                Box(canvas_->gameObject(), "T" + std::to_string(i), Rect(100.0f + 200 * i, 100, 100, 100));
            o->AddComponent<Image>();
            Ref<Toggle> t = o->AddComponent<Toggle>();
            t->SetGraphic(Box(*o, "Check", Rect(0, 0, 100, 100))->AddComponent<Image>());
            t->SetToggleTransition(ToggleTransition::None);
            t->SetIsOnWithoutNotify(false);
            t->onValueChanged.Add(
                [this, i](bool on) { changes_.push_back("T" + std::to_string(i) + (on ? " on" : " off")); });
            t->SetGroup(group_);
            toggles_.push_back(t);
        }
        group_->EnsureValidState();
        changes_.clear();
    }

    void ClickToggle(int i) {
        UiInput::Click({150.0f + 200 * i, 150});
        Engine::RunFrame();
    }

    Ref<Canvas> canvas_;
    Ref<ToggleGroup> group_;
    std::vector<Ref<Toggle>> toggles_;
    std::vector<std::string> changes_;
};

TEST_F(ToggleTest, AGroupKeepsExactlyOneOnAndTurnsTheOthersOff) {
    EXPECT_TRUE(toggles_[0]->isOn());  // the group turned the first on
    ClickToggle(2);
    EXPECT_EQ(changes_, (std::vector<std::string>{"T0 off", "T2 on"}));
    EXPECT_FALSE(toggles_[0]->isOn());
    EXPECT_EQ(group_->ActiveToggles(), (std::vector<Toggle*>{toggles_[2].get()}));
    // The check marks follow.
    EXPECT_FLOAT_EQ(toggles_[2]->graphic()->rendererColor().a, 1.0f);
    EXPECT_FLOAT_EQ(toggles_[0]->graphic()->rendererColor().a, 0.0f);

    // Pressing the one that is on keeps it on and says nothing.
    changes_.clear();
    ClickToggle(2);
    EXPECT_TRUE(toggles_[2]->isOn());
    EXPECT_TRUE(changes_.empty());
}

TEST_F(ToggleTest, SwitchingOffAllowedQuietSetsAndLeavingTheGroup) {
    group_->SetAllowSwitchOff(true);
    ClickToggle(0);
    EXPECT_FALSE(group_->AnyTogglesOn());
    EXPECT_EQ(changes_, (std::vector<std::string>{"T0 off"}));

    changes_.clear();
    toggles_[1]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(changes_.empty());
    toggles_[2]->SetIsOn(true);
    EXPECT_EQ(changes_, (std::vector<std::string>{"T1 off", "T2 on"}));

    // An inactive toggle is out of the group: turning it on leaves the others alone.
    toggles_[0]->gameObject().SetActive(false);
    toggles_[0]->SetIsOn(true);
    EXPECT_TRUE(toggles_[2]->isOn());
    EXPECT_EQ(group_->toggles().size(), 2u);
}

}  // namespace
}  // namespace quorvel
