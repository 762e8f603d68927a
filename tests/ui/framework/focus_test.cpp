// Controller-mode focus kept by the UI root around screens, popups, the overlay and the application's
// focus, and the back key turned into one click of the right back button.
#include <gtest/gtest.h>

#include "core/input/input_controller.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "tests/ui/framework/screen_fixture.h"
#include "ui/framework/back_key_button.h"
#include "ui/framework/blocking_overlay.h"

namespace quorvel {
namespace {

using testing::ProbeScreen;

// Checks which object the event system has selected as screens, popups, the overlay and the
// application's focus come and go, and which back button a back press clicks. Tests hang focus
// candidates under a screen with Focus, drive the navigators or raise the events, then compare
// Selected with the candidate they expect. The back key tests build on the same scene in a derived
// fixture that adds an input controller and one back button per layer. Controller mode is set here
// after the base set-up, which leaves the phone mode on.
class FocusTest : public testing::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        PlatformInfo::SetForTests(PlatformInfo::kController);
        BackKeyButton::ResetForTests();
    }
    // Focus candidates under a screen, the first `inactive` of them off.
    static std::vector<Ref<GameObject>> Focus(ScreenBase& screen, int count, int inactive) {
        screen.focusElements.clear();
        for (int i = 0; i < count; ++i) {
            // Named after the screen and the index, such as "A0" and "A1", so candidates of
            // different screens stay apart.
            Ref<GameObject> element = GameObject::Create(screen.gameObject().name() + std::to_string(i));
            element->transform().SetParent(&screen.transform(), false);
            // With a count of 3 and 1 inactive, element 0 is off and elements 1 and 2 are on, so
            // the first usable one is index 1.
            element->SetActive(i >= inactive);
            screen.focusElements.push_back(element);
        }
        return screen.focusElements;
    }
    Ref<GameObject> Selected() const { return events_->currentSelectedGameObject(); }
    // The popup navigator's own instance of prefab C, not the one C() finds in the main navigator.
    Ref<ProbeScreen> Popup() const { return ScreenOf(popups_, screenC_); }
};

TEST_F(FocusTest, AShownScreenSelectsItsFirstActiveFocusElement) {
    auto focus = Focus(*A(), 3, 1);
    main_->Show(screenA_, nullptr, 0.0f);
    Settle(main_);
    EXPECT_EQ(Selected(), focus[1]);
    main_->Show(screenB_, nullptr, 0.0f);
    // One frame is far less than the closing animation needs, so screen A is still closing when
    // the selection is checked.
    Engine::RunFrame();
    EXPECT_FALSE(Selected()) << "a closing screen clears the selection";
}

TEST_F(FocusTest, OnlyTheControllerModeForcesTheInputModuleOn) {
    UiRoot::ApplyInputMode();
    EXPECT_TRUE(events_->inputModule()->forceModuleActive());
    EXPECT_TRUE(events_->inputModule()->IsModuleActive());
    PlatformInfo::SetForTests(PlatformInfo::kPhone);
    UiRoot::ApplyInputMode();
    EXPECT_FALSE(events_->inputModule()->forceModuleActive());
}

// The selection is restored twice, at the close and once more later. The checks at 0.5 s and 0.9 s
// lie on either side of the second one.
TEST_F(FocusTest, ClosingAPopupRestoresTheFocusAndAgainLaterIfItWasLost) {
    auto focus = Focus(*A(), 2, 0);
    auto popupFocus = Focus(*Popup(), 1, 0);
    main_->Show(screenA_, nullptr, 0.0f);
    Settle(main_);
    // Moves off the default candidate, so that a restore to focus[1] cannot be mistaken for a
    // fresh first selection.
    events_->SetSelectedGameObject(focus[1]);
    popups_->Show(screenC_, nullptr, 0.0f);
    Settle(popups_);
    EXPECT_EQ(Selected(), popupFocus[0]);
    popups_->HideCurrent();
    EXPECT_EQ(Selected(), focus[1]) << "at once";
    events_->SetSelectedGameObject(nullptr);  // the closing animation took it
    Engine::RunSeconds(0.5);
    EXPECT_FALSE(Selected());
    Engine::RunSeconds(0.4);
    EXPECT_EQ(Selected(), focus[1]) << "0.8 s after the close";
}

// The overlay's events are raised by hand, with no overlay object in the scene. Both modes lose
// the selection on Shown; on Hidden the phone mode stays without one.
TEST_F(FocusTest, TheOverlayParksTheFocusAndOnlyTheControllerModeGetsItBack) {
    for (bool controller : {true, false}) {
        SCOPED_TRACE(controller ? "controller" : "touch");
        PlatformInfo::SetForTests(controller ? PlatformInfo::kController : PlatformInfo::kPhone);
        auto focus = Focus(*A(), 1, 0);
        // Screen and container are switched on directly instead of through Show, which keeps
        // transitions and their own focus changes out of the test.
        A()->gameObject().SetActive(true);
        main_->container->SetActive(true);
        events_->SetSelectedGameObject(focus[0]);
        BlockingOverlay::Shown.Raise();
        EXPECT_FALSE(Selected());
        BlockingOverlay::Hidden.Raise();
        EXPECT_EQ(Selected(), controller ? focus[0] : Ref<GameObject>());
    }
}

