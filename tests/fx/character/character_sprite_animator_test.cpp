// Character sprite animator: skin loading and the busy flag of the move flip.
#include "fx/character/character_sprite_animator.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class CharacterSpriteAnimatorTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* name : {"b", "a", "c"})
            Sprites::Register(std::string("test/skin/") + name,
                              Sprite::Create(name, "skin", Rect{0, 0, 8, 8}));
        Sprites::Register("test/other/x", Sprite::Create("x", "other", Rect{0, 0, 8, 8}));
        Ref<GameObject> object = GameObject::Create("Character");
        renderer_ = object->AddComponent<SpriteRenderer>();
        renderer_->SetColor(Color::red());
        image_ = object->AddComponent<Image>();
        image_->SetColor(Color::red());
        animator_ = object->AddComponent<CharacterSpriteAnimator>();
        Engine::RunFrame();
    }
    Ref<SpriteRenderer> renderer_;
    Ref<Image> image_;
    Ref<CharacterSpriteAnimator> animator_;
};

TEST_F(CharacterSpriteAnimatorTest, LoadSkinShowsTheFirstFrameInWhiteAndClearsBusy) {
    animator_->busy = true;
    animator_->LoadSkin("test/skin");
    ASSERT_EQ(animator_->frames().size(), 3u);
    EXPECT_EQ(renderer_->sprite()->name(), "a");
    EXPECT_EQ(renderer_->color(), Color::white());
    EXPECT_EQ(image_->sprite()->name(), "a");
    EXPECT_EQ(image_->color(), Color::white());
    EXPECT_FALSE(animator_->busy);

    // A folder without sprites is reported and keeps the skin in use.
    animator_->LoadSkin("test/missing");
    EXPECT_EQ(animator_->skinPath(), "test/skin");
    EXPECT_EQ(animator_->frames().size(), 3u);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "test/missing"));
}

TEST_F(CharacterSpriteAnimatorTest, MoveFlipStartsOnceAndEndsWhenBusyIsCleared) {
    animator_->LoadSkin("test/skin");
    animator_->StartMoveRoutine();
    EXPECT_TRUE(animator_->busy);
    animator_->StartMoveRoutine();  // already running: nothing new
    Engine::RunSeconds(0.1);
    EXPECT_EQ(animator_->shownFrame(), 1);
    // Busy keeps the idle flip from starting over the move flip.
    animator_->OnEnable();
    Engine::RunSeconds(0.1);
    EXPECT_EQ(animator_->shownFrame(), 2);
    animator_->busy = false;
    Engine::RunSeconds(0.1);
    EXPECT_EQ(animator_->shownFrame(), 0);
}

}  // namespace
}  // namespace quorvel
