// UiElementAnimator: entrance and exit motions from the eight directions, scale-in and out, whole turns
// with their loops, FinishExit, the random picks, the group exit and the step fade.
#include "fx/ui/ui_element_animator.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "tests/fx/tween/tween_fixture.h"

namespace quorvel {
namespace {

// Sets flags on an animator, lets its start run, and then watches either the tween components it
// adds or the transform and colour it ends up with. The motion tests use the first fixture, which
// fixes the screen size because the travel distance is one screen, and look tweens up by kind. The
// fade tests use a second fixture in which a frame is one fixed step, so alpha can be predicted by
// counting frames. In both, entrance settings must be in place before the first frame, and exits
// are triggered by hand with PlayExit.
constexpr int kW = 800;
constexpr int kH = 600;

class UiElementAnimatorTest : public testing::TweenTest {
  protected:
    void SetUp() override {
        TweenTest::SetUp();
        InputDriver::SetScreenSize(kW, kH);
        Engine::RunFrame();
    }
    // An element at (10, 20) whose animator the test sets up before its start runs.
    Ref<UiElementAnimator> Element(const char* name = "Element") {
        Ref<GameObject> go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        // Three different values, so a swapped axis shows, and a nonzero z, so a motion that drops
        // the depth shows too.
        go->transform().SetLocalPosition({10, 20, 3});
        return go->AddComponent<UiElementAnimator>();
    }
    static void RunSeconds(double seconds) {
        // Adding kFrame over and over in a double can end a hair below the target; the small
        // margin keeps that rounding from running an extra frame.
        for (double t = 0; t < seconds - 1e-9; t += kFrame)
            Engine::RunFrame();
    }
    static std::vector<Ref<TweenEngine>> Tweens(const GameObject& go) { return go.GetComponents<TweenEngine>(); }
    // Finds the one live tween of a kind. Retired tweens can still sit on the object after they
    // finish and are skipped, so the exit tween is not confused with the entrance before it. With
    // none live the result is an empty Ref, which callers use to check that nothing is running.
    static Ref<TweenEngine> OnlyTween(const GameObject& go, std::string_view kind) {
        Ref<TweenEngine> found;
        for (const Ref<TweenEngine>& t : Tweens(go))
            if (t->kind() == kind && t->state() != TweenEngine::State::Retired) {
                EXPECT_FALSE(found) << "more than one " << kind;
                found = t;
            }
        return found;
    }
};

void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.z, want.z, 0.01f) << what;
}

