// The small widgets the screens call: the colour setters and switches, the text setter, the animator's
// shown flag, the option cycler (wrapping, off while inactive) and the milestone bar (a callback once
// per reach, fractions safe at a zero total).
#include <gtest/gtest.h>

#include <vector>

#include "engine/object/game_object.h"
#include "fx/ui/animator_bool_switch.h"
#include "fx/ui/graphic_color_setter.h"
#include "fx/ui/graphic_color_switch.h"
#include "fx/ui/milestone_progress_bar.h"
#include "fx/ui/text_setter.h"
#include "fx/ui/toggle_group_cycler.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using WidgetsTest = testing::EngineTest;

// Runs the fixed-colour calls of both widgets against a single shared image, so each one has to
// overwrite what the call before it left.
TEST_F(WidgetsTest, ColourSettersAndSwitchesWriteTheirFixedColours) {
    Ref<GameObject> o = GameObject::Create("Light");
    Ref<Image> image = o->AddComponent<Image>();
    Ref<GraphicColorSetter> setter = o->AddComponent<GraphicColorSetter>();
    Ref<GraphicColorSwitch> sw = o->AddComponent<GraphicColorSwitch>();
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing. Both widgets are
        // passed every time so that one table can hold calls on either.
        void (*call)(GraphicColorSetter&, GraphicColorSwitch&);
        Color colour;
    };
    const Case cases[] = {
        {[](GraphicColorSetter& s, GraphicColorSwitch&) { s.SetRed(); }, {1, 0, 0, 1}},
        {[](GraphicColorSetter& s, GraphicColorSwitch&) { s.SetCyan(); }, {0, 1, 1, 1}},
        {[](GraphicColorSetter& s, GraphicColorSwitch&) { s.SetGreen(); }, {0, 1, 0, 1}},
        {[](GraphicColorSetter&, GraphicColorSwitch& w) { w.Show(); }, {1, 1, 1, 1}},
        {[](GraphicColorSetter&, GraphicColorSwitch& w) { w.Hide(); }, {1, 1, 1, 0}},
        {[](GraphicColorSetter&, GraphicColorSwitch& w) { w.Show(); }, {1, 1, 1, 1}},
        {[](GraphicColorSetter&, GraphicColorSwitch& w) { w.HideAgain(); }, {1, 1, 1, 0}},
    };
    // The order of the cases matters. Show comes again between Hide and HideAgain; without it the
    // image would already be transparent and HideAgain would pass without doing anything. Hiding
    // keeps the white and changes just the alpha.
    for (const Case& c : cases) {
        c.call(*setter, *sw);
        EXPECT_EQ(image->color(), c.colour);
    }
    // Without a graphic nothing happens.
    Ref<GraphicColorSwitch> bare = GameObject::Create("Bare")->AddComponent<GraphicColorSwitch>();
    // Passes by returning: there is no graphic here to read back.
    bare->Show();
}

TEST_F(WidgetsTest, TheTextSetterWritesItsLabelAndTheBoolSwitchTheShownFlag) {
    Ref<GameObject> o = GameObject::Create("Coins");
    Ref<TextLabel> label = o->AddComponent<TextLabel>();
    Ref<TextSetter> setter = o->AddComponent<TextSetter>();
    // The label is not assigned to the setter, which has to find it on its own object.
    setter->SetText("1250");
    EXPECT_EQ(label->text(), "1250");

    // The animator is looked up again when it was missing at wake.
    Ref<GameObject> panel = GameObject::Create("Panel");
    Ref<AnimatorBoolSwitch> sw = panel->AddComponent<AnimatorBoolSwitch>();
    sw->SetOff();  // no animator yet: nothing
    Ref<Animator> animator = panel->AddComponent<Animator>();
    // The animator was added after the switch, so this call succeeds only if the switch looks
    // again instead of remembering that it found none.
    sw->SetOn();
    EXPECT_TRUE(animator->GetBool(AnimatorBoolSwitch::kShownParameter));
    sw->SetOff();
    EXPECT_FALSE(animator->GetBool(AnimatorBoolSwitch::kShownParameter));
}

// Gives a cycler three options of one object each, plus an off group, and records the index each
// change reports. SetUp runs no frame, so a test can make its initial choice before the cycler
// starts.
class CyclerTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        cycler_ = GameObject::Create("Quality")->AddComponent<ToggleGroupCycler>();
        for (int i = 0; i < 3; ++i) {
            objects_.push_back(GameObject::Create("Option" + std::to_string(i)));
            cycler_->options.push_back({{objects_.back()}});
        }
        off_ = GameObject::Create("Off");
        cycler_->offGroup.objects = {off_};
        cycler_->optionCount = 3;
        cycler_->changed.Add([this](int i) { reported_.push_back(i); });
    }
    // One flag for each option in order, with the off group last.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (const auto& o : objects_)
            out.push_back(o->activeSelf());
        out.push_back(off_->activeSelf());
        return out;
    }

    Ref<ToggleGroupCycler> cycler_;
    std::vector<Ref<GameObject>> objects_;
    Ref<GameObject> off_;
    std::vector<int> reported_;
};

