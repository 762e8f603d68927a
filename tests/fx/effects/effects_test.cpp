// The pooled effects: how a finished particle effect and a faded light end, destroyed or kept.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "fx/effects/light_fade_out.h"
#include "fx/effects/particle_auto_destroy.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using EffectsTest = testing::EngineTest;

TEST_F(EffectsTest, FinishedParticlesDestroyOrOnlyDeactivateTheirObject) {
    for (const bool deactivateOnly : {false, true}) {
        Ref<GameObject> go = GameObject::Create("burst");
        Ref<ParticleAutoDestroy> p = go->AddComponent<ParticleAutoDestroy>();
        p->duration = 0.8f;
        p->deactivateOnly = deactivateOnly;
        Engine::RunSeconds(0.6);  // the first check, at 0.5 s, still sees particles
        EXPECT_TRUE(go);
        EXPECT_TRUE(go->activeSelf());
        Engine::RunSeconds(0.6);  // the check at 1.0 s does not
        EXPECT_EQ(static_cast<bool>(go), deactivateOnly);
        if (!deactivateOnly) continue;
        EXPECT_FALSE(go->activeSelf());
        go->SetActive(true);  // spawned again: a fresh play
        Engine::RunSeconds(0.6);
        EXPECT_TRUE(go->activeSelf());
        Engine::RunSeconds(0.6);
        EXPECT_FALSE(go->activeSelf());
    }
}

TEST_F(EffectsTest, AFadedLightIsDestroyedUnlessTheFlagIsClear) {
    for (const bool destroyWhenDone : {true, false}) {
        Ref<GameObject> go = GameObject::Create("flash");
        // Strong: its last state is read after the destroy.
        Strong<LightFadeOut> light = go->AddComponent<LightFadeOut>();
        light->startIntensity = 2.0f;
        light->fadeSeconds = 0.5f;
        light->destroyWhenDone = destroyWhenDone;
        go->SetActive(false);
        go->SetActive(true);  // the fade starts from the configured intensity
        EXPECT_FLOAT_EQ(light->intensity(), 2.0f);
        Engine::RunSeconds(0.25);
        EXPECT_GT(light->intensity(), 0.5f);
        EXPECT_LT(light->intensity(), 1.5f);
        Engine::RunSeconds(0.4);
        EXPECT_TRUE(light->done());
        EXPECT_FLOAT_EQ(light->intensity(), 0.0f);
        EXPECT_EQ(static_cast<bool>(go), !destroyWhenDone);
    }
}

}  // namespace
}  // namespace quorvel