TEST_F(UiElementAnimatorTest, EachDirectionEntersFromOneScreenAwayAndExitsBackToIt) {
    struct Case {
        // A pointer to the flag member lets one loop body serve all eight directions. Each start
        // is home shifted by a full screen width, height or both: from below, y is 20 - 600 =
        // -580.
        bool UiElementAnimator::*flag;
        Vector3 start;
    };
    const Vector3 home(10, 20, 3);
    const std::vector<Case> cases = {
        {&UiElementAnimator::moveFromBelow, {10, 20 - kH, 3}},
        {&UiElementAnimator::moveFromLeft, {10 - kW, 20, 3}},
        {&UiElementAnimator::moveFromRight, {10 + kW, 20, 3}},
        {&UiElementAnimator::moveFromAbove, {10, 20 + kH, 3}},
        {&UiElementAnimator::moveFromUpperRight, {10 + kW, 20 + kH, 3}},
        {&UiElementAnimator::moveFromUpperLeft, {10 - kW, 20 + kH, 3}},
        {&UiElementAnimator::moveFromLowerRight, {10 + kW, 20 - kH, 3}},
        {&UiElementAnimator::moveFromLowerLeft, {10 - kW, 20 - kH, 3}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string what = "direction " + std::to_string(i);
        Ref<UiElementAnimator> a = Element();
        (*a).*cases[i].flag = true;
        Engine::RunFrame();  // Start: placed at once
        Ref<TweenEngine> in = OnlyTween(a->gameObject(), "travel");
        ASSERT_TRUE(in) << what;
        EXPECT_EQ(in->duration(), 2.0f) << what;
        // The default eases are pinned by number, 22 for the entrance here and 28 for the exit
        // below, so reordering TweenEase would fail this test.
        EXPECT_EQ(in->easeKind(), static_cast<TweenEase>(22)) << what;
        EXPECT_TRUE(in->useLocal()) << what;
        // The move lasts 2 s; the extra half second lets it finish and retire, so that only the
        // exit tween is live when it is looked up.
        RunSeconds(2.5);
        ExpectNear(a->transform().localPosition(), home, what + " after the entrance");

        a->PlayExit();
        Engine::RunFrame();
        Ref<TweenEngine> out = OnlyTween(a->gameObject(), "travel");
        ASSERT_TRUE(out) << what;
        EXPECT_EQ(out->easeKind(), static_cast<TweenEase>(28)) << what;
        RunSeconds(2.5);
        ExpectNear(a->transform().localPosition(), cases[i].start, what + " after the exit");
        EXPECT_TRUE(a) << "without destroyOnExit the element stays";
        DestroyImmediate(a->gameObjectRef());
    }
}

TEST_F(UiElementAnimatorTest, WithoutEaseTheMoveTableHasNoEasingAndNoFlagsStartNothing) {
    Ref<UiElementAnimator> plain = Element("Plain");
    plain->moveFromLeft = true;
    plain->moveUseEase = false;
    Ref<UiElementAnimator> idle = Element("Idle");
    Engine::RunFrame();
    Ref<TweenEngine> t = OnlyTween(plain->gameObject(), "travel");
    ASSERT_TRUE(t);
    // The key must be missing altogether, not present with some neutral value.
    EXPECT_FALSE(t->args().Contains("easing"));
    EXPECT_TRUE(Tweens(idle->gameObject()).empty());
}

TEST_F(UiElementAnimatorTest, ScaleVariantsGrowFromTheirStartAndLeaveBackToIt) {
    for (bool up : {true, false}) {
        Ref<UiElementAnimator> a = Element();
        (up ? a->scaleUp : a->scaleDown) = true;
        // Scaling up starts from nothing, scaling down from five times the size, and the exit
        // returns to the same figure.
        const float from = up ? 0.0f : 5.0f;
        Engine::RunFrame();
        // The wide tolerance is needed because the frame that starts the tween may already have
        // moved the scale a little.
        EXPECT_NEAR(a->transform().localScale().x, from, 0.6f) << "starts near its start size";
        RunSeconds(2.5);
        ExpectNear(a->transform().localScale(), {1, 1, 1}, up ? "scaled up" : "scaled down");
        a->PlayExit();
        RunSeconds(2.5);
        ExpectNear(a->transform().localScale(), {from, from, from}, "exit");
        DestroyImmediate(a->gameObjectRef());
    }
}

TEST_F(UiElementAnimatorTest, WholeTurnsAboutTheFirstSetAxisAndTheExitTurnsBack) {
    Ref<UiElementAnimator> a = Element();
    a->rotate = true;
    a->rotateY = true;
    // Both y and z are set, and only y may turn: the amount is (0, 2, 0), with the two whole turns
    // on a single axis.
    a->rotateZ = true;  // y comes first
    a->rotateTurns = 2;
    Engine::RunFrame();
    Ref<TweenEngine> in = OnlyTween(a->gameObject(), "turn");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->variant(), "multiple");
    ExpectNear(a->turnAmount, {0, 2, 0}, "entrance turns");
    RunSeconds(2.5);
    // The negated amount and the pending FinishExit are both checked with no frame in between, so
    // PlayExit has to set them up itself. FinishExit is scheduled even for an exit that only
    // turns.
    a->PlayExit();
    ExpectNear(a->turnAmount, {0, -2, 0}, "exit turns");
    EXPECT_TRUE(a->IsInvoking(UiElementAnimator::kFinishExit));
}

