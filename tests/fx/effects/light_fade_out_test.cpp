// LightFadeOut: the delay with the light off, the linear fade that never writes the target itself, the
// destroy when asked, a reset on each enable, and a zero duration that ends without dividing.
#include "fx/effects/light_fade_out.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class LightFadeOutTest : public testing::EngineTest {
  protected:
    // Frames of 1/8 s: the fade's steps are easy to count and exact in float.
    void SetUp() override {
        frameSeconds_ = 0.125;
        EngineTest::SetUp();
    }
    // A light of intensity 2 with a fade (not yet awake: the caller sets the fields first).
    Ref<LightFadeOut> Fade(float delay, bool destroyWhenDone) {
        Ref<GameObject> go = GameObject::Create("flash");
        go->SetActive(false);
        light_ = go->AddComponent<Light>();
        light_->SetIntensity(2.0f);
        Ref<LightFadeOut> fade = go->AddComponent<LightFadeOut>();
        fade->duration = 0.5f;
        fade->delay = delay;
        fade->targetIntensity = 1.0f;
        fade->destroyWhenDone = destroyWhenDone;
        go->SetActive(true);
        return fade;
    }
    Ref<Light> light_;
};

TEST_F(LightFadeOutTest, FadesLinearlyWithoutWritingTheTargetThenDestroysWhenAsked) {
    Ref<LightFadeOut> fade = Fade(0.0f, true);
    EXPECT_FLOAT_EQ(fade->startIntensity(), 2.0f);
    EXPECT_TRUE(light_->enabled());  // no delay: on at once
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        Engine::RunFrame();
        seen.push_back(light_->intensity());
    }
    EXPECT_EQ(seen, (std::vector<float>{2.0f, 1.75f, 1.5f, 1.25f}));
    EXPECT_TRUE(fade->gameObjectRef());
    const std::shared_ptr<Light> held = light_.shared();  // readable after the object is freed
    Engine::RunFrame();  // the fraction has reached 1: no write, the object goes
    EXPECT_FLOAT_EQ(held->intensity(), 1.25f);
    EXPECT_FALSE(light_);
}

TEST_F(LightFadeOutTest, ADelayKeepsTheLightOffAndEachEnableStartsAgain) {
    Ref<LightFadeOut> fade = Fade(0.5f, false);
    EXPECT_FALSE(light_->enabled());
    Engine::RunFrames(3);
    EXPECT_FALSE(light_->enabled());
    Engine::RunFrame();  // 0.5 s waited
    EXPECT_TRUE(light_->enabled());
    EXPECT_FLOAT_EQ(light_->intensity(), 2.0f);
    Engine::RunFrames(10);
    EXPECT_FLOAT_EQ(light_->intensity(), 1.25f);
    EXPECT_TRUE(fade->gameObjectRef());  // kept: a pooled copy

    fade->gameObject().SetActive(false);
    fade->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(fade->elapsed(), 0.0f);
    EXPECT_FLOAT_EQ(fade->delayLeft(), 0.5f);
    EXPECT_FALSE(light_->enabled());
}

TEST_F(LightFadeOutTest, AZeroDurationEndsTheFadeAtOnceWithAWarning) {
    Ref<GameObject> go = GameObject::Create("flash");
    Ref<Light> light = go->AddComponent<Light>();
    light->SetIntensity(3.0f);
    Ref<LightFadeOut> fade = go->AddComponent<LightFadeOut>();
    fade->duration = 0.0f;
    fade->destroyWhenDone = true;
    const std::shared_ptr<Light> held = light.shared();
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(held->intensity(), 3.0f);
    EXPECT_FALSE(go);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "duration"));
}

}  // namespace
}  // namespace quorvel
