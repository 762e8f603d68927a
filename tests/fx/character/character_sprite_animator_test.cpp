// Character sprite animator: skin loading, tint and clear, the blink, cycle and pose timings on the
// fixed frame clock, and skins shorter than the frames the sequences name.
#include "fx/character/character_sprite_animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Registers a skin of `frames` pictures named f0, f1, ... under the folder.
void RegisterSkin(const std::string& folder, int frames) {
    for (int i = 0; i < frames; ++i) {
        std::string name = "f";  // built in steps: GCC 12 warns falsely on "f" + std::to_string(i)
        name += std::to_string(i);
        Sprites::Register(folder + "/frame_" + std::to_string(i),
                          Sprite::Create(name, folder, Rect{0, 0, 8, 8}));
    }
}

// The frame number a display shows, -1 for none.
int FrameOf(const Strong<Sprite>& sprite) {
    return sprite ? std::stoi(sprite->name().substr(1)) : -1;
}

struct Change {
    double time;
    int frame;
};

class CharacterSpriteAnimatorTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterSkin("test/animator/full", CharacterSpriteAnimator::kSkinFrameCount);
        RegisterSkin("test/animator/other", CharacterSpriteAnimator::kSkinFrameCount);
        RegisterSkin("test/animator/short", 2);
        Ref<GameObject> object = GameObject::Create("Character");
        // The displays exist before the animator wakes, as in the prefabs.
        renderer_ = object->AddComponent<SpriteRenderer>();
        renderer_->SetColor(Color::red());
        image_ = object->AddComponent<Image>();
        image_->SetColor(Color::red());
        animator_ = object->AddComponent<CharacterSpriteAnimator>();
        Engine::RunFrame();
    }

    int RendererFrame() const { return FrameOf(renderer_->sprite()); }
    int ImageFrame() const { return FrameOf(image_->sprite()); }

    // Runs for that long and returns the renderer's frame changes, the frame shown now first.
    std::vector<Change> Trace(double seconds) {
        std::vector<Change> changes{{Time::time(), RendererFrame()}};
        const double end = Time::time() + seconds;
        while (Time::time() < end - 1e-9) {
            Engine::RunFrame();
            if (RendererFrame() != changes.back().frame) changes.push_back({Time::time(), RendererFrame()});
        }
        return changes;
    }

    static std::vector<int> Frames(const std::vector<Change>& changes) {
        std::vector<int> out;
        for (const Change& c : changes)
            out.push_back(c.frame);
        return out;
    }

    // A wait of s seconds ends in the first frame at or after it.
    static void ExpectWait(double from, double to, double s) {
        EXPECT_GE(to - from, s - 1e-6);
        EXPECT_LT(to - from, s + kFrame + 1e-6);
    }

    Ref<SpriteRenderer> renderer_;
    Ref<Image> image_;
    Ref<CharacterSpriteAnimator> animator_;
};

TEST_F(CharacterSpriteAnimatorTest, LoadSkinShowsTheRestFrameInWhiteAndEndsTheCycle) {
    animator_->LoadSkin("test/animator/full");
    ASSERT_EQ(animator_->sprites().size(), 8u);
    EXPECT_EQ(RendererFrame(), 0);
    EXPECT_EQ(ImageFrame(), 0);
    EXPECT_EQ(renderer_->color(), Color::white());
    EXPECT_EQ(image_->color(), Color::white());

    // A new skin while cycling: the cycle ends at its next step, on the new skin's rest frame.
    animator_->StartCycle();
    Engine::RunSeconds(0.15);
    ASSERT_NE(RendererFrame(), 0);
    animator_->LoadSkin("test/animator/other");
    EXPECT_FALSE(animator_->cycling());
    EXPECT_EQ(renderer_->sprite()->texture(), "test/animator/other");
    Engine::RunSeconds(0.5);
    EXPECT_EQ(RendererFrame(), 0);
    EXPECT_EQ(renderer_->sprite()->texture(), "test/animator/other");
}

