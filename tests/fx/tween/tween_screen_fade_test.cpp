// The screen-fade overlay: made once, transparent until faded, moved and re-textured, gone with a
// destroy (at the end of the frame) or a scene change; and the fades that tint it.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_queue.h"
#include "engine/render/screen_image.h"
#include "engine/scene/scene_manager.h"
#include "tests/fx/tween/tween_fixture.h"

namespace quorvel {
namespace {

using testing::TweenTest;

class TweenScreenFadeTest : public TweenTest {
  protected:
    void SetUp() override {
        TweenTest::SetUp();
        InputDriver::SetScreenSize(64, 36);
        Engine::RunFrame();
    }
    static Ref<ScreenImage> Overlay() { return TweenEngine::screenFadeObject->GetComponent<ScreenImage>(); }
};

TEST_F(TweenScreenFadeTest, OneOverlayAtATimeTransparentUntilFadedAndGoneAfterItsFrame) {
    Ref<GameObject> fade = TweenEngine::EnsureScreenFade();
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->transform().position(), Vector3(0.5f, 0.5f, 999999));
    ASSERT_TRUE(Overlay());
    EXPECT_EQ(Overlay()->color(), Color(0.5f, 0.5f, 0.5f, 0));
    ASSERT_TRUE(Overlay()->texture());
    EXPECT_EQ(Overlay()->texture()->width(), 64);
    EXPECT_EQ(Overlay()->texture()->height(), 36);
    EXPECT_EQ(Overlay()->texture()->averageColor(), Color::black());
    EXPECT_FALSE(TweenEngine::EnsureScreenFade());

    TweenEngine::ScreenFadeDepth(5);
    EXPECT_EQ(fade->transform().position(), Vector3(0.5f, 0.5f, 5));
    Strong<Texture2D> white = TweenEngine::ScreenTexture(Color::white());
    TweenEngine::ScreenFadeSwap(white);
    EXPECT_EQ(Overlay()->texture(), white);

    TweenEngine::ScreenFadeDestroy();
    EXPECT_FALSE(TweenEngine::EnsureScreenFade());  // still there until the frame ends
    Engine::RunFrame();
    EXPECT_FALSE(fade);
    Ref<GameObject> again = TweenEngine::EnsureScreenFade(white, 3);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->transform().position().z, 3.0f);

    // A scene change takes it with the scene.
    SceneManager::Register(2, "Other", [] {});
    SceneManager::LoadScene(2);
    Engine::RunFrame();
    EXPECT_FALSE(again);
    EXPECT_TRUE(TweenEngine::EnsureScreenFade());
}

TEST_F(TweenScreenFadeTest, FadesTintTheOverlayToAnAlphaOrFromOneBack) {
    TweenEngine::EnsureScreenFade();
    TweenEngine::ScreenFadeTo(1.0f, 0.5f);
    Engine::RunSeconds(1.0);
    EXPECT_EQ(Overlay()->color(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Overlay()->DrawColor(), Color::black());  // the texture's black, opaque

    TweenEngine::ScreenFadeTo(0.0f, 0.5f);
    Engine::RunSeconds(1.0);
    TweenEngine::ScreenFadeFrom(0.8f, 0.5f);
    EXPECT_FLOAT_EQ(Overlay()->color().a, 0.8f);  // at once
    Engine::RunSeconds(1.0);
    EXPECT_EQ(Overlay()->color().a, 0.0f);

    // The overlay is the last thing the camera draws.
    Ref<Camera> camera = Make("Camera", {0, 0, -10})->AddComponent<Camera>();
    const auto draws = RenderQueue::Collect(*camera);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().overlay, Overlay());
}

}  // namespace
}  // namespace quorvel