TEST_F(UiElementAnimatorTest, WithNoAxisTheTurnIsAboutAllThreeAndAnErrorIsLogged) {
    Ref<UiElementAnimator> a = Element();
    a->rotate = true;
    Engine::RunFrame();
    ExpectNear(a->turnAmount, {1, 1, 1}, "entrance");
    a->PlayExit();
    // With no axis chosen the amount falls back to one turn on all three, and the exit uses the
    // same fallback, so its sign does not flip. Entrance and exit each log the error once, which
    // makes two.
    ExpectNear(a->turnAmount, {1, 1, 1}, "not negated");
    EXPECT_EQ(log_->Count(LogType::Error), 2u);
}

TEST_F(UiElementAnimatorTest, CountedLoopsStopAtTheLimitAndEndlessLoopsGoOn) {
    Ref<UiElementAnimator> counted = Element("Counted");
    counted->rotate = counted->rotateZ = true;
    // Three turns of half a second take 1.5 s, so the 6 s run below leaves ample time for a wrong
    // fourth turn to show.
    counted->rotateLoops = 3;
    counted->rotateSpeed = 4.0f;  // half a second a turn
    Ref<UiElementAnimator> endless = Element("Endless");
    endless->rotate = endless->rotateX = true;
    endless->rotateForever = true;
    endless->rotateSpeed = 4.0f;
    Engine::RunFrame();
    RunSeconds(6.0);
    EXPECT_EQ(counted->loopsDone, 3);
    EXPECT_FALSE(OnlyTween(counted->gameObject(), "turn")) << "the third completion starts nothing";
    std::vector<std::string> logged;
    // Completions that start another turn log their count, so a limit of 3 logs 1 and 2, and the
    // third just ends the loop. "3" is let through the filter so that an unwanted third line would
    // be caught. The endless element runs at the same time and must add no counts of its own.
    for (const LogCapture::Entry& e : log_->entries())
        if (e.type == LogType::Info && (e.text == "1" || e.text == "2" || e.text == "3")) logged.push_back(e.text);
    EXPECT_EQ(logged, (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(OnlyTween(endless->gameObject(), "turn")) << "still turning";
    endless->PlayExit();
    // The exit turn takes half a second, so after 3 s the tween found is a later one from the
    // loop, still turning backwards.
    RunSeconds(3.0);
    EXPECT_TRUE(OnlyTween(endless->gameObject(), "turn")) << "the exit hands over to the endless loop";
    ExpectNear(endless->turnAmount, {-1, 0, 0}, "with the negated amount");
}

TEST_F(UiElementAnimatorTest, FinishExitDestroysOnlyWithDestroyOnExitAfterTheGroupsTime) {
    Ref<UiElementAnimator> a = Element();
    a->moveFromAbove = true;
    a->destroyOnExit = true;
    a->moveExitDelay = 1.0f;
    Engine::RunFrame();
    RunSeconds(2.5);
    a->PlayExit();
    // The delay and the move end at 3 s. The element is checked at 2.75 s and at 3.25 s, a quarter
    // second either side.
    RunSeconds(2.75);
    EXPECT_TRUE(a) << "1 s delay + 2 s move not over yet";
    RunSeconds(0.5);
    EXPECT_FALSE(a);
}

TEST_F(UiElementAnimatorTest, RandomizeSetsOneDirectionOneScaleAndAnAxisAndSwitchesFadeOff) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        // A fixed seed makes each round repeatable, and twelve of them cover a spread of picks.
        Random::InitState(seed);
        UiElementAnimator a;
        // Two directions and the fade are switched on beforehand, so the checks below also prove
        // that Randomize clears old choices. The animator stands alone on the stack with no
        // object, so Randomize may touch nothing but its own fields.
        a.fade = a.moveFromBelow = a.moveFromLeft = true;
        a.Randomize();
        // Each flag counts as 0 or 1, so the sum is the number of directions set.
        const int directions = a.moveFromBelow + a.moveFromLeft + a.moveFromRight + a.moveFromAbove +
                               a.moveFromUpperRight + a.moveFromUpperLeft + a.moveFromLowerRight +
                               a.moveFromLowerLeft;
        EXPECT_EQ(directions, 1) << seed;
        EXPECT_EQ(a.scaleUp + a.scaleDown, 1) << seed;
        EXPECT_TRUE(a.rotate && (a.rotateX || a.rotateY || a.rotateZ)) << seed;
        EXPECT_FALSE(a.fade) << seed;
    }
    UiElementAnimator one;
    one.RandomizeOne(9);
    // The second call has to leave a turn and no scale flag, whatever the call before it set.
    one.RandomizeOne(4);
    EXPECT_TRUE(one.rotate);
    EXPECT_FALSE(one.scaleUp || one.scaleDown);
}