TEST_F(CyclerTest, StartsAtTheFirstOptionAndAClickAdvancesAndWraps) {
    // The first frame alone shows option 0, with no choice made by the test.
    Engine::RunFrame();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));
    cycler_->SelectInitial(2);
    EXPECT_TRUE(reported_.empty());  // the initial choice is not reported
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false}));
    // From option 2 of 3 the next index is 3, which wraps to 0. Unlike the initial choice, a click
    // is reported.
    cycler_->OnClick();
    EXPECT_EQ(cycler_->current, 0);
    EXPECT_EQ(reported_, std::vector<int>{0});
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));
    cycler_->OnClick();
    EXPECT_EQ(reported_, (std::vector<int>{0, 1}));
}

TEST_F(CyclerTest, InactiveItHidesEveryOptionShowsTheOffGroupAndIgnoresClicks) {
    cycler_->SelectInitial(1);
    // Switching off hides the options but keeps the chosen index, which is why switching on again
    // brings option 1 back without a new choice.
    cycler_->SetEnabled(false);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
    cycler_->OnClick();
    cycler_->OnSubmitted();
    EXPECT_TRUE(reported_.empty());
    cycler_->SetActive(true);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));

    // More options counted than listed: the extra ones have nothing to show.
    cycler_->optionCount = 5;
    // Index 4 is valid against the count of 5 but has no entry in the list of three. Every option
    // is hidden, and the off group stays hidden too because the cycler is still active.
    cycler_->SelectInitial(4);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
}

// Builds a bar with three markers and a star for each, matched by index, and records every
// milestone callback in order.
class MilestoneBarTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Ref<GameObject> o = GameObject::Create("Stars");
        bar_ = o->AddComponent<MilestoneProgressBar>();
        bar_->caption = GameObject::Create("Caption")->AddComponent<TextLabel>();
        bar_->bar = GameObject::Create("Bar")->AddComponent<Slider>();
        for (int i = 0; i < 3; ++i) {
            bar_->markers.push_back(GameObject::Create("Marker")->AddComponent<Slider>());
            bar_->markerObjects.push_back(GameObject::Create("Star"));
            bar_->markerObjects.back()->SetActive(false);  // the stars start hidden
        }
        bar_->milestoneReached.Add([this](int i) { reached_.push_back(i); });
    }
    std::vector<bool> Stars() const {
        std::vector<bool> out;
        for (const auto& o : bar_->markerObjects)
            out.push_back(o->activeSelf());
        return out;
    }

    Ref<MilestoneProgressBar> bar_;
    std::vector<int> reached_;
};

TEST_F(MilestoneBarTest, MarkersShowAsTheBarPassesThemAndCallBackOncePerReach) {
    // Each marker is placed at a fraction of its own total, here 0.33, 0.66 and 1.
    bar_->SetMarker(0, 33, 100);
    bar_->SetMarker(1, 66, 100);
    bar_->SetMarker(2, 100, 100);
    EXPECT_FLOAT_EQ(bar_->markers[1]->value(), 0.66f);

    // 0.7 passes the first two markers but not the last. Showing the same value three times must
    // report each of them once, not on every call.
    for (int i = 0; i < 3; ++i)
        bar_->Show(7, 10, true);
    EXPECT_EQ(bar_->caption->text(), "7/10");
    EXPECT_FLOAT_EQ(bar_->bar->value(), 0.7f);
    EXPECT_EQ(Stars(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(reached_, (std::vector<int>{0, 1}));

    // The bar and the last marker are both at 1, so being level with a marker counts as reaching
    // it.
    bar_->Show(10, 10, true);
    EXPECT_EQ(reached_, (std::vector<int>{0, 1, 2}));
    // Without announce every star hides, silently; the climb after it calls back again.
    bar_->Show(10, 10, false);
    EXPECT_EQ(Stars(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(reached_.size(), 3u);
    // Hiding the stars forgot the earlier reaches. At 0.5 only the first marker is passed, so
    // index 0 is reported a second time.
    bar_->ShowRange(5, 10, true);
    EXPECT_EQ(reached_, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(MilestoneBarTest, AZeroTotalIsFractionZeroAndShortListsAreSafe) {
    // A total of 0 gives the fraction 0 instead of a division by zero, for the markers as well as
    // the bar.
    bar_->SetIndexed(0, 0, 0);  // max 0: 0
    bar_->SetMarker(1, 5, 0);
    bar_->SetMarker(2, 1, 2);
    bar_->SetMarker(7, 1, 2);  // no such marker: nothing
    // The bar stands at 0, level with the first two markers, so their stars show; the third marker
    // sits at 1/2 and stays unreached.
    bar_->Show(3, 0, true);
    EXPECT_FLOAT_EQ(bar_->bar->value(), 0.0f);
    EXPECT_EQ(Stars(), (std::vector<bool>{true, true, false}));

    // Now the third marker has no star and the first entry is an empty reference. A full bar would
    // pass every marker, so Show has to step over both gaps and still write the caption.
    bar_->markerObjects.pop_back();  // fewer objects than markers
    bar_->markers[0] = {};
    bar_->Show(2, 2, true);
    EXPECT_EQ(bar_->caption->text(), "2/2");
}

}  // namespace
}  // namespace quorvel
