// The navigator: show and hide timing, history and Back, one transition at a time, the popup container
// around the overlay and scene transitions, and the button lock's release.
#include "ui/framework/screen_navigator.h"

#include <gtest/gtest.h>

#include "fx/effects/material_scale_helper.h"
#include "tests/ui/framework/screen_fixture.h"
#include "ui/framework/blocking_overlay.h"

namespace quorvel {
namespace {

using testing::ProbeScreen;

// Follows the main and popup navigators through shows, hides and Back, and checks their timing,
// history and containers. Most tests ask for a screen, run Settle until no request is left, and
// then read the current screen, the history or the counters that the probe screens keep. Tests
// about timing or overlapping requests run single frames instead, since Settle would skip over the
// moment they look at. History and Active turn the navigator's state into lists of names that can
// be compared in one line.
class ScreenNavigatorTest : public testing::ScreenFixture {
  protected:
    // Each call makes a new table, so two tables with the same count still differ by pointer.
    static ScreenArgsRef Args(int count) {
        auto args = std::make_shared<ScreenArgs>();
        args->Set(ArgKeys::kCount, count);
        return args;
    }
    // Names from the oldest entry to the newest; a screen shown twice appears twice.
    std::vector<std::string> History() const {
        std::vector<std::string> names;
        for (const NavigatorHistoryEntry& e : main_->history())
            names.push_back(e.screen->gameObject().name());
        return names;
    }
    // Always in the order A, B, C, whatever order they were shown in. More than one name means
    // that a screen was left up.
    std::vector<std::string> Active() const {
        std::vector<std::string> names;
        for (const auto& s : {A(), B(), C()})
            if (s->gameObject().activeSelf()) names.push_back(s->gameObject().name());
        return names;
    }
};

TEST_F(ScreenNavigatorTest, ShowingAnotherScreenWaitsForTheClosingAnimationThenFourFrames) {
    main_->Show(screenA_, nullptr, 0.0f);
    Settle(main_);
    ASSERT_EQ(A()->shows, 1);
    ASSERT_TRUE(A()->GetAnimator()->GetBool(ScreenNavigator::kShownBool));

    main_->Show(screenB_, nullptr, 0.0f);
    EXPECT_EQ(A()->hides, 1) << "the closing screen hears its hide at once";
    EXPECT_FALSE(A()->GetAnimator()->GetBool(ScreenNavigator::kShownBool));
    Ref<GameObject> container = main_->container;
    // The frame in which A went off and the one in which B was shown; -1 means it has not happened
    // yet.
    int frame = 0, aOff = -1, bOn = -1;
    bool containerDownBetween = true;
    // The limit of 120 frames ends the loop if B never comes; `bOn` then stays -1 and the checks
    // below fail.
    while (frame < 120 && bOn < 0) {
        Engine::RunFrame();
        ++frame;
        if (aOff < 0 && !A()->gameObject().activeSelf()) aOff = frame;
        // From the frame A goes off until B's show, the container must be off too; a single frame
        // with it on is remembered.
        if (aOff >= 0 && B()->shows == 0 && container->activeSelf()) containerDownBetween = false;
        if (B()->shows == 1) bOn = frame;
    }
    // The closed state is reached in the first frame and lasts 0.2 s: twelve frames.
    EXPECT_GE(aOff, 12);
    // A few frames are allowed on top of the twelve, for entering the closed state and for
    // noticing it.
    EXPECT_LE(aOff, 15);
    EXPECT_TRUE(containerDownBetween);
    EXPECT_EQ(bOn - aOff, 4) << "one frame after the hide, then three before the show";
    EXPECT_TRUE(B()->gameObject().activeSelf());
    EXPECT_TRUE(container->activeSelf());
    EXPECT_EQ(main_->GetCurrentScreen(), B().get());
    // The last child of the container is drawn over its siblings.
    EXPECT_EQ(B()->transform().GetSiblingIndex(), container->transform().childCount() - 1) << "drawn on top";
}

TEST_F(ScreenNavigatorTest, ADelayWaitsInScaledTimeBeforeTheThreeFrames) {
    main_->Show(screenA_, nullptr, 0.5f);
    // At sixty frames a second this is about 0.33 s, still short of the delay of 0.5 s.
    Engine::RunFrames(20);
    EXPECT_EQ(A()->shows, 0);
    Settle(main_);
    EXPECT_EQ(A()->shows, 1);
}

TEST_F(ScreenNavigatorTest, ShowingTheCurrentScreenDropsTheNewArguments) {
    ScreenArgsRef first = Args(1);
    main_->Show(screenA_, first, 0.0f);
    Settle(main_);
    main_->Show(screenA_, Args(2), 0.0f);
    // Checked right after the call: the request is dropped at once and not queued.
    EXPECT_FALSE(main_->InTransition());
    Settle(main_);
    EXPECT_EQ(A()->shows, 1);
    EXPECT_EQ(A()->lastArgs, first);
    EXPECT_EQ(History(), (std::vector<std::string>{"A"}));
}

// Back removes the left screen's entry and shows the one before it with its recorded arguments, so
// A, B, C becomes A, B and then A. The screen it returns to is not added a second time.
TEST_F(ScreenNavigatorTest, BackWalksTheHistoryWithTheArgumentsEachScreenFirstHad) {
    ScreenArgsRef argsB = Args(7);
    main_->Show(screenA_, nullptr, 0.0f);
    Settle(main_);
    main_->Show(screenB_, argsB, 0.0f);
    Settle(main_);
    main_->Show(screenC_, Args(9), 0.0f);
    Settle(main_);
    ASSERT_EQ(History(), (std::vector<std::string>{"A", "B", "C"}));

    main_->Back();
    Settle(main_);
    EXPECT_EQ(main_->GetCurrentScreen(), B().get());
    // The same pointer as in the first show, not a copy or the arguments of C.
    EXPECT_EQ(B()->lastArgs, argsB);
    EXPECT_EQ(History(), (std::vector<std::string>{"A", "B"}));

    main_->Back();
    Settle(main_);
    EXPECT_EQ(main_->GetCurrentScreen(), A().get());
    EXPECT_EQ(History(), (std::vector<std::string>{"A"}));

    // With one entry left, Back shows the first prefab: A again, so nothing happens.
    main_->Back();
    Settle(main_);
    // One show at the start and one from the second Back; the third Back added none.
    EXPECT_EQ(A()->shows, 2);
    EXPECT_EQ(History(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Active(), (std::vector<std::string>{"A"}));
}

// With only C in the history there is no earlier entry, so Back acts as a normal show of the first
// prefab. That is why C stays in the history and A is added after it.
TEST_F(ScreenNavigatorTest, BackFromAScreenShownAloneGoesToTheFirstPrefabAndRecordsIt) {
    main_->Show(screenC_, nullptr, 0.0f);
    Settle(main_);
    main_->Back();
    Settle(main_);
    EXPECT_EQ(main_->GetCurrentScreen(), A().get());
    EXPECT_EQ(History(), (std::vector<std::string>{"C", "A"}));
}

TEST_F(ScreenNavigatorTest, RequestsMadeDuringATransitionRunAfterItAndLeaveOneScreenUp) {
    main_->Show(screenA_, nullptr, 0.0f);
    Settle(main_);
    main_->Show(screenB_, nullptr, 0.0f);
    // Two frames leave A still closing, so the next two requests arrive in the middle of a
    // transition.
    Engine::RunFrames(2);
    main_->Show(screenC_, nullptr, 0.0f);
    Engine::RunFrame();
    main_->Show(screenB_, nullptr, 0.0f);  // not current yet when asked: it runs after C
    Settle(main_);
    EXPECT_EQ(Active(), (std::vector<std::string>{"B"}));
    // Every request was recorded in the order asked, and none was merged with another. B was
    // shown, then C, then B again, which gives B two shows and C one show and one hide.
    EXPECT_EQ(History(), (std::vector<std::string>{"A", "B", "C", "B"}));
    EXPECT_EQ(B()->shows, 2);
    EXPECT_EQ(C()->shows, 1);
    EXPECT_EQ(C()->hides, 1);
}

TEST_F(ScreenNavigatorTest, HidingWithoutACurrentScreenOnlyDropsTheContainer) {
    main_->container->SetActive(true);
    // The container drops inside the call itself, yet the returned handle counts as running until
    // the next frame.
    CoroutineHandle hide = main_->HideCurrent();
    EXPECT_FALSE(main_->container->activeSelf());
    EXPECT_TRUE(hide.IsRunning());
    Engine::RunFrame();
    EXPECT_FALSE(hide.IsRunning());
    EXPECT_TRUE(main_->history().empty()) << "a hide leaves the history alone";
}

TEST_F(ScreenNavigatorTest, AScreenShownAgainWhileClosingEndsTheWaitForTheClosedState) {
    main_->Show(screenA_, nullptr, 0.0f);
    Settle(main_);
    main_->HideCurrent();
    // With the flag on again the animator may never reach the closed state the hide waits for. The
    // hide must still finish, switch A off and leave no current screen.
    A()->GetAnimator()->SetBool(ScreenNavigator::kShownBool, true);
    Settle(main_);
    EXPECT_FALSE(A()->gameObject().activeSelf());
    EXPECT_EQ(main_->GetCurrentScreen(), nullptr);
    EXPECT_EQ(History(), (std::vector<std::string>{"A"}));
}

// The dialog belongs to the popup navigator only. The main one logs an error and starts no
// transition, so A stays current.
TEST_F(ScreenNavigatorTest, AForeignPrefabChangesNoScreen) {
    main_->Show(screenA_, nullptr, 0.0f);
    Settle(main_);
    main_->Show(Prefabs::Get("ui/dialog"), nullptr, 0.0f);
    EXPECT_FALSE(main_->InTransition());
    EXPECT_TRUE(log_->Contains(LogType::Error, "does not own"));
    EXPECT_EQ(main_->GetCurrentScreen(), A().get());
}

TEST_F(ScreenNavigatorTest, EveryShowAndHideReleasesTheButtonLock) {
    int releases = 0;
    // Only a call with false counts, as that is the release; a lock adds 0.
    MaterialScaleHelper::ButtonsLocked.AddOwned(root_.get(), [&](bool locked) { releases += locked ? 0 : 1; });
    main_->Show(screenA_, nullptr, 0.0f);
    Settle(main_);
    EXPECT_EQ(releases, 1) << "the show; its hide of nothing releases nothing";
    main_->Show(screenB_, nullptr, 0.0f);
    Settle(main_);
    EXPECT_EQ(releases, 3) << "the hide of A, then the show of B";
    // Hiding alone, with no show after it, adds one more: 3 becomes 4.
    main_->HideCurrent();
    Settle(main_);
    EXPECT_EQ(releases, 4);
    MaterialScaleHelper::ButtonsLocked.RemoveAll(root_.get());
}

// The container has three reasons to be up: the overlay, a scene transition and a current popup.
// The events are raised by hand, first with no popup, so each pair must switch it on and off
// again.
TEST_F(ScreenNavigatorTest, ThePopupContainerStaysUpWhileTheOverlayOrATransitionIsOn) {
    Ref<GameObject> container = popups_->container;
    ASSERT_FALSE(container->activeSelf());
    BlockingOverlay::Shown.Raise();
    EXPECT_TRUE(container->activeSelf());
    BlockingOverlay::Hidden.Raise();
    EXPECT_FALSE(container->activeSelf());
    PopupHost::TransitionStarted.Raise();
    EXPECT_TRUE(container->activeSelf());
    PopupHost::TransitionEnded.Raise();
    EXPECT_FALSE(container->activeSelf());

    popups_->Show(screenC_, nullptr, 0.0f);
    Settle(popups_);
    // The same overlay events with a popup open: the end of the overlay must not take the
    // container away from under it.
    BlockingOverlay::Shown.Raise();
    BlockingOverlay::Hidden.Raise();
    EXPECT_TRUE(container->activeSelf()) << "a popup is current";
    // The main navigator does not follow the overlay.
    EXPECT_FALSE(main_->container->activeSelf());
}

}  // namespace
}  // namespace quorvel
