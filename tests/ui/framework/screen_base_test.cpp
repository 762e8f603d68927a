// The screen base: the show sound, the focus candidates, the root looked up through enclosing screens,
// the buttons' operations and screen arguments of the wrong type.
#include "ui/framework/screen_base.h"

#include <gtest/gtest.h>

#include <tuple>

#include "tests/ui/framework/screen_fixture.h"

namespace quorvel {
namespace {

using testing::ProbeScreen;

// Checks what a screen does by itself and what it passes on to the UI root's navigators. WithFocus
// switches a screen and its container on without a transition and gives it three focus candidates,
// which the selection tests then query. The other tests show screens through the navigators or
// through the screen's own operations and wait with Settle before reading the result. The last
// test needs no scene and reads screen arguments directly.
class ScreenBaseTest : public testing::ScreenFixture {
  protected:
    // A screen with three focus candidates, the first `inactive` of them switched off.
    Ref<ProbeScreen> WithFocus(int inactive) {
        Ref<ProbeScreen> screen = A();
        main_->container->SetActive(true);
        screen->gameObject().SetActive(true);
        // Starts from an empty list, because the table test calls this several times on the same
        // screen.
        screen->focusElements.clear();
        for (int i = 0; i < 3; ++i) {
            Ref<GameObject> element = GameObject::Create("Focus" + std::to_string(i));
            element->transform().SetParent(&screen->transform(), false);
            // With 2 inactive, "Focus0" and "Focus1" are off and "Focus2" is the first one on;
            // with 3 none is left.
            element->SetActive(i >= inactive);
            screen->focusElements.push_back(element);
        }
        return screen;
    }
};

TEST_F(ScreenBaseTest, EveryShowAsksForTheScreenSoundOnceWithThePrefabDefaults) {
    // Holds each request's three values in order, so the comparison covers their content and how
    // many were made.
    std::vector<std::tuple<int, bool, float>> requests;
    ScreenBase::SoundRequested.AddOwned(root_.get(),
                                        [&](int n, bool first, float gap) { requests.emplace_back(n, first, gap); });
    int hidden = 0;
    ScreenBase::ScreenHidden.AddOwned(root_.get(), [&] { ++hidden; });
    main_->Show(screenA_, nullptr, 0.0f);
    Settle(main_);
    main_->Show(screenB_, nullptr, 0.0f);
    Settle(main_);
    EXPECT_EQ(requests, (std::vector<std::tuple<int, bool, float>>{{3, true, 0.25f}, {3, true, 0.25f}}));
    // Two shows but one hide: nothing was up before A, so only A's closing counts.
    EXPECT_EQ(hidden, 1);
    // The handlers write to locals of this test, so they are taken off before those go out of
    // scope.
    ScreenBase::SoundRequested.RemoveAll(root_.get());
    ScreenBase::ScreenHidden.RemoveAll(root_.get());
}

TEST_F(ScreenBaseTest, TheFirstActiveFocusElementInPriorityOrder) {
    const struct {
        int inactive;
        const char* expected;
    } cases[] = {{0, "Focus0"}, {1, "Focus1"}, {2, "Focus2"}, {3, nullptr}};
    for (const auto& c : cases) {
        // The reference is empty when every candidate is off, the same result as for the empty
        // list checked below.
        Ref<GameObject> first = WithFocus(c.inactive)->GetFirstActiveSelectable();
        if (c.expected)
            EXPECT_EQ(first ? first->name() : "none", c.expected);
        else
            EXPECT_FALSE(first);
    }
    A()->focusElements.clear();
    EXPECT_FALSE(A()->GetFirstActiveSelectable());
}

TEST_F(ScreenBaseTest, FocusFirstSelectableActsOnlyInControllerModeAndOnlyOnAnEmptySelection) {
    Ref<ProbeScreen> screen = WithFocus(1);
    // The fixture starts in phone mode, where even a true argument selects nothing.
    screen->FocusFirstSelectable(true);
    EXPECT_FALSE(events_->currentSelectedGameObject()) << "touch mode";

    PlatformInfo::SetForTests(PlatformInfo::kController);
    // The mode is right now, but the argument is false, so the selection stays empty.
    screen->FocusFirstSelectable(false);
    EXPECT_FALSE(events_->currentSelectedGameObject());
    screen->FocusFirstSelectable(true);
    // Index 1, because WithFocus(1) switched the first candidate off.
    EXPECT_EQ(events_->currentSelectedGameObject(), screen->focusElements[1]);
    events_->SetSelectedGameObject(screen->focusElements[2]);
    screen->FocusFirstSelectable(true);
    EXPECT_EQ(events_->currentSelectedGameObject(), screen->focusElements[2]) << "a selection stays";

    // With the selection cleared and no candidates, the call finds nothing to select and leaves it
    // so.
    screen->focusElements.clear();
    events_->SetSelectedGameObject(nullptr);
    screen->FocusFirstSelectable(true);
    EXPECT_FALSE(events_->currentSelectedGameObject());
}

TEST_F(ScreenBaseTest, AScreenNestedInAnotherTakesTheOuterScreensRoot) {
    EXPECT_EQ(A()->GetUiRoot(), root_) << "set by its navigator";
    Ref<GameObject> inner = GameObject::Create("Inner");
    inner->transform().SetParent(&A()->transform(), false);
    // Added by hand and not by a navigator, so its own `uiRoot` stays empty and the root must come
    // from the screen around it.
    Ref<SimpleScreenB> nested = inner->AddComponent<SimpleScreenB>();
    EXPECT_EQ(nested->GetUiRoot(), root_);
    EXPECT_FALSE(nested->uiRoot) << "looked up, not cached";
    Ref<SimpleScreenA> loose = GameObject::Create("Loose")->AddComponent<SimpleScreenA>();
    EXPECT_FALSE(loose->GetUiRoot());
    // Without a root the request ends in a logged error and not in a crash.
    loose->ShowScreen(screenB_);
    EXPECT_TRUE(log_->Contains(LogType::Error, "no UI root"));
}

// One walk through all the operations: B, popup C opened and closed, C as a main screen, Back to
// B, then closed. Each step starts from the state the last one left, so each is settled before it
// is checked.
TEST_F(ScreenBaseTest, TheButtonOperationsReachTheRootsNavigators) {
    A()->ShowScreen(screenB_);
    Settle(main_);
    EXPECT_EQ(main_->GetCurrentScreen(), B().get());
    B()->ShowPopup(screenC_);
    Settle(popups_);
    EXPECT_EQ(popups_->GetCurrentScreen(), ScreenOf(popups_, screenC_).get());
    B()->ClosePopup();
    Settle(popups_);
    EXPECT_EQ(popups_->GetCurrentScreen(), nullptr);
    // The same prefab as the popup before, but the main navigator has its own instance of it,
    // found by C().
    B()->ShowScreen(screenC_);
    Settle(main_);
    C()->Back();
    Settle(main_);
    EXPECT_EQ(main_->GetCurrentScreen(), B().get());
    B()->CloseScreen();
    Settle(main_);
    EXPECT_EQ(main_->GetCurrentScreen(), nullptr);
}

// Read logs a wrong type and gives null, whereas Get throws. The key of the wrong type keeps its
// value, as the later read of 4 shows.
TEST(ScreenArgs, ReadingAValueOfAnotherTypeLogsAndCountsAsAbsent) {
    LogCapture log;
    ScreenArgs args;
    args.Set<int>(ArgKeys::kCount, 4);
    args.Set<std::string>(ArgKeys::kWorldCaption, "Dunes");
    EXPECT_EQ(args.Read<std::string>(ArgKeys::kCount), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, ArgKeys::kCount));
    ASSERT_NE(args.Read<int>(ArgKeys::kCount), nullptr);
    EXPECT_EQ(*args.Read<int>(ArgKeys::kCount), 4);
    EXPECT_EQ(*args.Read<std::string>(ArgKeys::kWorldCaption), "Dunes");
    // A key that was never set gives null too.
    EXPECT_EQ(args.Read<int>(ArgKeys::kMissingCoins), nullptr);
}

}  // namespace
}  // namespace quorvel
