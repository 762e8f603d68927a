// The small UI behaviours: the focusable toggles' lock, press and focus, the auto-scroller, the
// onboarding gesture and the trigger firer.
#include "ui/widgets/small_ui_behaviours.h"

#include <chrono>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/screen_base.h"

namespace quorvel {
namespace {

using SmallUiBehavioursTest = testing::EngineTest;

// The button goes on first, already in its wanted state, so the toggle finds a selectable on its
// own object. Callers then read that button back through the toggle's selectable field.
Ref<FocusableToggle> MakeToggle(const char* name, bool interactable) {
    Ref<GameObject> go = GameObject::Create(name);
    Ref<Button> button = go->AddComponent<Button>();
    button->SetInteractable(interactable);
    return go->AddComponent<FocusableToggle>();
}

TEST_F(SmallUiBehavioursTest, TwoLocksInARowStillGiveTheTogglesBackOnUnlock) {
    Ref<FocusableToggle> locker = MakeToggle("Locker", true);
    locker->lockValue = true;
    Ref<FocusableToggle> unlocker = MakeToggle("Unlocker", true);
    Ref<FocusableToggle> idle = MakeToggle("Idle", false);
    std::vector<int> broadcasts;
    FocusableToggle::Broadcast.Add([&](int id) { broadcasts.push_back(id); });

    // The second click locks toggles that are already locked. If it recorded their state again it
    // would record "off" for all three, and the unlock below would have nothing to give back.
    locker->Click();
    locker->Click();
    for (const auto& t : {locker, unlocker, idle})
        EXPECT_FALSE(t->selectable->interactable()) << t->gameObject().name();
    unlocker->Click();
    EXPECT_TRUE(locker->selectable->interactable());
    EXPECT_TRUE(unlocker->selectable->interactable());
    EXPECT_FALSE(idle->selectable->interactable()) << "the state kept at locking comes back";
    // Two locking clicks and one unlocking click give three entries, and locking and unlocking
    // carry the same id.
    EXPECT_EQ(broadcasts, (std::vector<int>{2, 2, 2}));

    // An unlock while unlocked keeps what the screen set since; a hidden screen ends a lock too.
    idle->selectable->SetInteractable(true);
    // The state kept from the earlier lock had idle off. Applying it again here would undo the
    // SetInteractable just made, so an unlock has to do nothing when no lock is held.
    unlocker->Click();
    EXPECT_TRUE(idle->selectable->interactable());
    locker->Click();
    ScreenBase::ScreenHidden.Raise();
    EXPECT_TRUE(locker->selectable->interactable());
    EXPECT_TRUE(idle->selectable->interactable());

    // From here the unlocker neither unlocks nor broadcasts. The count stands at three from the
    // first part, two from the clicks around the hidden screen and one from the locker's next
    // click, which makes six.
    unlocker->silentLock = true;
    unlocker->broadcastOn = false;
    locker->Click();
    unlocker->Click();
    EXPECT_FALSE(unlocker->selectable->interactable()) << "a silent click does not unlock";
    EXPECT_EQ(broadcasts.size(), 6u) << "the silent click broadcasts nothing either";

    Ref<FocusableToggle> bare = GameObject::Create("Bare")->AddComponent<FocusableToggle>();
    locker->Click();  // no selectable: the lock passes it by
    // Destroyed at once rather than at the end of a frame, so the object is already gone when the
    // event is raised on the next line.
    DestroyImmediate(Ref<GameObject>::FromThis(&bare->gameObject()));
    ScreenBase::ScreenHidden.Raise();  // its handlers are gone with it
    // The handler holds a reference to the local vector, while Broadcast is static and outlives
    // this test, so it must be emptied before the vector goes out of scope.
    FocusableToggle::Broadcast.Clear();
}

TEST_F(SmallUiBehavioursTest, APressShrinksWhileHeldAndAFocusLeavesNothingSelected) {
    Ref<GameObject> events = GameObject::Create("EventSystem");
    Ref<EventSystem> system = events->AddComponent<EventSystem>();
    Ref<FocusableToggle> t = MakeToggle("Toggle", true);
    t->pressScaling = true;
    t->Press();
    Engine::RunFrame();
    EXPECT_EQ(t->transform().localScale(), Vector3(0.8f, 0.8f, 0.8f));
    t->Release();
    EXPECT_EQ(t->transform().localScale(), Vector3::one());

    system->SetSelectedGameObject(Ref<GameObject>::FromThis(&t->gameObject()));
    t->Focus();
    // Focus leaves the selection in place for the moment; it is dropped during the next frame,
    // which is why the same check is made on both sides of RunFrame.
    EXPECT_TRUE(system->currentSelectedGameObject());
    Engine::RunFrame();
    EXPECT_FALSE(system->currentSelectedGameObject()) << "outside the controller mode";
}

TEST_F(SmallUiBehavioursTest, TheAutoScrollerResumesWhereItStoodAndRestartsFromTheTop) {
    Reboot(0.02);
    Ref<GameObject> view = GameObject::Create("View");
    view->AddComponent<RectTransform>()->SetSizeDelta(Vector2(400.0f, 300.0f));
    Ref<ScrollRect> scroll = view->AddComponent<ScrollRect>();
    scroll->SetViewport(view->GetComponent<RectTransform>());
    Ref<GameObject> content = GameObject::Create("Content");
    content->transform().SetParent(&view->transform(), false);
    Ref<RectTransform> contentRect = content->AddComponent<RectTransform>();
    contentRect->SetPivot(Vector2(0.5f, 1.0f));
    // Content of 3000 units in a view of 300 leaves 2700 units to scroll. Position 1 is the top
    // and 0 the bottom, so the 0.25 set below stands 675 units above the end.
    contentRect->SetSizeDelta(Vector2(400.0f, 3000.0f));
    scroll->SetContent(contentRect);
    // Without inertia no leftover speed moves the content, so a change of position comes from the
    // test or from the auto-scroller.
    scroll->SetInertia(false);
    Ref<AutoScrollView> auto_ = view->AddComponent<AutoScrollView>();
    auto_->scrollView = scroll;
    Engine::RunFrame();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 0.01f);

