// The effects in a window under a (virtual) display: a pickup's count label over the board in the play
// scene, and a celebration's burst. Each test keeps its capture for a person to look at.
#include <gtest/gtest.h>

#include "core/autoplay/play_driver.h"
#include "core/director/game_director.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/random/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "fx/effects/celebration_effect.h"
#include "fx/effects/cell_graphic_label.h"
#include "fx/effects/ripple_effect.h"
#include "model/modes/play_modes.h"
#include "scenes/play/play_scene.h"
#include "tests/support/window_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

#if QUORVEL_HAVE_SDL2

using testing::Near;
using testing::Pixel;
using testing::Show;

class WindowEffectsTest : public testing::WindowTest {
  protected:
    // How many pixels of the capture inside a world box are near the colour.
    static int CountNear(const RgbaImage& shot, const WindowBackend& window, const Camera& camera,
                         Vector3 centre, float half, Color colour, int tolerance) {
        int n = 0;
        for (float y = -half; y <= half; y += 2.0f)
            for (float x = -half; x <= half; x += 2.0f)
                n += Near(At(shot, window, camera, centre + Vector3(x, y, 0)), colour, tolerance);
        return n;
    }
};

TEST_F(WindowEffectsTest, APickupsCountShowsOverItsCellInThePlayScene) {
    WindowBackend* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    PlayScene::Register();
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kLevelParams, LevelParams("w0_l0", 0, 0));
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
    Engine::RunFrame();
    GameObject::Create("Runner")->AddComponent<PlayDriver>()->director = GameDirector::Instance();
    Ref<CellGraphicLabel> label;
    ASSERT_TRUE(Engine::RunUntil(
        [&] {
            auto labels = FindObjectsOfType<CellGraphicLabel>();
            if (!labels.empty()) label = labels.front();
            return static_cast<bool>(label);
        },
        60 * 60));
    Engine::RunFrames(2);
    const RgbaImage& shot = Shoot(*window);
    ASSERT_FALSE(shot.empty());
    ASSERT_TRUE(label);
    ASSERT_EQ(label->text->text(), "1");
    // The number in the label's colour (white at 80% over the night blue) about the label's place, and
    // that colour nowhere in the sky beside it.
    const Camera& camera = *Camera::main();
    const Color drawn = Color::Lerp(camera.backgroundColor(), Color::white(), 0.8f);
    const float h = label->text->fontSize();
    const Vector3 at = label->transform().position();
    EXPECT_GT(CountNear(shot, *window, camera, at, 0.5f * h, drawn, 24), 6) << "the number over its cell";
    EXPECT_EQ(CountNear(shot, *window, camera, at + Vector3(0.0f, 2.5f * h, 0.0f), 0.5f * h, drawn, 24), 0);
}

TEST_F(WindowEffectsTest, ACelebrationBurstsInColourWhereItWasPlaced) {
    WindowBackend* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    Random::InitState(11);
    // One world unit per pixel, centred: the bursts land in [-width, width] x [-height, height].
    Ref<GameObject> cameraObject = GameObject::Create("Camera");
    cameraObject->transform().SetPosition({0, 0, -10});
    Ref<Camera> camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographicSize(static_cast<float>(Screen::height()) * 0.5f);
    camera->SetBackgroundColor(Color::black());

    Ref<GameObject> go = GameObject::Create("Celebration");
    Ref<ParticleSystem> particles = go->AddComponent<ParticleSystem>();
    particles->main().SetDuration(1.0f);
    particles->main().SetLoop(false);
    particles->main().SetStartLifetime(0.9f);
    particles->main().SetStartSpeed(260.0f);
    particles->main().SetStartSize(14.0f);
    particles->main().SetStartColor(Color(1.0f, 0.84f, 0.2f, 1.0f));
    particles->main().SetGravityModifier(25.0f);
    particles->shape().SetShape(ParticleShape::Circle);
    particles->colorOverLifetime().SetEnabled(true);
    particles->emission().SetRateOverTime(0.0f);
    particles->emission().SetBursts({{0.0f, 80}});
    Ref<CelebrationEffect> effect = go->AddComponent<CelebrationEffect>();
    effect->particles = particles;
    int bursts = 0;
    CelebrationEffect::BurstPlayed.Assign([&] { ++bursts; });

    // The first burst that lands in view.
    const Vector2 half = camera->halfExtents();
    auto inView = [&] {
        const Vector3 p = go->transform().position();
        return std::abs(p.x) < half.x - 150.0f && std::abs(p.y) < half.y - 150.0f;
    };
    ASSERT_TRUE(Engine::RunUntil([&] { return bursts > 0 && particles->isPlaying() && inView(); }, 60 * 30));
    const Vector3 centre = go->transform().position();
    Engine::RunFrames(12);
    const RgbaImage& shot = Shoot(*window);
    CelebrationEffect::BurstPlayed.Clear();
    ASSERT_FALSE(shot.empty());
    // A ring of gold around the place, some 50 units out after a fifth of a second, dark in the middle.
    const int gold = CountNear(shot, *window, *camera, centre, 90.0f, Color(1.0f, 0.84f, 0.2f), 70);
    EXPECT_GT(gold, 40) << "particles around the burst";
    EXPECT_TRUE(Near(At(shot, *window, *camera, centre), Color::black(), 10)) << "the middle has emptied";
    EXPECT_EQ(
        CountNear(shot, *window, *camera, centre + Vector3(0, 400, 0), 40.0f, Color(1, 0.84f, 0.2f), 70), 0);
}