TEST_F(CharacterSpriteAnimatorTest, AFolderWithoutSpritesIsLoggedAndLeavesTheDisplaysAndTheCycle) {
    animator_->LoadSkin("test/animator/full");
    animator_->StartCycle();
    Engine::RunSeconds(0.15);
    const Strong<Sprite> shown = renderer_->sprite();
    const Strong<Sprite> imageShown = image_->sprite();
    image_->SetColor(Color::red());

    animator_->LoadSkin("test/animator/nothing_here");
    EXPECT_EQ(log_->Count(LogType::Error), 2u);
    EXPECT_TRUE(log_->Contains(LogType::Error, "test/animator/nothing_here"));
    EXPECT_TRUE(animator_->sprites().empty());
    EXPECT_TRUE(animator_->cycling());
    EXPECT_EQ(renderer_->sprite(), shown);
    EXPECT_EQ(image_->sprite(), imageShown);
    EXPECT_EQ(image_->color(), Color::red());

    // The running cycle and new sequences find no frame to show and leave the displays be.
    animator_->PlayPose();
    animator_->StopCycle();
    animator_->OnEnable();
    Engine::RunSeconds(0.5);
    EXPECT_EQ(renderer_->sprite(), shown);
}

TEST_F(CharacterSpriteAnimatorTest, BlinkShowsFrameOneOnBothDisplaysForATenthOfASecond) {
    animator_->LoadSkin("test/animator/full");
    animator_->OnEnable();
    EXPECT_EQ(RendererFrame(), 1);
    EXPECT_EQ(ImageFrame(), 1);
    const std::vector<Change> changes = Trace(0.5);
    EXPECT_EQ(Frames(changes), (std::vector<int>{1, 0}));
    ExpectWait(changes[0].time, changes[1].time, CharacterSpriteAnimator::kBlinkSeconds);
    EXPECT_EQ(ImageFrame(), 0);

    // No blink while the cycle runs, nor on an inactive object.
    animator_->StartCycle();
    Engine::RunSeconds(0.05);
    const int cycleFrame = RendererFrame();
    animator_->OnEnable();
    EXPECT_EQ(RendererFrame(), cycleFrame);
    EXPECT_EQ(ImageFrame(), 0);
    animator_->StopCycle();
    Engine::RunSeconds(0.2);
    animator_->gameObject().SetActive(false);
    animator_->OnEnable();
    EXPECT_EQ(ImageFrame(), 0);
}

TEST_F(CharacterSpriteAnimatorTest, CycleStepsThroughTheTableOnTheRendererUntilStopped) {
    animator_->LoadSkin("test/animator/full");
    animator_->StartCycle();
    std::vector<Change> changes = Trace(1.5);
    // Twice round the table and a little more: entries 1 to 6, then 0, and again.
    ASSERT_GE(changes.size(), 2 * CharacterSpriteAnimator::kCycleTable.size());
    const auto& table = CharacterSpriteAnimator::kCycleTable;
    std::vector<int> expected;
    for (std::size_t i = 0; i < changes.size(); ++i)
        expected.push_back(table[(i + 1) % table.size()]);
    EXPECT_EQ(Frames(changes), expected);
    for (std::size_t i = 1; i < changes.size(); ++i)
        ExpectWait(changes[i - 1].time, changes[i].time, CharacterSpriteAnimator::kCycleStepSeconds);
    EXPECT_EQ(ImageFrame(), 0) << "the cycle is the renderer's";

    // Stopped, it ends at its next step on the rest frame.
    ASSERT_TRUE(Engine::RunUntil([&] { return RendererFrame() != 0; }, 60));
    animator_->StopCycle();
    changes = Trace(0.5);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].frame, 0);
    EXPECT_LT(changes[1].time - changes[0].time, CharacterSpriteAnimator::kCycleStepSeconds + kFrame + 1e-6);
}

// The ball asks for the cycle on every frame of a move: that still is one cycle at its own pace. A stop
// and a start within one step leave the old cycle running beside the new one.
TEST_F(CharacterSpriteAnimatorTest, StartingTheCycleEveryFrameKeepsOneCycleAndAStopAndStartMakesTwo) {
    animator_->LoadSkin("test/animator/full");
    std::vector<Change> changes{{Time::time(), RendererFrame()}};
    for (int i = 0; i < 90; ++i) {
        animator_->StartCycle();
        Engine::RunFrame();
        if (RendererFrame() != changes.back().frame) changes.push_back({Time::time(), RendererFrame()});
    }
    ASSERT_GE(changes.size(), 10u);
    for (std::size_t i = 2; i < changes.size(); ++i)
        ExpectWait(changes[i - 1].time, changes[i].time, CharacterSpriteAnimator::kCycleStepSeconds);

    animator_->StopCycle();
    animator_->StartCycle();
    changes = Trace(1.0);
    double shortest = 1.0;
    for (std::size_t i = 1; i < changes.size(); ++i)
        shortest = std::min(shortest, changes[i].time - changes[i - 1].time);
    EXPECT_LT(shortest, CharacterSpriteAnimator::kCycleStepSeconds - 1e-6) << "two cycles take turns";

    // One stop ends both, on the rest frame.
    animator_->StopCycle();
    Engine::RunSeconds(0.25);
    EXPECT_EQ(RendererFrame(), 0);
    EXPECT_EQ(Trace(0.5).size(), 1u) << "nothing runs any more";
}

