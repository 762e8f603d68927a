// A generated run in the window: the run percentage over the board and the parallax backdrop behind it.
#include <gtest/gtest.h>

#if QUORVEL_HAVE_SDL2

#include <memory>
#include <string>

#include "core/autoplay/play_driver.h"
#include "core/director/game_director.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/ui/text_label.h"
#include "scenes/play/play_scene.h"
#include "tests/support/window_fixture.h"
#include "ui/framework/scene_loader.h"
#include "ui/play/play_widgets.h"

namespace quorvel {
namespace {

class WindowPlayWidgetsTest : public testing::WindowTest {
  protected:
    // Pixels of a window band (rows y0 to y1 from the top) that differ between two shots.
    static double ChangedShare(const RgbaImage& a, const RgbaImage& b, int y0, int y1) {
        int changed = 0, all = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < a.width; x += 2) {
                const testing::Pixel p = a.At(x, y), q = b.At(x, y);
                int d = 0;
                for (int k = 0; k < 3; ++k) d += std::abs(static_cast<int>(p[k]) - static_cast<int>(q[k]));
                changed += d > 6 ? 1 : 0;
                ++all;
            }
        }
        return all ? static_cast<double>(changed) / all : 0.0;
    }
};

// The same frame with and without the two: the backdrop shows behind the board low in the view (where
// its hills and peaks are) and leaves the sky at the top alone; the percentage shows where its label is.
TEST_F(WindowPlayWidgetsTest, ARunShowsItsPercentageOverTheParallaxBackdrop) {
    WindowBackend* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    PlayScene::Register();
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kRunParams, RunParams(7, 1.0f, 0.0f, 0.0f, 40, 10, 1));
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, args, false);
    Engine::RunFrame();
    Ref<GameDirector> director = GameDirector::Instance();
    ASSERT_TRUE(director);
    GameObject::Create("Player")->AddComponent<PlayDriver>()->director = director;
    Ref<RunProgressLabel> progress;
    ASSERT_TRUE(Engine::RunUntil(
        [&] {
            progress = FindObjectOfType<RunProgressLabel>();
            return director->State == PlayState::kPlaying && progress && progress->label &&
                   progress->label->text() != "0%";
        },
        60 * 30));
    Engine::RunFrames(30);
    Ref<ParallaxBackground> backdrop = FindObjectOfType<ParallaxBackground>();
    ASSERT_TRUE(backdrop);
    ASSERT_TRUE(progress->label->gameObject().activeInHierarchy());

    // Held still, so that the two shots differ only by what is switched off.
    Time::SetTimeScale(0.0f);
    Engine::RunFrames(3);
    const RgbaImage with = Shoot(*window, "_with");
    backdrop->gameObject().SetActive(false);
    progress->label->gameObject().SetActive(false);
    Engine::RunFrames(2);
    const RgbaImage without = Shoot(*window, "_without");
    Time::SetTimeScale(1.0f);
    ASSERT_FALSE(with.empty());
    ASSERT_FALSE(without.empty());

    const int top = static_cast<int>(window->viewport().y);
    const int height = static_cast<int>(window->viewport().height);
    EXPECT_GT(ChangedShare(with, without, top + height * 9 / 10, top + height), 0.15)
        << "the backdrop's hills at the bottom of the view";
    EXPECT_LT(ChangedShare(with, without, top, top + height / 20), 0.01) << "the sky at the top is left alone";

    const Vector2 label = PixelOf(*window, progress->label->gameObject());
    const int lx = static_cast<int>(label.x), ly = static_cast<int>(label.y);
    int lit = 0;
    for (int y = ly - 15; y <= ly + 15; ++y)
        for (int x = lx - 60; x <= lx + 60; ++x) {
            const testing::Pixel p = with.At(x, y), q = without.At(x, y);
            lit += (p[0] > 200 && p[1] > 200 && p[2] > 200 && (q[0] < 200 || q[1] < 200 || q[2] < 200)) ? 1 : 0;
        }
    EXPECT_GT(lit, 40) << "the percentage's white digits at " << lx << "," << ly;
}

}  // namespace
}  // namespace quorvel

#endif
