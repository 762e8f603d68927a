// The per-frame smoothing steps: the share of the gap each call closes, the short way round for angles,
// what each step reads of the caller's table, and the look, colour, fade and sound members.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/screen_image.h"
#include "tests/fx/tween/tween_fixture.h"

namespace quorvel {
namespace {

using testing::TweenTest;
namespace K = TweenKey;

class TweenSmoothingTest : public TweenTest {
  protected:
    void SetUp() override {
        TweenTest::SetUp();
        Reboot(1.0 / 60.0);
        go_ = Make("Go");
        Engine::RunFrame();  // a frame's delta time to step with
    }
    Ref<GameObject> go_;
};

TEST_F(TweenSmoothingTest, EachCallClosesAShareOfTheGapSetByTheTimeAndNeverPassesTheWantedValue) {
    struct Case {
        const char* what;
        std::vector<TweenValue> extra;
        float share;
    };
    const Case cases[] = {
        {"no time: 0.05 s", {}, 0.1451f},
        {"time 2: 0.1 s", {"duration", 2.0f}, 0.0445f},
        {"time 0: lands", {"duration", 0.0f}, 0.99996f},
        {"a negative time lands too", {"duration", -3.0f}, 0.99996f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        go_->transform().SetPosition({0, 0, 0});
        go_->transform().SetLocalScale({1, 1, 1});
        TweenArgs move = Args(c.extra);
        move.Set(K::kPlace, Vector3(100, 0, 0));
        TweenEngine::StepPosition(*go_, move);
        EXPECT_NEAR(go_->transform().position().x / 100.0f, c.share, 1e-3f);
        EXPECT_LE(go_->transform().position().x, 100.0f);
        TweenArgs grow = Args(c.extra);
        grow.Set(K::kScaling, Vector3(11, 1, 1));
        TweenEngine::StepScale(*go_, grow);
        EXPECT_NEAR((go_->transform().localScale().x - 1.0f) / 10.0f, c.share, 1e-3f);
    }
    // However long the frame, the step stops at the wanted value.
    Reboot(5.0);
    Ref<GameObject> go = Make("Slow");
    Engine::RunFrame();
    for (int i = 0; i < 3; ++i)
        TweenEngine::StepPosition(*go, Vector3(-7, 0, 0), 1.0f);
    EXPECT_EQ(go->transform().position().x, -7.0f);
}

TEST_F(TweenSmoothingTest, RotationsTurnTheShortWayAndWithoutAKeyTowardZero) {
    go_->transform().SetEulerAngles({0, 350, 0});
    TweenArgs toTen = Args({"angles", Vector3(0, 10, 0), "duration", 0.0f});
    TweenEngine::StepRotation(*go_, toTen);
    EXPECT_NEAR(go_->transform().eulerAngles().y, 10.0f, 1e-2f);
    go_->transform().SetEulerAngles({0, 350, 0});
    TweenArgs none;
    TweenEngine::StepRotation(*go_, none);
    const float y = go_->transform().eulerAngles().y;
    EXPECT_GT(y, 350.0f);  // up through 360 toward 0, not down through 180
    // A scale of another type keeps the scale; keys in another letter case are not these keys.
    go_->transform().SetLocalScale({2, 2, 2});
    TweenArgs odd = Args({"scaling", 3.0f, "Valx", 9.0f});
    TweenEngine::StepScale(*go_, odd);
    EXPECT_EQ(go_->transform().localScale(), Vector3(2, 2, 2));
    TweenArgs shouting = Args({"PLACE", Vector3(5, 5, 5)});
    TweenEngine::StepPosition(*go_, shouting);
    EXPECT_EQ(go_->transform().position(), Vector3(0, 0, 0));
}

TEST_F(TweenSmoothingTest, LookingUsesItsOwnTimeOrAShareOfTheTweensAndCanKeepToOneAxis) {
    // Time 1 and no look time: 0.0075 s, 84.7 % of the angle a frame.
    TweenArgs look = Args({"facepoint", Vector3(10, 0, 0), "duration", 1.0f});
    TweenEngine::StepLookAt(*go_, look);
    EXPECT_NEAR(go_->transform().eulerAngles().y / 90.0f, 0.847f, 2e-3f);

    go_->transform().SetEulerAngles({30, 0, 0});
    TweenArgs locked = Args({"facepoint", Vector3(0, 10, 10), "faceduration", 0.0f, "lockaxis", "valy"});
    TweenEngine::StepLookAt(*go_, locked);
    EXPECT_NEAR(go_->transform().eulerAngles().x, 30.0f, 1e-3f);

    TweenArgs nowhere = Args({"duration", 1.0f});
    TweenEngine::StepLookAt(*go_, nowhere);
    EXPECT_TRUE(log_->Contains(LogType::Error, "no 'facepoint'"));

    // Facing along its way: the step leaves where it went as the facepoint and turns before it moves.
    go_->transform().SetEulerAngles({0, 0, 0});
    TweenArgs along = Args({"place", Vector3(10, 0, 0), "faceroute", true, "duration", 0.0f});
    TweenEngine::StepPosition(*go_, along);
    ASSERT_TRUE(along.Contains(K::kFacePoint));
    EXPECT_NEAR(along.Get<Vector3>(K::kFacePoint)->x, 10.0f, 1e-2f);
    EXPECT_NEAR(go_->transform().eulerAngles().y, 90.0f, 1e-1f);
}

TEST_F(TweenSmoothingTest, ColourStepsWalkTheTreeAndFadesFollowTheColourKeyFirst) {
    Ref<GameObject> child = Make("Child");
    child->transform().SetParent(&go_->transform());
    Ref<Light> light = child->AddComponent<Light>();
    light->SetColor(Color::black());
    TweenArgs red = Args({"tint", Color(1, 0, 0, 1), "duration", 0.0f});
    TweenEngine::StepColor(*go_, red);  // nothing coloured on go: its child is still stepped
    EXPECT_NEAR(light->color().r, 1.0f, 1e-3f);
    TweenArgs mine = Args({"tint", Color::blue(), "withchildren", false, "duration", 0.0f});
    TweenEngine::StepColor(*go_, mine);
    EXPECT_NEAR(light->color().r, 1.0f, 1e-3f);

    Ref<ScreenImage> image = go_->AddComponent<ScreenImage>();
    image->SetColor(Color(1, 1, 1, 1));
    TweenArgs fade = Args({"opacity", 0.0f, "duration", 0.0f, "withchildren", false});
    TweenEngine::StepFade(*go_, fade);
    EXPECT_NEAR(image->color().a, 0.0f, 1e-3f);
    EXPECT_EQ(*fade.Get<float>(K::kAlphaChannel), 0.0f);  // the alpha went into the channel key
    TweenArgs both = Args({"opacity", 1.0f, "tint", Color(1, 1, 1, 0.25f), "duration", 0.0f});
    TweenEngine::StepFade(*go_, both);
    EXPECT_NEAR(image->color().a, 0.25f, 1e-3f);
    TweenArgs noAlpha = Args({"duration", 0.0f});
    TweenEngine::StepFade(*go_, noAlpha);
    EXPECT_TRUE(log_->Contains(LogType::Error, "'opacity'"));
    EXPECT_EQ(noAlpha.Count(), 1u);  // the table is left as it was
}

TEST_F(TweenSmoothingTest, SoundAndPhysicsMembersStepThroughTheirOwnParts) {
    Ref<AudioSource> source = go_->AddComponent<AudioSource>();
    TweenEngine::StepAudio(*go_, 0.0f, 2.0f, 0.0f);
    EXPECT_NEAR(source->volume(), 0.0f, 1e-3f);
    EXPECT_NEAR(source->pitch(), 2.0f, 1e-3f);
    Ref<GameObject> mute = Make("Mute");
    TweenEngine::StepAudio(*mute, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(log_->Contains(LogType::Error, "no audio source"));

    // With a rigid body the move goes through the physics step.
    Ref<Rigidbody> body = go_->AddComponent<Rigidbody>();
    TweenEngine::StepPosition(*go_, Vector3(4, 0, 0), 0.0f);
    EXPECT_EQ(go_->transform().position(), Vector3(0, 0, 0));
    EXPECT_TRUE(body->hasPendingMove());
    Engine::RunFrames(2);
    EXPECT_NEAR(go_->transform().position().x, 4.0f, 1e-3f);

    // A table with a bad value changes nothing.
    TweenArgs bad = Args({"place", Vector3(9, 9, 9), "duration", "soon"});
    TweenEngine::StepPosition(*go_, bad);
    EXPECT_TRUE(log_->Contains(LogType::Error, "'duration'"));
    EXPECT_FALSE(body->hasPendingMove());
}

}  // namespace
}  // namespace quorvel
