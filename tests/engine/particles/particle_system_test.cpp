// ParticleSystem: emission over cycles, particle lifetimes in game time, IsAlive, stop and reuse.
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class ParticleSystemTest : public testing::EngineTest {
  protected:
    // One second per cycle, particles living half a second; no rate, a burst of 10 at the start.
    Ref<ParticleSystem> Burst(const char* name = "burst") {
        auto s = GameObject::Create(name)->AddComponent<ParticleSystem>();
        s->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);  // it played on awake
        s->main().SetDuration(1.0f);
        s->main().SetLoop(false);
        s->main().SetStartLifetime(0.5f);
        s->emission().SetRateOverTime(0.0f);
        s->emission().SetBursts({{0.0f, 10}});
        return s;
    }
};

TEST_F(ParticleSystemTest, BurstLivesItsLifetimeInScaledTime) {
    auto s = Burst();
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(s->IsAlive());
    Engine::RunFrame();
    EXPECT_EQ(s->particleCount(), 10);

    Time::SetTimeScale(0.0f);  // paused game: nothing ages, the effect stays alive
    Engine::RunSeconds(3.0);
    EXPECT_EQ(s->particleCount(), 10);
    EXPECT_TRUE(s->IsAlive());

    Time::SetTimeScale(1.0f);
    Engine::RunSeconds(0.55);
    EXPECT_EQ(s->particleCount(), 0);
    EXPECT_TRUE(s->IsAlive());  // the cycle still runs: more could come
    EXPECT_TRUE(s->isPlaying());
    Engine::RunSeconds(0.5);
    EXPECT_FALSE(s->IsAlive());
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(ParticleSystemTest, RateEmitsSteadilyUpToTheCap) {
    auto s = GameObject::Create("rain")->AddComponent<ParticleSystem>();  // loops and plays on awake
    s->main().SetStartLifetime(0.32f);
    s->emission().SetRateOverTime(10.0f);
    Engine::RunFrames(57);  // 0.95 s: born at 0.7, 0.8 and 0.9 s are still alive
    EXPECT_EQ(s->particleCount(), 3);
    Engine::RunSeconds(10.0);  // across cycles the count stays steady
    EXPECT_GE(s->particleCount(), 3);
    EXPECT_LE(s->particleCount(), 4);

    s->emission().SetRateOverTime(1000.0f);
    s->main().SetMaxParticles(5);
    Engine::RunSeconds(0.1);
    EXPECT_EQ(s->particleCount(), 5);
}

TEST_F(ParticleSystemTest, StopLetsParticlesDieUnlessCleared) {
    auto s = Burst();
    s->main().SetLoop(true);
    s->Play();
    Engine::RunFrame();
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->IsAlive());
    Engine::RunSeconds(0.55);
    EXPECT_FALSE(s->IsAlive());

    s->Play();  // from the start of a cycle again
    Engine::RunFrame();
    EXPECT_EQ(s->particleCount(), 10);
    s->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(s->IsAlive());
}

TEST_F(ParticleSystemTest, SwitchingTheObjectOffAndOnPlaysAfresh) {
    auto s = Burst();
    s->main().SetPlayOnAwake(true);
    s->Play();
    Engine::RunFrame();
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->IsAlive());
    s->Play();  // an inactive object does not play
    EXPECT_FALSE(s->isPlaying());
    s->gameObject().SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    Engine::RunFrame();
    EXPECT_EQ(s->particleCount(), 10);
}

TEST_F(ParticleSystemTest, UnscaledSystemsRunWhileTheGameIsPaused) {
    auto s = Burst();
    s->main().SetUseUnscaledTime(true);
    s->Play();
    Time::SetTimeScale(0.0f);
    Engine::RunSeconds(1.2);
    EXPECT_FALSE(s->IsAlive());
}

TEST_F(ParticleSystemTest, ChildSystemsCountWithTheirParent) {
    auto parent = Burst("parent");
    auto child = Burst("child");
    child->transform().SetParent(&parent->transform());
    child->main().SetStartLifetime(2.0f);
    parent->Play();  // the child plays too
    EXPECT_TRUE(child->isPlaying());
    Engine::RunSeconds(1.2);
    EXPECT_FALSE(parent->IsAlive(false));
    EXPECT_TRUE(parent->IsAlive());  // the child's particles still live
    parent->Clear();
    EXPECT_FALSE(parent->IsAlive());
}

