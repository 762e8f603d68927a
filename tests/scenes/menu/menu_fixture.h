// The menu road for tests: the splash, menu and play scenes registered, a 1920 x 1080 screen, a pinned
// wall clock, and helpers to find the menu's screens and press their buttons through the event system.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/clock/wall_clock.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "model/log/game_log.h"
#include "platform/network/host_resolver.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/play/play_scene.h"
#include "tests/support/scene_paths.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_host_resolver.h"
#include "ui/framework/dialog_popup.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/scene_root.h"

namespace quorvel::testing {

class MenuTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(1920, 1080, false);
        PlatformInfo::SetForTests(PlatformInfo::kPhone);
        clock_ = std::make_shared<FixedWallClock>(LocalDateTime{2024, 3, 10, 12, 0, 0});
        WallClock::SetCurrent(clock_);
        HomeScreen::services = HomeServices{};
        MenuScene::Register();
        PlayScene::Register();
        // No network and no game services in tests: every check answers at once, offline.
        HomeScreen::services = HomeServices{};
        HomeScreen::services.isSignedIn = [] { return false; };
        HomeScreen::services.checkConnection = [](std::function<void(bool)> done) { done(false); };
        // The scene's connectivity probe asks this resolver: offline unless a test says otherwise.
        resolver_ = std::make_shared<ScriptedHostResolver>();
        HostResolvers::Set(resolver_);
    }
    void TearDown() override {
        HomeScreen::services = HomeServices{};
        HostResolvers::Set(nullptr);
        WallClock::SetCurrent(nullptr);
        PlatformInfo::SetForTests(std::nullopt);
        EngineTest::TearDown();
    }

    static int ActiveScene() { return SceneManager::GetActiveScene().buildIndex; }
    static bool RunUntil(const std::function<bool()>& done, int frames = 60 * 10) {
        return Engine::RunUntil(done, frames);
    }
    // From scene 0 to the menu with its first screen up and settled.
    void BootToHome() {
        SceneManager::LoadScene(MenuScene::kSplashIndex);
        Engine::RunFrame();
        ASSERT_TRUE(RunUntil([] { return ActiveScene() == MenuScene::kMenuIndex; })) << "the splash hands over";
        ASSERT_TRUE(RunUntil([this] { return Home() && Home()->gameObject().activeInHierarchy(); }))
            << "the home screen shows";
        Settle();
        DeclineCloudQuestion();
    }
    // A first run asks about the cloud copy: no, pressed on the dialog.
    void DeclineCloudQuestion() {
        Ref<UiRoot> root = Root();
        ScreenBase* popup = root ? root->popupNavigator->GetCurrentScreen() : nullptr;
        if (!popup || !popup->gameObject().activeInHierarchy() || !dynamic_cast<DialogPopup*>(popup)) return;
        Ref<GameObject> no = Find(popup->gameObject(), "Panel/Button1");
        ASSERT_TRUE(no) << "the cloud question's second button";
        Click(*no);
        Settle();
    }
    static Ref<UiRoot> Root() { return SceneRoot::GetUiRoot(); }
    static Ref<HomeScreen> Home() {
        Ref<UiRoot> root = Root();
        if (!root || !root->mainNavigator) return {};
        for (const Ref<HomeScreen>& h : FindObjectsOfType<HomeScreen>(true)) return h;
        return {};
    }
    // Until no navigator moves and the page's buttons have grown.
    static void Settle() {
        Ref<UiRoot> root = Root();
        ASSERT_TRUE(RunUntil([&] {
            return root && !root->mainNavigator->InTransition() && !root->popupNavigator->InTransition();
        })) << "a transition hangs";
        Engine::RunFrames(120);
    }
    // A click in the middle of an element, through the event system.
    static void Click(const GameObject& object) {
        RectTransform* rect = RectTransform::Of(object);
        ASSERT_NE(rect, nullptr) << object.name();
        const Rect r = rect->WorldRect();
        UiInput::Click({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        Engine::RunFrame();
    }
    static Ref<GameObject> Find(const GameObject& root, const std::string& path) {
        return testing::FindPath(root, path);
    }
    // The popup of that prefab on the popup navigator, settled; none (and a failure) when it did not show.
    template <class T>
    static Ref<T> OpenPopup(const char* prefab, const char* what) {
        Root()->popupNavigator->Show(Prefabs::Get(prefab));
        Settle();
        for (const Ref<T>& s : FindObjectsOfType<T>(true))
            if (s->gameObject().activeInHierarchy()) return s;
        ADD_FAILURE() << what << " shows";
        return {};
    }

    std::shared_ptr<FixedWallClock> clock_;
    std::shared_ptr<ScriptedHostResolver> resolver_;
};

}  // namespace quorvel::testing
