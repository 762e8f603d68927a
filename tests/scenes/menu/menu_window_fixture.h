// The menu in a window: a pinned date, the home screen's services cleared, the scenes registered, and
// the helpers the menu's window tests walk the screens with.
#pragma once

#include <gtest/gtest.h>

#if QUORVEL_HAVE_SDL2

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/clock/wall_clock.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/play/play_scene.h"
#include "tests/support/scene_paths.h"
#include "tests/support/window_fixture.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/scene_root.h"

namespace quorvel::testing {

class MenuWindowTest : public WindowTest {
  protected:
    // The window, the date of 10 March 2024 at noon, no home services and both scenes registered.
    void OpenMenuWindow(WindowOptions options = Fixed()) {
        window_ = OpenWindow(options);
        ASSERT_NE(window_, nullptr);
        PinDate();
        HomeScreen::services = HomeServices{};
        MenuScene::Register();
        PlayScene::Register();
    }
    void PinDate() {
        clock_ = std::make_shared<FixedWallClock>(LocalDateTime{2024, 3, 10, 12, 0, 0});
        WallClock::SetCurrent(clock_);
    }
    void TearDown() override {
        WallClock::SetCurrent(nullptr);
        EngineTest::TearDown();
    }

    Vector2 PixelOf(const GameObject& object) const { return WindowTest::PixelOf(*window_, object); }
    void ClickAt(Vector2 p) {
        PushClick(*window_, p);
        Engine::RunFrame();
    }
    void Click(const GameObject& object) { ClickAt(PixelOf(object)); }
    static Ref<GameObject> Find(const GameObject& root, const std::string& path) { return FindPath(root, path); }
    static Ref<HomeScreen> Home() {
        for (const Ref<HomeScreen>& h : FindObjectsOfType<HomeScreen>(true)) return h;
        return {};
    }
    // The loudest sample the mixer renders over some frames.
    static float Peak(int frames) {
        Mixer* mixer = Mixer::Current();
        if (!mixer) return -1.0f;
        mixer->StartCapture();
        Engine::RunFrames(frames);
        mixer->StopCapture();
        float peak = 0.0f;
        for (float s : mixer->captured()) peak = std::max(peak, std::fabs(s));
        return peak;
    }
    // Until neither navigator moves, then a second and a half for the screens' own animations.
    static void Settle() {
        Ref<UiRoot> root = SceneRoot::GetUiRoot();
        ASSERT_TRUE(root);
        ASSERT_TRUE(Engine::RunUntil([&] {
            return !root->mainNavigator->InTransition() && !root->popupNavigator->InTransition();
        }, 600));
        Engine::RunFrames(90);
    }

    WindowBackend* window_ = nullptr;
    std::shared_ptr<FixedWallClock> clock_;
};

}  // namespace quorvel::testing

#endif
