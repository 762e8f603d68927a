// The focus pop-in: the highlight's place, one pulsing element at a time, the pulse on unscaled time with
// the game paused, the children it moves and leaves, the curve file, and nothing outside controller mode.
#include "fx/ui/pop_in_animator.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "model/log/game_log.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

// Exercises the focus pulse from building the highlight to giving the children back. An element's
// first frame builds the highlight, Play takes effect a frame later by moving the active children
// under it and scaling it, and Stop undoes both. A single animator pulses at a time, shared
// through the static current(). The mode is set to controller in SetUp, before any element starts,
// since the highlight is built only then.
class PopInAnimatorTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        PlatformInfo::SetForTests(PlatformInfo::kController);
        events_ = MakeEventSystem();
        canvas_ = MakeCanvas();
    }
    void TearDown() override {
        // The time scale, the platform override and the FocusPulse::Add hook are global, so a
        // paused clock or a registered pulse would otherwise leak into the next test.
        Time::SetTimeScale(1.0f);
        PlatformInfo::SetForTests(std::nullopt);
        FocusPulse::Add = nullptr;
        UiFixture::TearDown();
    }
    // A button-like element with the given children (names), an inactive one among them when asked.
    Ref<PopInAnimator> Element(const std::string& name, std::vector<std::string> children, bool withInactive) {
        Ref<GameObject> element = Box(canvas_->gameObject(), name, {100, 100, 300, 90});
        // Children sit at x = 10, 20 and so on, so a highlight placed on the wrong one would be
        // noticed.
        int i = 0;
        for (const std::string& child : children)
            Box(*element, child, {10.0f * static_cast<float>(++i), 5, 50, 40});
        if (withInactive) Box(*element, "Hidden", {0, 0, 10, 10})->SetActive(false);
        // Added after the children, so that they are all there when its start chooses the
        // highlight's place.
        Ref<PopInAnimator> pop = element->AddComponent<PopInAnimator>();
        Engine::RunFrame();  // its start builds the highlight
        return pop;
    }
    // Names come in sibling order, which is also the drawing order: a later sibling is drawn over
    // an earlier one.
    static std::vector<std::string> Children(const GameObject& o) {
        std::vector<std::string> names;
        for (Transform* t : o.transform().children())
            names.push_back(t->gameObject().name());
        return names;
    }
    Ref<EventSystem> events_;
    Ref<Canvas> canvas_;
};