TEST_F(UiElementAnimatorTest, GroupExitSendsOutItsEntriesUntilABadOne) {
    Ref<UiElementAnimator> host = Element("Host");
    host->PlayGroupExit();
    EXPECT_TRUE(log_->Contains(LogType::Error, "no exit group"));
    Ref<UiElementAnimator> first = Element("First");
    first->moveFromLeft = true;
    Ref<UiElementAnimator> after = Element("After");
    after->moveFromLeft = true;
    // The middle object has no animator and stops the loop. First has been sent out by then and
    // ends at 10 - 800 = -790; After comes later in the list and stays at home.
    host->exitGroup = std::vector<Ref<GameObject>>{first->gameObjectRef(), GameObject::Create("Bare"),
                                                   after->gameObjectRef()};
    // Lets both entrances finish, so that neither position checked below is caught in mid-move.
    RunSeconds(2.5);
    host->PlayGroupExit();
    RunSeconds(2.5);
    EXPECT_NEAR(first->transform().localPosition().x, 10 - kW, 0.01f);
    EXPECT_NEAR(after->transform().localPosition().x, 10, 0.01f) << "after the bad entry nothing exits";
    EXPECT_TRUE(log_->Contains(LogType::Error, "the group exit stops there"));
}

// The fade on frames of one fixed step each.
class UiElementFadeTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Starts the engine again with frames of 0.02 s, making each frame one fade step and 50
        // steps one second. The step counts in these tests depend on this value.
        Reboot(0.02);
    }
    static Ref<UiElementAnimator> FadingImage(float fadeDelay = 0.0f) {
        Ref<GameObject> go = GameObject::Create("Image");
        go->AddComponent<RectTransform>();
        // Opaque at first, so that the first write of the fade shows as a drop to 0, and with
        // three different colour channels to prove that only alpha changes.
        go->AddComponent<Image>()->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
        Ref<UiElementAnimator> a = go->AddComponent<UiElementAnimator>();
        a->fade = true;
        a->fadeDelay = fadeDelay;
        return a;
    }
    static float AlphaOf(const UiElementAnimator& a) { return a.GetComponent<Image>()->color().a; }
    static void Steps(int n) {
        for (int i = 0; i < n; ++i)
            Engine::RunFrame();
    }
};

TEST_F(UiElementFadeTest, APlainImageRisesByOneHundredthPerStepAndKeepsItsColour) {
    Ref<UiElementAnimator> a = FadingImage();
    Steps(1);
    EXPECT_TRUE(a->isPlainImage);
    EXPECT_FLOAT_EQ(a->alphaStep, 0.01f);
    EXPECT_NEAR(AlphaOf(*a), 0.0f, 1e-6f) << "the first step writes fadeMin";
    // The first step writes 0 and each later one adds 0.01, so after 51 steps alpha is 50 x 0.01 =
    // 0.5. Sixty more would carry it to 1.1 if it did not stop at the top.
    Steps(50);
    EXPECT_NEAR(AlphaOf(*a), 0.5f, 0.011f);
    Steps(60);
    EXPECT_NEAR(AlphaOf(*a), 1.0f, 0.011f) << "holds one step past the top at most";
    EXPECT_FLOAT_EQ(a->GetComponent<Image>()->color().r, 0.2f);

    // 0.5 s is 25 steps. After 20 the fade has not begun; by 140 it has had about 115, more than
    // the 100 needed to reach 0.
    a->fadeExitDelay = 0.5f;
    a->PlayExit();
    Steps(20);
    EXPECT_NEAR(AlphaOf(*a), 1.0f, 0.011f) << "the exit waits its delay";
    Steps(120);
    EXPECT_NEAR(AlphaOf(*a), 0.0f, 0.011f);
}

