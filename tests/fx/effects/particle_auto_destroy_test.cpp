// ParticleAutoDestroy and ParticleDelayedPlay: a finished effect is destroyed, or only deactivated and
// watched again on its next spawn; an object without particles is left alone; the delayed play holds
// emission back for one frame.
#include "fx/effects/particle_auto_destroy.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "fx/effects/particle_delayed_play.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class ParticleAutoDestroyTest : public testing::EngineTest {
  protected:
    // A burst of 5 at the start of a 0.2 s cycle, each particle living 0.7 s.
    static Ref<ParticleSystem> Burst(const Ref<GameObject>& go) {
        Ref<ParticleSystem> p = go->AddComponent<ParticleSystem>();
        p->main().SetDuration(0.2f);
        p->main().SetLoop(false);
        p->main().SetStartLifetime(0.7f);
        p->emission().SetRateOverTime(0.0f);
        p->emission().SetBursts({{0.0f, 5}});
        return p;
    }
};

TEST_F(ParticleAutoDestroyTest, AFinishedEffectIsDestroyedOrOnlyDeactivated) {
    for (const bool deactivateOnly : {false, true}) {
        Ref<GameObject> go = GameObject::Create("burst");
        Burst(go);
        Ref<ParticleAutoDestroy> watch = go->AddComponent<ParticleAutoDestroy>();
        watch->deactivateOnly = deactivateOnly;
        Engine::RunSeconds(0.6);  // the check at 0.5 s still sees particles
        EXPECT_TRUE(go);
        EXPECT_TRUE(go->activeSelf());
        EXPECT_TRUE(watch->particles());
        Engine::RunSeconds(0.5);  // the check at 1.0 s does not
        EXPECT_EQ(static_cast<bool>(go), deactivateOnly);
        if (!deactivateOnly) continue;
        EXPECT_FALSE(go->activeSelf());
        go->SetActive(true);  // spawned again from the pool: played and watched afresh
        Engine::RunSeconds(0.6);
        EXPECT_TRUE(go->activeSelf());
        Engine::RunSeconds(0.5);
        EXPECT_FALSE(go->activeSelf());
    }
}

TEST_F(ParticleAutoDestroyTest, WithoutAParticleSystemTheObjectIsLeftAlone) {
    Ref<GameObject> go = GameObject::Create("plain");
    Ref<ParticleAutoDestroy> watch = go->AddComponent<ParticleAutoDestroy>();
    Engine::RunSeconds(2.0);
    EXPECT_TRUE(go);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(watch->particles());
}

TEST_F(ParticleAutoDestroyTest, DelayedPlayHoldsEveryActiveSystemBackForOneFrame) {
    Ref<GameObject> root = GameObject::Create("effect");
    Ref<ParticleSystem> own = Burst(root);
    Ref<GameObject> child = GameObject::Create("child");
    child->transform().SetParent(&root->transform());
    Ref<ParticleSystem> under = Burst(child);
    Ref<GameObject> off = GameObject::Create("off");
    off->transform().SetParent(&root->transform());
    Ref<ParticleSystem> inactive = Burst(off);
    off->SetActive(false);
    // Systems that wait to be played (not on awake), as effects held back by the delay are.
    for (const auto& p : {own, under, inactive})
        p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    Ref<ParticleDelayedPlay> delayed = root->AddComponent<ParticleDelayedPlay>();

    Engine::RunFrame();  // the start: found and held back
    EXPECT_EQ(delayed->particles().size(), 2u);
    EXPECT_EQ(own->particleCount(), 0);
    EXPECT_EQ(under->particleCount(), 0);
    Engine::RunFrames(2);  // released: emission on and playing
    EXPECT_TRUE(own->emission().enabled());
    EXPECT_EQ(own->particleCount(), 5);
    EXPECT_EQ(under->particleCount(), 5);
    EXPECT_TRUE(inactive->emission().enabled());  // not under the hold
}

}  // namespace
}  // namespace quorvel
