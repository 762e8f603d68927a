// CelebrationEffect: bursts at random places across the screen until asked to stop, the hook raised per
// burst, a stop that lets the burst finish, and the ends when disabled or without particles.
#include "fx/effects/celebration_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class CelebrationEffectTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Random::InitState(20);
        Screen::SetResolution(800, 600, false);
        Ref<GameObject> go = GameObject::Create("Celebration");
        particles_ = go->AddComponent<ParticleSystem>();
        particles_->main().SetDuration(0.5f);
        particles_->main().SetStartLifetime(0.3f);
        particles_->emission().SetRateOverTime(0.0f);
        particles_->emission().SetBursts({{0.0f, 12}});
        effect_ = go->AddComponent<CelebrationEffect>();
        effect_->particles = particles_;
        // The hook records where each burst went.
        CelebrationEffect::BurstPlayed.Assign([this] {
            places_.push_back(effect_->transform().position());
            playing_.push_back(particles_->isPlaying());
        });
    }
    void TearDown() override {
        CelebrationEffect::BurstPlayed.Clear();
        EngineTest::TearDown();
    }

    Ref<ParticleSystem> particles_;
    Ref<CelebrationEffect> effect_;
    std::vector<Vector3> places_;
    std::vector<bool> playing_;
};

TEST_F(CelebrationEffectTest, BurstsAcrossTheScreenUntilStoppedAndRaisesTheHookEachTime) {
    Engine::RunFrame();  // the start: the sequence begins and the particles are held back
    EXPECT_FLOAT_EQ(effect_->duration, 0.5f);
    EXPECT_FALSE(particles_->isPlaying());
    effect_->StartRepeating();
    Engine::RunSeconds(6.0);
    // A burst every frame + 0.5 s + a pause of 0.1 to 0.5 s, after a first wait of up to 0.5 s.
    ASSERT_GE(places_.size(), 5u);
    ASSERT_LE(places_.size(), 10u);
    for (std::size_t i = 0; i < places_.size(); ++i) {
        EXPECT_TRUE(playing_[i]) << i;
        EXPECT_LE(std::abs(places_[i].x), 800.0f);
        EXPECT_LE(std::abs(places_[i].y), 600.0f);
        EXPECT_EQ(places_[i].z, 0.0f);
        if (i > 0) EXPECT_NE(places_[i], places_[i - 1]);
    }

    // Asked to stop in the middle of a burst: the burst runs its full time, pauses and is the last.
    const std::size_t bursts = places_.size() + 1;
    ASSERT_TRUE(Engine::RunUntil([&] { return places_.size() == bursts; }, 120));
    effect_->StopRepeating();
    Engine::RunSeconds(0.3);
    EXPECT_TRUE(particles_->isPlaying());
    Engine::RunSeconds(0.3);
    EXPECT_TRUE(particles_->isPaused());
    EXPECT_FLOAT_EQ(particles_->time(), 0.0f);
    Engine::RunSeconds(3.0);
    EXPECT_EQ(places_.size(), bursts);

    effect_->StartRepeating();  // the sequence has ended: nothing restarts it
    Engine::RunSeconds(3.0);
    EXPECT_EQ(places_.size(), bursts);
}

TEST_F(CelebrationEffectTest, ADisabledEffectEndsAtItsNextPlacementWithoutBursting) {
    Engine::RunFrame();
    effect_->SetEnabled(false);
    Engine::RunSeconds(1.0);
    effect_->SetEnabled(true);
    Engine::RunSeconds(3.0);
    EXPECT_TRUE(places_.empty());
    EXPECT_FALSE(particles_->isPlaying());
}

TEST_F(CelebrationEffectTest, WithoutParticlesItWarnsAndStaysStill) {
    effect_->particles = Ref<ParticleSystem>();
    Engine::RunSeconds(2.0);
    EXPECT_TRUE(places_.empty());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no particle system"));
}

TEST_F(CelebrationEffectTest, HaltStopsTheSequenceAtOnce) {
    Engine::RunSeconds(1.2);
    const std::size_t bursts = places_.size();
    effect_->Halt();
    Engine::RunSeconds(3.0);
    EXPECT_EQ(places_.size(), bursts);
}

}  // namespace
}  // namespace quorvel