TEST_F(PopInAnimatorTest, TheHighlightSitsOnALoneChildElseFillsTheElement) {
    Ref<PopInAnimator> lone = Element("Lone", {"Icon"}, false);
    RectTransform* h = RectTransform::Of(*lone->highlight());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->anchoredPosition(), RectTransform::Of(*GameObject::Find("Icon"))->anchoredPosition());
    Ref<PopInAnimator> many = Element("Many", {"Picture", "Label"}, false);
    RectTransform* f = RectTransform::Of(*many->highlight());
    // Anchors at the parent's two corners with zero offsets give exactly the element's own
    // rectangle.
    EXPECT_EQ(f->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(f->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(f->offsetMin(), Vector2(0, 0));
    EXPECT_EQ(f->offsetMax(), Vector2(0, 0));
}

TEST_F(PopInAnimatorTest, PlayMovesTheVisibleChildrenUnderTheHighlightAndStopBringsThemBack) {
    // Label is created first, yet has to end up last under the highlight so that the picture does
    // not cover it.
    Ref<PopInAnimator> pop = Element("Button", {"Label", "Picture"}, true);
    GameObject& element = pop->gameObject();
    // World position, as the local one may change with the new parent.
    const Vector3 labelAt = GameObject::Find("Label")->transform().position();
    pop->Play();
    EXPECT_FALSE(pop->playing()) << "one frame later";
    Engine::RunFrame();
    EXPECT_TRUE(pop->playing());
    EXPECT_EQ(PopInAnimator::current(), pop);
    EXPECT_EQ(Children(*pop->highlight()), (std::vector<std::string>{"Picture", "Label"})) << "the label on top";
    EXPECT_EQ(Children(element), (std::vector<std::string>{"Hidden", PopInAnimator::kHighlightName}))
        << "the inactive child and the highlight stay";
    EXPECT_EQ(GameObject::Find("Label")->transform().position(), labelAt) << "in place";
    pop->Stop();
    EXPECT_FALSE(pop->playing());
    EXPECT_FALSE(PopInAnimator::current());
    EXPECT_EQ(Children(*pop->highlight()), std::vector<std::string>{});
    EXPECT_EQ(pop->highlight()->transform().localScale(), Vector3(1, 1, 1));
    // Label, Picture, Hidden and the now empty highlight; only the count is checked, not the
    // order.
    EXPECT_EQ(Children(element).size(), 4u);
}

TEST_F(PopInAnimatorTest, ThePulseRunsOnUnscaledTimeWithTheGamePaused) {
    Ref<PopInAnimator> pop = Element("Button", {"Picture", "Label"}, false);
    pop->Play();
    // The pulse has to be running before the clock stops, as Play waits a frame.
    Engine::RunFrame();
    Time::SetTimeScale(0.0f);
    float largest = 1.0f;
    for (int i = 0; i < 30; ++i) {
        Engine::RunFrame();
        // The pulse swells and shrinks, so the peak is kept; the last frame alone could fall
        // anywhere in the loop.
        largest = std::max(largest, pop->highlight()->transform().localScale().x);
    }
    EXPECT_GT(largest, 1.03f) << "it swells while the game time stands";
    EXPECT_EQ(pop->highlight()->transform().localScale().z, 1.0f);
    // The curve's first second loops.
    Engine::RunSeconds(1.0);
    // The two samples are one whole loop apart and should match; the tolerance allows for frames
    // that do not land on exactly the same point.
    const float a = pop->highlight()->transform().localScale().x;
    Engine::RunSeconds(1.0);
    EXPECT_NEAR(pop->highlight()->transform().localScale().x, a, 0.02f);
}

TEST_F(PopInAnimatorTest, OfTwoPlayedInOneFrameTheLastStaysAndTheOtherGetsItsChildrenBack) {
    Ref<PopInAnimator> first = Element("First", {"A1", "A2"}, false);
    Ref<PopInAnimator> second = Element("Second", {"B1", "B2"}, false);
    first->Play();
    second->Play();
    // Both waits run out together, so this settles which one holds current().
    Engine::RunFrames(2);
    EXPECT_EQ(PopInAnimator::current(), second);
    EXPECT_FALSE(first->playing());
    EXPECT_EQ(Children(*first->highlight()), std::vector<std::string>{});
    EXPECT_EQ(Children(*second->highlight()).size(), 2u);
    // Stopping one that does not pulse leaves the pulsing one alone.
    first->Stop();
    Engine::RunFrame();
    EXPECT_TRUE(second->playing());
    EXPECT_EQ(PopInAnimator::current(), second);
}

TEST_F(PopInAnimatorTest, OutsideControllerModeNothingIsBuiltMovedOrSelected) {
    // Overrides the mode from SetUp, and has to come before Element, whose frame would otherwise
    // build the highlight.
    PlatformInfo::SetForTests(PlatformInfo::kPhone);
    Ref<PopInAnimator> pop = Element("Button", {"Picture", "Label"}, false);
    pop->Play();
    Engine::RunFrames(2);
    EXPECT_FALSE(pop->highlight());
    EXPECT_FALSE(pop->playing());
    EXPECT_EQ(Children(pop->gameObject()), (std::vector<std::string>{"Picture", "Label"}));
    // Stop is also called with no highlight built, and has to cope with that.
    pop->Stop();

    Ref<FocusSelectDelay> delay = GameObject::Create("Delay")->AddComponent<FocusSelectDelay>();
    delay->target = GameObject::Find("Picture");
    // Two frames more than the delay needs in controller mode, so an empty selection is not just
    // an early look.
    Engine::RunFrames(3);
    EXPECT_FALSE(events_->currentSelectedGameObject());
}

TEST_F(PopInAnimatorTest, FocusSelectDelaySelectsItsTargetOneFrameAfterItStarts) {
    Ref<GameObject> target = Box(canvas_->gameObject(), "Play", {0, 0, 10, 10});
    Ref<FocusSelectDelay> delay = GameObject::Create("Delay")->AddComponent<FocusSelectDelay>();
    delay->target = target;
    Engine::RunFrame();  // starts
    EXPECT_FALSE(events_->currentSelectedGameObject());
    Engine::RunFrame();
    EXPECT_EQ(events_->currentSelectedGameObject(), target);
}

TEST_F(PopInAnimatorTest, OnceRegisteredItIsThePulseOfAFocusedPressEffectButton) {
    // No PopInAnimator is added by hand below; the press effect has to get it through the hook
    // this registers.
    RegisterPopInPrefabTypes();
    Ref<GameObject> object = Box(canvas_->gameObject(), "Play", {100, 100, 300, 90});
    object->AddComponent<Image>();
    object->AddComponent<Button>();
    Box(*object, "Label", {0, 0, 300, 90});
    Ref<ButtonPressEffect> effect = object->AddComponent<ButtonPressEffect>();
    Engine::RunFrame();
    events_->SetSelectedGameObject(object);
    // Leaves time for the focus to be noticed, the new animator to start and Play's one-frame wait
    // to pass.
    Engine::RunFrames(3);
    Ref<PopInAnimator> pop = object->GetComponent<PopInAnimator>();
    ASSERT_TRUE(pop);
    EXPECT_EQ(effect->popIn().get(), pop.get());
    EXPECT_TRUE(pop->playing());
    EXPECT_EQ(Children(*pop->highlight()), std::vector<std::string>{"Label"});
}

TEST_F(PopInAnimatorTest, ABrokenCurveFileIsRefusedNamingThePlace) {
    // The first text has a second key with a time but no value, so the place is index 1; the
    // second has a number where the list belongs; the third breaks off, so the parser can only
    // name a line.
    const struct {
        const char* text;
        const char* place;
    } cases[] = {{"{\"keys\": [[0, 0], [1]]}", "/keys/1"},
                 {"{\"keys\": 3}", "/keys"},
                 {"{\"keys\": [[0, 0], [1, 0]", "line"}};
    for (const auto& c : cases) {
        // A fresh capture for each case, so an earlier case's error cannot satisfy this one.
        LogCapture log;
        EXPECT_FALSE(PopInAnimator::ReadCurve(c.text, "curves/pop_in.json")) << c.text;
        EXPECT_TRUE(log.Contains(LogType::Error, "curves/pop_in.json")) << c.text;
        EXPECT_TRUE(log.Contains(LogType::Error, c.place)) << c.text;
    }
    // A key may hold two numbers or four, and one file may mix them.
    std::optional<AnimationCurve> ok = PopInAnimator::ReadCurve("{\"keys\": [[0, 0], [1, 2, 0, 0]]}", "x.json");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->length(), 2);
}

}  // namespace
}  // namespace quorvel