    auto_->Pause();
    scroll->SetVerticalNormalizedPosition(0.25f);  // the player drags it
    Engine::RunFrames(100);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-3f) << "paused";
    auto_->Resume();
    // Both loops below measure from this one moment: at 2.5 s the view must be close to the
    // bottom, and half a second later already back at the top.
    const float resumed = Time::time();
    Engine::RunFrame();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 0.01f) << "goes on from there";
    while (Time::time() - resumed < 2.5f)
        Engine::RunFrame();
    EXPECT_LT(scroll->verticalNormalizedPosition(), 0.05f);
    while (Time::time() - resumed < 3.0f)
        Engine::RunFrame();
    EXPECT_GT(scroll->verticalNormalizedPosition(), 0.95f) << "back at the top 2.88 s after resuming";
}

TEST_F(SmallUiBehavioursTest, TwelvePressesInThePatternEndTheOnboardingAndLoadTheMenuElevenDoNot) {
    Reboot(0.01);
    // An hour is far longer than the test runs, so the store's timed polling does not come round
    // in the middle of it.
    SaveStore::Process().SetPollInterval(std::chrono::hours(1));
    Ref<GameObject> root = GameObject::Create("MenuRoot");
    // The root carries the save manager and the facade, and the facade is still asked for the
    // onboarding state after the menu scene has loaded.
    DontDestroyOnLoad(*root);
    Ref<SaveManager> manager = root->AddComponent<SaveManager>();
    Ref<ProgressFacade> facade = root->AddComponent<ProgressFacade>();
    facade->SetSaveManager(manager);
    bool menuLoaded = false;
    SceneManager::Register(1, "Menu", [&] { menuLoaded = true; });
    Ref<OnboardingSkipGesture> g = GameObject::Create("Gesture")->AddComponent<OnboardingSkipGesture>();
    ASSERT_EQ(g->pattern.size(), 12u);

    auto hold = [&](float seconds) {
        g->Press();
        const float start = Time::time();
        // The small tolerance absorbs rounding in the summed time. Without it a 0.4 s hold could
        // run one frame more and count as a long press.
        while (Time::time() - start < seconds - 1e-4f)
            Engine::RunFrame();
        g->Release();
    };
    hold(0.4f);
    hold(0.41f);
    EXPECT_EQ(g->presses, (std::vector<bool>{false, true})) << "0.4 s is short, 0.41 s long";

    // Some wrong presses first, then eleven of the pattern.
    hold(0.1f);
    // The bound i + 1 < size leaves out the last press, so eleven are made. Holds of 0.6 s and 0.1
    // s lie well to either side of the 0.4 s limit.
    for (std::size_t i = 0; i + 1 < g->pattern.size(); ++i)
        hold(g->pattern[i] ? 0.6f : 0.1f);
    Engine::RunFrame();
    EXPECT_FALSE(menuLoaded);
    EXPECT_FALSE(facade->IsOnboardingDone());

    // The pattern in full: the earlier presses do not matter.
    for (const bool longPress : g->pattern)
        hold(longPress ? 0.6f : 0.1f);
    // Fourteen presses came before the full twelve: three single holds and the eleven. The match
    // therefore has to be made on the latest twelve, not on the whole record.
    Engine::RunFrame();
    EXPECT_TRUE(facade->IsOnboardingDone());
    EXPECT_TRUE(menuLoaded);
}

TEST_F(SmallUiBehavioursTest, EndsWithComparesTheTail) {
    const std::vector<bool> pattern = {true, false, true};
    EXPECT_FALSE(OnboardingSkipGesture::EndsWith({false, true}, pattern)) << "shorter";
    EXPECT_TRUE(OnboardingSkipGesture::EndsWith({true, false, true}, pattern));
    EXPECT_TRUE(OnboardingSkipGesture::EndsWith({false, false, true, false, true}, pattern));
    // The pattern stands at the head of this list, but its last three entries are false, true,
    // true, so a search anywhere in the list would wrongly accept it.
    EXPECT_FALSE(OnboardingSkipGesture::EndsWith({true, false, true, true}, pattern));
}

}  // namespace
}  // namespace quorvel
