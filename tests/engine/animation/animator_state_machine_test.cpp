// The animator's state machine read from data: bool, int and trigger conditions, exit times, cross-fades
// that blend the properties the states animate, the finished state's time running past 1, playing and
// cross-fading by hand, and the fresh start of an object that comes back.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/time.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// A screen: hidden by default; "Shown" fades it in over 0.1 s into a 0.25 s opening (alpha and the
// panel's scale), and clearing it goes straight back to the 0.25 s closing. "Pop" plays a one-second
// flourish whose exit time (0.75) returns to Shown; "Level" above 2 jumps to Big.
constexpr const char* kScreen = R"({
  "parameters": [
    {"name": "Shown", "type": "bool"},
    {"name": "Pop", "type": "trigger"},
    {"name": "Level", "type": "int", "default": 1}
  ],
  "states": [
    {"name": "Hidden", "curves": [
      {"property": "alpha", "keys": [[0, 1], [0.25, 0]]},
      {"path": "Panel", "property": "localScale.x", "keys": [[0, 1], [0.25, 0.8]]}],
     "transitions": [{"to": "Shown", "conditions": [{"parameter": "Shown"}], "duration": 0.1}]},
    {"name": "Shown", "curves": [
      {"property": "alpha", "keys": [[0, 0], [0.25, 1]]},
      {"path": "Panel", "property": "localScale.x", "keys": [[0, 0.8], [0.25, 1]]}],
     "transitions": [
      {"to": "Hidden", "conditions": [{"parameter": "Shown", "mode": "ifNot"}]},
      {"to": "Flourish", "conditions": [{"parameter": "Pop"}]},
      {"to": "Big", "conditions": [{"parameter": "Level", "mode": "greater", "threshold": 2}]}]},
    {"name": "Flourish", "length": 1, "transitions": [{"to": "Shown", "exitTime": 0.75, "offset": 1}]},
    {"name": "Big", "length": 2, "loop": true}
  ]
})";

class AnimatorStateMachineTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        screen_ = GameObject::Create("Screen");
        group_ = screen_->AddComponent<CanvasGroup>();
        panel_ = GameObject::Create("Panel");
        panel_->transform().SetParent(&screen_->transform());
        Strong<RuntimeAnimatorController> controller = AnimatorControllers::Parse(kScreen, "screen.json");
        ASSERT_TRUE(controller);
        animator_ = screen_->AddComponent<Animator>(controller);
    }

    float Scale() const { return panel_->transform().localScale().x; }

    Ref<GameObject> screen_;
    Ref<CanvasGroup> group_;
    Ref<GameObject> panel_;
    Ref<Animator> animator_;
};

