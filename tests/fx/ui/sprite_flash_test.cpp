// SpriteFlash: a miss flashes large and opaque, a hit at its own size and half alpha; both fade to
// nothing over 0.3 s and stay there; a flash during its animation rewinds it.
#include "fx/ui/sprite_flash.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Plays flashes on one object that carries the sprite, the animator and the flash, and samples
// colour, scale and animation time as the engine runs. SetUp connects the three by hand, so Play
// can be called without a frame first. The object's own scale is (2, 2, 1), uneven in z, so the
// miss size of 1.5 times must show as (3, 3, 1.5).
class SpriteFlashTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Ref<GameObject> o = GameObject::Create("Tap");
        o->transform().SetLocalScale({2, 2, 1});
        sprite_ = o->AddComponent<SpriteRenderer>();
        animator_ = o->AddComponent<Animator>();
        flash_ = o->AddComponent<SpriteFlash>();
        flash_->spriteRenderer = sprite_;
        flash_->animation = animator_;
    }
    Ref<SpriteRenderer> sprite_;
    Ref<Animator> animator_;
    Ref<SpriteFlash> flash_;
};

TEST_F(SpriteFlashTest, FlashesAtItsSizeOrLargerAndFadesOutOverThreeTenths) {
    struct Case {
        bool missed;
        Vector3 scale;
        float firstAlpha;
    };
    for (const Case& c : {Case{false, {2, 2, 1}, 0.5f}, Case{true, {3, 3, 1.5f}, 1.0f}}) {
        flash_->Play(c.missed, Color(1, 0.5f, 0, 1));
        Engine::RunFrame();
        EXPECT_EQ(flash_->transform().localScale(), c.scale);
        EXPECT_EQ(sprite_->color().r, 1.0f);
        EXPECT_EQ(sprite_->color().g, 0.5f);
        // Six per cent of the start alpha equals 0.018 s of the 0.3 s fade, enough for one short
        // frame.
        EXPECT_NEAR(sprite_->color().a, c.firstAlpha, c.firstAlpha * 0.06f);  // one frame in of 0.3 s
        Engine::RunSeconds(0.15);
        EXPECT_NEAR(sprite_->color().a, c.firstAlpha * 0.5f, c.firstAlpha * 0.1f);
        // 0.35 s in all, past the end of the fade; the exact zero, checked again later, shows that
        // alpha does not run below it.
        Engine::RunSeconds(0.2);
        EXPECT_EQ(sprite_->color().a, 0.0f);
        Engine::RunSeconds(0.5);
        EXPECT_EQ(sprite_->color().a, 0.0f);
    }
}

TEST_F(SpriteFlashTest, AFlashWhileTheAnimationRunsRewindsIt) {
    flash_->Play(false, Color::white());
    EXPECT_TRUE(animator_->IsInState("Flash"));
    Engine::RunSeconds(0.5);
    // An assertion, because the check after the second Play proves a rewind only if the time had
    // clearly moved on.
    ASSERT_GT(animator_->normalizedTime(), 0.4f);
    flash_->Play(true, Color::white());
    EXPECT_TRUE(animator_->IsInState("Flash"));
    EXPECT_LT(animator_->normalizedTime(), 0.05f);
    EXPECT_EQ(animator_->CountCalls(AnimatorCall::Kind::Play, "Flash"), 2);
}

}  // namespace
}  // namespace quorvel
