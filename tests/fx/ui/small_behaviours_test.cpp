// The small scene behaviours: the scale pulse's frame-by-frame bounce, the reveal beside the ball when
// the level fails, the self-destroy 0.2 s after the play ends, the destroy once childless, and the
// copier, rotator, flag reset and value holder.
#include "fx/ui/small_behaviours.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Builds tiny scenes in code, fills in the behaviours' public fields, then steps the engine or
// raises an event and reads the outcome off transforms, active flags and object references. The
// level-fail and play-end tests reach their behaviours through the events of this bare director,
// which adds nothing to its base. A Ref turns false once its object is destroyed, and the two
// destroy tests rely on that. Fields are filled in before the first frame that needs them, so a
// behaviour's start sees them.
class TestDirector : public GameDirectorBase {};

using SmallBehavioursTest = testing::EngineTest;

TEST_F(SmallBehavioursTest, TheScalePulseShrinksFirstAndTurnsAtEachBoundOneStepPast) {
    Ref<ScalePulse> pulse = GameObject::Create("Pulse")->AddComponent<ScalePulse>();
    pulse->min = 0.5f;
    pulse->max = 1.5f;
    pulse->step = {0.25f, 0.25f, 0.25f};
    std::vector<float> seen;
    for (int i = 0; i < 14; ++i) {
        Engine::RunFrame();
        seen.push_back(pulse->transform().localScale().x);
    }
    // The first frame shows max itself. The scale then falls to 0.5, which is not yet past min, so
    // it takes one more step to 0.25 before turning; 1.5 likewise runs on to 1.75. Multiples of
    // 0.25 are exact in binary, so comparing floats with EXPECT_EQ works here; a step such as 0.1
    // would need a tolerance.
    const std::vector<float> expected{1.5f, 1.25f, 1.0f, 0.75f, 0.5f, 0.25f, 0.5f,
                                      0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 1.5f, 1.25f};
    EXPECT_EQ(seen, expected);
}

TEST_F(SmallBehavioursTest, TheRevealPlaysBesideTheBallWhenTheLevelFails) {
    Ref<TestDirector> director = GameObject::Create("Director")->AddComponent<TestDirector>();
    Ref<Camera> camera = GameObject::Create("Camera")->AddComponent<Camera>();
    Ref<GameObject> ball = GameObject::Create("Ball");
    ball->transform().SetPosition({3, 4, 0});
    Ref<GameObject> sign = GameObject::Create("Try again");
    Ref<Animator> animator = sign->AddComponent<Animator>();
    sign->SetActive(false);
    Ref<RevealAnimation> reveal = GameObject::Create("Reveal")->AddComponent<RevealAnimation>();
    reveal->target = animator;
    reveal->ball = Ref<Transform>::FromThis(&ball->transform());
    // With one camera in both roles, any mapping through the screen cancels out. What is left is
    // the fixed offset from the ball at (3, 4): 100 across and 50 up, giving (103, 54).
    reveal->playCamera = camera;
    reveal->uiCamera = camera;
    Engine::RunFrame();  // the start finds the scene's director

    director->LevelFailed.Raise();
    EXPECT_TRUE(sign->activeSelf());
    const Vector3 at = sign->transform().position();
    EXPECT_NEAR(at.x, 103.0f, 1e-3f);
    EXPECT_NEAR(at.y, 54.0f, 1e-3f);
    EXPECT_EQ(animator->CountCalls(AnimatorCall::Kind::Play, "Reveal"), 1);
    reveal->Hide();
    EXPECT_FALSE(sign->activeSelf());

    // Without a target the failure is logged and nothing else happens.
    reveal->target = {};
    reveal->Show();
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no target"));
}

TEST_F(SmallBehavioursTest, SelfDestroyComesTwoTenthsAfterThePlayEndsWonOrLost) {
    Ref<TestDirector> director = GameObject::Create("Director")->AddComponent<TestDirector>();
    for (bool won : {true, false}) {
        Ref<GameObject> o = GameObject::Create("Trail");
        o->AddComponent<DelayedSelfDestroy>()->director = director;
        Engine::RunFrame();
        director->PlayFinished.Raise(won);
        // 0.15 s and then 0.1 s more bracket the 0.2 s delay: still there at 0.15, gone by 0.25.
        Engine::RunSeconds(0.15);
        EXPECT_TRUE(o) << won;
        Engine::RunSeconds(0.1);
        EXPECT_FALSE(o) << won;
    }
}

TEST_F(SmallBehavioursTest, AChildlessHolderGoesInTheFirstFrameWithoutChildren) {
    Ref<GameObject> holder = GameObject::Create("Holder");
    holder->AddComponent<DestroyWhenChildless>();
    Ref<GameObject> child = GameObject::Create("Piece");
    // Parented before the first frame; otherwise the holder would find itself childless at once
    // and go before the test begins.
    child->transform().SetParent(&holder->transform(), false);
    Engine::RunFrames(3);
    EXPECT_TRUE(holder);
    Destroy(child);
    Engine::RunFrame();  // the child goes at this frame's end
    Engine::RunFrame();
    EXPECT_FALSE(holder);
}

TEST_F(SmallBehavioursTest, CopierRotatorFlagResetAndValueHolderDoTheirOneThing) {
    Ref<GameObject> source = GameObject::Create("Source");
    Ref<GameObject> target = GameObject::Create("Target");
    Ref<LocalPositionCopier> copier = GameObject::Create("Copier")->AddComponent<LocalPositionCopier>();
    copier->source = Ref<Transform>::FromThis(&source->transform());
    copier->target = Ref<Transform>::FromThis(&target->transform());
    source->transform().SetLocalPosition({1, 2, 3});

    Ref<ConstantRotator> rotator = GameObject::Create("Fan")->AddComponent<ConstantRotator>();
    rotator->speed = {0, 0, 90};
    Ref<GameObject> flagged = GameObject::Create("Flagged");
    // The flag is raised while the object is inactive, so the activation has to be what clears it.
    // No frame runs before the check, which pins the reset to SetActive itself.
    flagged->SetActive(false);
    Ref<FlagResetter> resetter = flagged->AddComponent<FlagResetter>();
    resetter->flag = true;
    flagged->SetActive(true);
    EXPECT_FALSE(resetter->flag);

    Engine::RunSeconds(1.0);
    EXPECT_EQ(target->transform().localPosition(), Vector3(1, 2, 3));
    // 90 degrees a second for one second; the 2 degrees of slack allow for a frame more or less.
    EXPECT_NEAR(rotator->transform().localEulerAngles().z, 90.0f, 2.0f);

    Ref<EventValueHolder> holder = GameObject::Create("Holder")->AddComponent<EventValueHolder>();
    holder->value = source;
    GameObject* got = nullptr;
    holder->callback.Add([&](Ref<GameObject> o) { got = o.get(); });
    holder->Raise();
    EXPECT_EQ(got, source.get());
}

}  // namespace
}  // namespace quorvel