TEST_F(CharacterSpriteAnimatorTest, PoseShowsOneOfTheTwoPoseFramesForAQuarterSecond) {
    animator_->LoadSkin("test/animator/full");
    std::set<int> poses;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        Random::InitState(seed);
        animator_->PlayPose();
        const std::vector<Change> changes = Trace(0.5);
        ASSERT_EQ(changes.size(), 2u) << seed;
        poses.insert(changes[0].frame);
        EXPECT_EQ(changes[1].frame, 0);
        ExpectWait(changes[0].time, changes[1].time, CharacterSpriteAnimator::kPoseSeconds);
        EXPECT_EQ(ImageFrame(), 0) << "the pose is the renderer's";
    }
    EXPECT_EQ(poses, (std::set<int>{2, 3}));
}

TEST_F(CharacterSpriteAnimatorTest, AShortSkinFallsBackToTheRestFrameAndSaysSoOnce) {
    animator_->LoadSkin("test/animator/short");  // rest and blink only
    ASSERT_EQ(animator_->sprites().size(), 2u);
    animator_->OnEnable();
    EXPECT_EQ(RendererFrame(), 1) << "a blink needs only frames 0 and 1";
    Engine::RunSeconds(0.2);
    animator_->PlayPose();
    EXPECT_EQ(RendererFrame(), 0);
    animator_->StartCycle();
    const std::vector<Change> changes = Trace(1.0);
    for (const Change& c : changes)
        EXPECT_TRUE(c.frame == 0 || c.frame == 1) << c.frame;
    EXPECT_EQ(log_->Count(LogType::Warning), 1u);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "test/animator/short"));

    // A new skin reports again.
    animator_->LoadSkin("test/animator/short");
    animator_->PlayPose();
    EXPECT_EQ(log_->Count(LogType::Warning), 2u);
}

TEST_F(CharacterSpriteAnimatorTest, TintAndClearTouchTheImageOnly) {
    animator_->LoadSkin("test/animator/full");
    animator_->SetTint(1.0f, 1.0f, 1.0f, 0.4f);
    EXPECT_EQ(image_->color(), Color(1.0f, 1.0f, 1.0f, 0.4f));
    EXPECT_EQ(renderer_->color(), Color::white());
    animator_->Clear();
    EXPECT_EQ(image_->color(), Color(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_FALSE(image_->sprite());
    EXPECT_EQ(RendererFrame(), 0);

    // Displays are found on active children when the animator wakes; without an image tint and clear
    // do nothing.
    Ref<GameObject> root = GameObject::Create("Card");
    Ref<GameObject> hidden = GameObject::Create("Hidden");
    hidden->transform().SetParent(&root->transform(), false);
    hidden->SetActive(false);
    hidden->AddComponent<Image>();
    Ref<GameObject> shown = GameObject::Create("Shown");
    shown->transform().SetParent(&root->transform(), false);
    Ref<SpriteRenderer> childRenderer = shown->AddComponent<SpriteRenderer>();
    Ref<CharacterSpriteAnimator> onRoot = root->AddComponent<CharacterSpriteAnimator>();
    EXPECT_EQ(onRoot->spriteRenderer(), childRenderer);
    EXPECT_FALSE(onRoot->image());
    onRoot->LoadSkin("test/animator/full");
    onRoot->SetTint(0.0f, 0.0f, 0.0f, 0.0f);
    onRoot->Clear();
    EXPECT_EQ(childRenderer->color(), Color::white());
    EXPECT_EQ(FrameOf(childRenderer->sprite()), 0);
    EXPECT_EQ(hidden->GetComponent<Image>()->color(), Color::white());
}

}  // namespace
}  // namespace quorvel