TEST_F(AnimatorStateMachineTest, ABoolCrossFadesIntoTheOpeningWhoseTimeRunsPastOne) {
    EXPECT_TRUE(animator_->IsInState("Hidden"));
    EXPECT_EQ(animator_->GetInteger("Level"), 1);  // the declared default
    animator_->SetBool(Animator::StringToHash("Shown"), true);
    Engine::RunFrame();
    // In the fade the current state is still the source; the destination is the next one.
    EXPECT_TRUE(animator_->IsInTransition());
    EXPECT_TRUE(animator_->IsInState("Hidden"));
    EXPECT_EQ(animator_->GetNextAnimatorStateInfo().name, "Shown");
    Engine::RunFrames(2);  // 3 of the fade's 6 frames: halfway
    // Both states animate the alpha: halfway between Hidden's (falling from 1) and Shown's (rising from 0).
    const float hidden = 1.0f - 0.05f / 0.25f, shown = 0.05f / 0.25f;
    EXPECT_NEAR(group_->alpha(), hidden + (shown - hidden) * 0.5f, 0.02f);

    Engine::RunFrames(3);
    EXPECT_FALSE(animator_->IsInTransition());
    const AnimatorStateInfo info = animator_->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Shown"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Shown"));
    EXPECT_FLOAT_EQ(info.length, 0.25f);  // taken from its curves
    EXPECT_NEAR(info.normalizedTime, 0.1f / 0.25f, 1e-3f);
    Engine::RunSeconds(0.5);
    EXPECT_FLOAT_EQ(group_->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_GT(animator_->normalizedTime(), 2.0f);  // played, and still counting

    // Clearing the bool closes at once (no fade) over the closing's 0.25 s.
    animator_->SetBool("Shown", false);
    Engine::RunFrame();
    EXPECT_TRUE(animator_->IsInState("Hidden"));
    EXPECT_FALSE(animator_->IsInTransition());
    Engine::RunSeconds(0.3);
    EXPECT_FLOAT_EQ(group_->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(Scale(), 0.8f);
}

TEST_F(AnimatorStateMachineTest, TriggersIntsAndExitTimesLeadOnAndTriggersAreUsedUp) {
    animator_->SetBool("Shown", true);
    animator_->Play("Shown", 0, 1.0f);
    animator_->SetTrigger("Pop");
    Engine::RunFrame();
    EXPECT_TRUE(animator_->IsInState("Flourish"));
    EXPECT_FALSE(animator_->GetTrigger("Pop"));
    Engine::RunSeconds(0.7);
    EXPECT_TRUE(animator_->IsInState("Flourish"));
    Engine::RunSeconds(0.1);  // past its exit time: back to Shown, entered at its end (the offset)
    EXPECT_TRUE(animator_->IsInState("Shown"));
    EXPECT_GE(animator_->normalizedTime(), 1.0f);

    animator_->SetInteger("Level", 2);
    Engine::RunFrame();
    EXPECT_TRUE(animator_->IsInState("Shown"));
    animator_->SetInteger("Level", 3);
    Engine::RunFrame();
    EXPECT_TRUE(animator_->IsInState("Big"));
    Engine::RunSeconds(3.0);
    EXPECT_TRUE(animator_->GetCurrentAnimatorStateInfo().loop);
}

TEST_F(AnimatorStateMachineTest, PlayAndCrossFadeByHandAndUnscaledTime) {
    animator_->Play(Animator::StringToHash("Shown"), 0, 0.5f);
    EXPECT_NEAR(animator_->normalizedTime(), 0.5f, 1e-6f);
    animator_->CrossFadeInFixedTime("Hidden", 0.2f);
    EXPECT_TRUE(animator_->IsInTransition());
    animator_->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Time::SetTimeScale(0.0f);  // a paused game still plays its menus
    Engine::RunSeconds(0.25);
    EXPECT_TRUE(animator_->IsInState("Hidden"));
    Time::SetTimeScale(1.0f);

    // A cross-fade over a share of the current state's length.
    animator_->CrossFade("Big", 0.4f);  // 40 % of Hidden's 0.25 s
    Engine::RunFrames(5);
    EXPECT_TRUE(animator_->IsInTransition());
    Engine::RunFrames(2);
    EXPECT_TRUE(animator_->IsInState("Big"));
}

TEST_F(AnimatorStateMachineTest, AnObjectThatComesBackStartsOverInItsDefaultState) {
    animator_->SetBool("Shown", true);
    animator_->SetInteger("Level", 7);
    Engine::RunSeconds(0.5);
    EXPECT_FALSE(animator_->IsInState("Hidden"));
    screen_->SetActive(false);
    screen_->SetActive(true);
    EXPECT_TRUE(animator_->IsInState("Hidden"));
    EXPECT_FALSE(animator_->GetBool("Shown"));
    EXPECT_EQ(animator_->GetInteger("Level"), 1);
    // A disabled animator (not its object) keeps where it was.
    animator_->Play("Big");
    animator_->SetEnabled(false);
    animator_->SetEnabled(true);
    EXPECT_TRUE(animator_->IsInState("Big"));
}

TEST(AnimatorControllerFile, AFaultyControllerIsRefusedWithTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"states\": [{\"name\": \"A\",}]}", "bad.json: not valid JSON at line 1, column 26"},
        {R"({"states": [{"name": "A", "curves": [{"property": "scale", "keys": [[0, 1]]}]}]})",
         "bad.json: /states/0/curves/0/property: 'scale' is not a property a state animates"},
        {R"({"states": [{"name": "A", "curves": [{"property": "alpha", "keys": [[0, 1], [0, 2]]}]}]})",
         "bad.json: /states/0/curves/0/keys/1: keys must go forward in time"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})",
         "bad.json: /states/0/transitions/0/to: 'B' is not a state of this layer"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Go"}]}]}]})",
         "bad.json: /states/0/transitions/0/conditions/0/parameter: 'Go' is not a declared parameter"},
        {R"({"parameters": [{"name": "Go", "type": "trigger"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Go", "mode": "greater"}]}]}]})",
         "bad.json: /states/0/transitions/0/conditions/0/mode: 'greater' does not test a parameter of this "
         "type"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
         "bad.json: /states/0/transitions/0: a transition needs conditions or an exit time"},
        {R"({"states": [{"name": "A", "length": -1}]})", "bad.json: /states/0/length: must be more than 0"},
        {R"({"states": []})", "bad.json: /states: a layer needs a list of states"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_FALSE(AnimatorControllers::Parse(c.text, "bad.json"));
        EXPECT_TRUE(log.Contains(LogType::Error, c.message))
            << (log.entries().empty() ? "" : log.entries()[0].text);
    }
}

}  // namespace
}  // namespace quorvel