TEST_F(FocusTest, LosingTheApplicationFocusParksTheSelection) {
    auto focus = Focus(*A(), 1, 0);
    A()->gameObject().SetActive(true);
    main_->container->SetActive(true);
    events_->SetSelectedGameObject(focus[0]);
    World::Current().SendApplicationFocus(false);
    EXPECT_FALSE(Selected());
    World::Current().SendApplicationFocus(true);
    EXPECT_EQ(Selected(), focus[0]);
}

class BackKeyTest : public FocusTest {
  protected:
    void SetUp() override {
        FocusTest::SetUp();
        // Replaces the controller mode that the base set-up has just chosen.
        PlatformInfo::SetForTests(PlatformInfo::kPhone);  // the back key works in every mode
        input_ = GameObject::Create("Input")->AddComponent<InputController>();
        main_->Show(screenA_, nullptr, 0.0f);
        Settle(main_);
        // The two buttons have separate counters, so a test can tell which layer took the press.
        // The screen's button has priority 1, the popup's the popup priority.
        onScreen_ = BackButton(*A(), 1, screenClicks_);
        onPopup_ = BackButton(*Popup(), BackKeyButton::kPopupPriority, popupClicks_);
        Engine::RunFrame();
    }
    // Builds a button that counts its clicks in `clicks`. The counter is held by reference, so it
    // must outlive the button; both callers pass fixture members.
    static Ref<BackKeyButton> BackButton(ScreenBase& screen, int priority, int& clicks) {
        Ref<GameObject> object = GameObject::Create("Back");
        object->transform().SetParent(&screen.transform(), false);
        Ref<Button> button = object->AddComponent<Button>();
        button->onClick.Add([&clicks] { ++clicks; });
        Ref<BackKeyButton> back = object->AddComponent<BackKeyButton>();
        back->priority = priority;
        back->screen = Ref<ScreenBase>::FromThis(&screen);
        return back;
    }
    // A back press through the input controller, then `seconds` of frames.
    static void PressBack(double seconds) {
        InputDriver::Tap(Buttons::kBack);
        Engine::RunSeconds(seconds);
    }
    Ref<InputController> input_;
    Ref<BackKeyButton> onScreen_, onPopup_;
    int screenClicks_ = 0, popupClicks_ = 0;
};

// The presses fall at 0, 0.3, 0.6 and 1.1 s. The second is ignored and the third, only 0.3 s after
// it, is accepted: an ignored press does not start the window again.
TEST_F(BackKeyTest, PressesInsideTheSharedWindowClickOnce) {
    PressBack(0.3);
    PressBack(0.3);
    EXPECT_EQ(screenClicks_, 1) << "0.3 s apart";
    PressBack(0.5);
    EXPECT_EQ(screenClicks_, 2) << "0.5 s after the last accepted one";
    PressBack(0.5);
    EXPECT_EQ(screenClicks_, 3);
    EXPECT_EQ(popupClicks_, 0) << "the popup's button is not shown";
}

// Both buttons exist, but while the popup is current the press reaches only the one with the popup
// priority.
TEST_F(BackKeyTest, WithAPopupOpenOnlyAHighPriorityButtonClicks) {
    popups_->Show(screenC_, nullptr, 0.0f);
    Settle(popups_);
    PressBack(0.5);
    EXPECT_EQ(screenClicks_, 0);
    EXPECT_EQ(popupClicks_, 1);
}

TEST_F(BackKeyTest, TheOverlayIgnoresPressesWithoutUsingTheWindow) {
    Ref<GameObject> host = GameObject::Create("Overlay");
    // Off while the component is added, so that its prefab is set before it wakes.
    host->SetActive(false);
    Ref<BlockingOverlay> overlay = host->AddComponent<BlockingOverlay>();
    overlay->overlayPrefab = Prefabs::Get("ui/blocking_overlay");
    host->SetActive(true);
    overlay->Show();
    PressBack(0.1);
    EXPECT_EQ(screenClicks_, 0);
    overlay->Hide();
    // Only 0.1 s after the ignored press. Had that one started the window, this press would be
    // dropped too, as 0.3 s is already too soon.
    PressBack(0.1);
    EXPECT_EQ(screenClicks_, 1) << "the ignored press left the window open";
}

// In contrast to the overlay, a button that is not interactable uses up the window without a
// click, so the press 0.1 s later is lost even though the button is on again.
TEST_F(BackKeyTest, ABackButtonThatTakesNoPressesStillUsesTheWindowAndADestroyedOneDropsOut) {
    onScreen_->button->SetInteractable(false);
    PressBack(0.1);
    EXPECT_EQ(screenClicks_, 0);
    onScreen_->button->SetInteractable(true);
    PressBack(0.1);
    EXPECT_EQ(screenClicks_, 0) << "inside the window of the press that found it off";
    Destroy(onScreen_->gameObjectRef());
    // Lets the window run out, so that the missing click comes from the destroyed button and not
    // from an earlier press.
    Engine::RunSeconds(0.5);
    PressBack(0.1);
    EXPECT_EQ(screenClicks_, 0);
}

TEST_F(BackKeyTest, TheWindowRunsOnUnscaledTime) {
    // With scaled time stopped, a window counted in it would never pass and the second press would
    // not click.
    Time::SetTimeScale(0.0f);
    PressBack(0.5);
    PressBack(0.5);
    // The time scale is global state, so it goes back to normal before the test ends.
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(screenClicks_, 2);
}

}  // namespace
}  // namespace quorvel