TEST_F(ParticleSystemTest, ParticlesFlyOutFromTheShapeInWorldSpace) {
    auto s = Burst();
    s->main().SetStartSpeed(100.0f);
    s->shape().SetShape(ParticleShape::Circle);
    s->transform().SetPosition({500.0f, 200.0f, 3.0f});
    s->Play();
    Engine::RunFrame();
    ASSERT_EQ(s->particleCount(), 10);
    s->transform().SetPosition({-900.0f, 0.0f, 0.0f});  // what has flown stays where it was sent
    Engine::RunSeconds(0.25);
    for (const ParticleSystem::Particle& p : s->particles()) {
        const Vector3 d = p.position - Vector3(500.0f, 200.0f, 3.0f);
        EXPECT_NEAR(d.magnitude(), 100.0f * static_cast<float>(p.age), 1e-2f);
        EXPECT_FLOAT_EQ(d.z, 0.0f);  // a circle lies in the object's x-y plane
    }

    // Gravity bends them down; the same seed sends them the same way.
    auto a = Burst("a"), b = Burst("b");
    for (const auto& sys : {a, b}) {
        sys->SetRandomSeed(7);
        sys->main().SetStartSpeed(10.0f);
        sys->main().SetGravityModifier(10.0f);
        sys->Play();
    }
    Engine::RunSeconds(0.3);
    ASSERT_EQ(a->particleCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
        EXPECT_LT(a->particles()[i].velocity.y, 10.0f - 98.1f * 0.25f);
    }
}

TEST_F(ParticleSystemTest, ColourOverLifetimeFadesToTheEndColour) {
    auto s = Burst();
    s->main().SetStartColor(Color(1.0f, 0.5f, 0.0f, 1.0f));
    s->colorOverLifetime().SetEnabled(true);  // the end colour is clear white: a fade out
    ParticleSystem::Particle p;
    p.lifetime = 2.0;
    p.color = s->main().startColor();
    p.age = 1.0;
    EXPECT_EQ(s->ColorOf(p), Color(1.0f, 0.5f, 0.0f, 0.5f));
    p.age = 2.0;
    EXPECT_FLOAT_EQ(s->ColorOf(p).a, 0.0f);
    s->colorOverLifetime().SetEnabled(false);
    EXPECT_FLOAT_EQ(s->ColorOf(p).a, 1.0f);
}

TEST_F(ParticleSystemTest, TimeSetBackOnAPausedSystemEmitsItsCycleAgain) {
    auto s = Burst();
    s->Play();
    Engine::RunSeconds(0.3);  // the burst is out; a cycle of one second
    s->Pause();
    s->SetTime(0.0f);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    Engine::RunSeconds(0.6);
    EXPECT_EQ(s->particleCount(), 10);  // frozen while paused
    s->Play();
    Engine::RunSeconds(0.1);
    EXPECT_EQ(s->particleCount(), 20);  // the burst at time 0 once more
}

TEST_F(ParticleSystemTest, RefusesBadSettings) {
    auto s = Burst();
    const float nan = std::nanf("");
    s->main().SetDuration(nan);
    s->main().SetStartLifetime(INFINITY);
    s->emission().SetRateOverTime(nan);
    s->emission().SetBursts({{0.5f, 3}, {-1.0f, 3}, {0.2f, -4}, {nan, 1}});
    EXPECT_FLOAT_EQ(s->main().duration(), 1.0f);
    EXPECT_FLOAT_EQ(s->main().startLifetime(), 0.5f);
    EXPECT_FLOAT_EQ(s->emission().rateOverTime(), 0.0f);
    ASSERT_EQ(s->emission().burstCount(), 1);
    EXPECT_FLOAT_EQ(s->emission().bursts()[0].time, 0.5f);
    EXPECT_EQ(log_->Count(LogType::Warning), 4u);

    s->main().SetDuration(0.0f);  // a cycle never shrinks to nothing
    EXPECT_GT(s->main().duration(), 0.0f);
    s->main().SetLoop(true);
    s->Play();
    Engine::RunSeconds(1.0);  // many short cycles, no hang
    EXPECT_TRUE(s->IsAlive());
}

}  // namespace
}  // namespace quorvel