TEST_F(WindowEffectsTest, RipplesSpreadOverTheWaterWhereTheyWereTouched) {
    WindowBackend* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    GameObject::Create("Camera")->AddComponent<Camera>()->SetBackgroundColor(Color::black());
    // The water fills a canvas over the whole screen, one unit a pixel; the event system takes presses.
    Ref<GameObject> canvasObject = GameObject::Create("Canvas");
    Ref<Canvas> canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvasObject->AddComponent<GraphicRaycaster>();
    Ref<GameObject> events = GameObject::Create("EventSystem");
    events->AddComponent<StandardInputModule>();
    events->AddComponent<EventSystem>();

    const Color water(0.1f, 0.35f, 0.55f, 1.0f);
    Ref<GameObject> go = GameObject::Create("Water");
    go->transform().SetParent(&canvasObject->transform(), false);
    Ref<RectTransform> rect = go->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    go->SetActive(false);
    go->AddComponent<RawImage>();
    Ref<RippleEffect> ripple = go->AddComponent<RippleEffect>();
    ripple->material = Material::Create("water", std::string(RippleEffect::kShader));
    ripple->material->SetColor(water);
    ripple->gravity = Vector2(0.0f, 0.0f);
    ripple->decay = 0.995f;
    go->SetActive(true);
    Engine::RunFrame();
    // Two presses a quarter of the height up, a quarter and three quarters across.
    const Rect view = window->viewport();
    for (const float x : {0.25f, 0.75f}) {
        UiInput::PointerDown(UiInput::kMouse, {x * view.width, 0.25f * view.height});
        UiInput::PointerUp(UiInput::kMouse, {x * view.width, 0.25f * view.height});
        Engine::RunFrame();
    }
    ASSERT_EQ(ripple->ripples.size(), 2u);
    Engine::RunFrames(30);
    const RgbaImage& shot = Shoot(*window);
    ASSERT_FALSE(shot.empty());
    auto pixel = [&](float x, float yUp) {
        return shot.At(static_cast<int>(view.x + x), static_cast<int>(view.y + view.height - 1 - yUp));
    };
    // Far from both rings: the plain water.
    EXPECT_TRUE(Near(pixel(0.5f * view.width, 0.97f * view.height), water, 12))
        << Show(pixel(0.5f * view.width, 0.97f * view.height));
    // Around each press the rings leave the water colour, lighter on the crests and darker between.
    for (const float x : {0.25f, 0.75f}) {
        int lighter = 0, darker = 0;
        for (float r = 4.0f; r < 120.0f; r += 2.0f) {
            const Pixel p = pixel(x * view.width + r, 0.25f * view.height);
            lighter += p[2] > water.b * 255.0f + 12.0f;
            darker += p[2] < water.b * 255.0f - 12.0f;
        }
        EXPECT_GT(lighter, 3) << x;
        EXPECT_GT(darker, 3) << x;
    }
}

#endif  // QUORVEL_HAVE_SDL2

}  // namespace
}  // namespace quorvel