TEST_F(UiElementFadeTest, TheDelayLeavesTheGraphicAloneAndSpeedAndDoubleKindsQuickenIt) {
    Ref<UiElementAnimator> late = FadingImage(1.0f);
    // A delay of 1 s is 50 steps, so the graphic keeps its own alpha through step 49.
    Steps(49);
    EXPECT_FLOAT_EQ(AlphaOf(*late), 1.0f) << "49 steps: still its own colour";
    Steps(1);
    EXPECT_NEAR(AlphaOf(*late), 0.0f, 1e-6f) << "the 50th step writes fadeMin";

    Ref<UiElementAnimator> fast = FadingImage();
    // Set before the first step. Speed 2 doubles the rise to 0.02, and of the eleven steps the
    // first writes 0, leaving 10 x 0.02 = 0.2.
    fast->fadeSpeed = 2.0f;
    Ref<UiElementAnimator> twice = FadingImage();
    twice->gameObject().AddComponent<Slider>();  // an image and a slider: two kinds, two steps a pass
    Steps(11);
    EXPECT_NEAR(AlphaOf(*fast), 0.2f, 1e-4f);
    EXPECT_TRUE(twice->isSlider && twice->isPlainImage);
    // Reads the animator's own alpha instead of the image's, because the value moves twice within
    // one pass and the image need not hold the last one.
    EXPECT_GT(twice->alpha, 0.19f);

    Ref<UiElementAnimator> skipped = FadingImage();
    skipped->skipImageFade = true;
    Steps(5);
    EXPECT_FLOAT_EQ(AlphaOf(*skipped), 1.0f);
}

TEST_F(UiElementFadeTest, AButtonFadesItsImageAndItsLabelAndToleratesAMissingLabel) {
    Ref<GameObject> button = GameObject::Create("Button");
    button->AddComponent<RectTransform>();
    button->AddComponent<Image>();
    button->AddComponent<Button>();
    Ref<GameObject> label = GameObject::Create("Label");
    label->AddComponent<RectTransform>();
    // The label is found as a child of the button, so it has to be attached before the animator's
    // first step.
    label->transform().SetParent(&button->transform(), false);
    label->AddComponent<TextLabel>();
    Ref<UiElementAnimator> a = button->AddComponent<UiElementAnimator>();
    a->fade = true;
    Ref<GameObject> bare = GameObject::Create("Bare button");
    bare->AddComponent<Image>();
    bare->AddComponent<Button>();
    Ref<UiElementAnimator> b = bare->AddComponent<UiElementAnimator>();
    b->fade = true;
    Steps(26);
    EXPECT_TRUE(a->isButtonWithLabel);
    // If the image also counted as a plain one, alpha would advance twice a pass and reach about
    // 0.5 in 26 steps. As a single kind it reaches 25 x 0.01 = 0.25, and the image and label stay
    // level.
    EXPECT_FALSE(a->isPlainImage);
    EXPECT_NEAR(button->GetComponent<Image>()->color().a, 0.25f, 1e-4f);
    EXPECT_NEAR(label->GetComponent<TextLabel>()->color().a, 0.25f, 1e-4f);
    // With no label child the image still fades at the same rate.
    EXPECT_NEAR(bare->GetComponent<Image>()->color().a, 0.25f, 1e-4f);
}

}  // namespace
}  // namespace quorvel
