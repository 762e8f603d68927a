// A headless play scene with its screens, opened as the menu opens it, and the means to press the
// screens' buttons through the event system on the fixed-step clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/director/game_director.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "scenes/play/play_scene.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/overlay_pause_flag.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/screen_navigator.h"
#include "ui/play/game_hud.h"
#include "ui/play/main_menu_screen.h"
#include "ui/play/network_guard.h"
#include "ui/play/play_adverts.h"
#include "ui/play/results_screen.h"

namespace quorvel::testing {

// Loads the play scene through SceneLoader and looks its parts up afresh on each call, so a lookup
// follows the scene loaded now. The HUD and the results are both reached through the overlay's
// main navigator, and their lookups come back empty while the overlay or navigator is missing. A
// press goes from a child path to an object, from the object to a screen point, and from the point
// to a click. Open comes first, since the lookups need a loaded scene.
class PlayScreensTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayScene::Register();
        // These settings are static and would carry over from an earlier test. The network probe
        // answers true inside the call, so nothing waits for a reply.
        PlayAdverts::offline() = {};
        OverlayPauseFlag::value = false;
        NetworkGuard::probe() = [](std::function<void(bool)> done) { done(true); };
    }

    static ScreenArgsRef LevelArgs(int world, int level) {
        auto args = std::make_shared<ScreenArgs>();
        args->Set(ArgKeys::kLevelParams,
                  LevelParams("w" + std::to_string(world) + "_l" + std::to_string(level), world, level));
        return args;
    }

    // Opens the play scene and runs until the HUD is the overlay's current screen.
    void Open(ScreenArgsRef args) {
        SceneLoader::LoadScene(PlayScene::kBuildIndex, false, std::move(args), false);
        // Finding the HUD is not enough, as its object can exist while inactive, so the wait also
        // asks for it to be active.
        ASSERT_TRUE(Engine::RunUntil([] { return Hud() && Hud()->gameObject().activeInHierarchy(); }, 300))
            << "the HUD never showed";
        Engine::RunSeconds(0.5);
    }

    static Ref<GameDirector> Director() { return GameDirector::Instance(); }
    static Ref<MainMenuScreen> Overlay() { return MainMenuScreen::Instance(); }
    template <class T>
    static T* Current(const Ref<ScreenNavigator>& navigator) {
        // Null means either no current screen or one of another type, so a wait on this ends only
        // once a T is showing.
        return navigator ? dynamic_cast<T*>(navigator->GetCurrentScreen()) : nullptr;
    }
    static Ref<GameHud> Hud() {
        Ref<MainMenuScreen> overlay = Overlay();
        if (!overlay || !overlay->mainNavigator) return {};
        Ref<ScreenBase> screen = overlay->mainNavigator->InstanceOf(overlay->overlayScreenC);
        return screen ? Ref<GameHud>::FromThis(dynamic_cast<GameHud*>(screen.get())) : Ref<GameHud>();
    }
    static Ref<ResultsScreen> Results() {
        Ref<MainMenuScreen> overlay = Overlay();
        if (!overlay || !overlay->mainNavigator) return {};
        Ref<ScreenBase> screen = overlay->mainNavigator->InstanceOf(overlay->overlayScreenB);
        return screen ? Ref<ResultsScreen>::FromThis(dynamic_cast<ResultsScreen*>(screen.get())) : Ref<ResultsScreen>();
    }

    // The object at a path of child names below the root ("Panel/Start").
    static Ref<GameObject> Child(const GameObject& root, const std::string& path) {
        const Transform* at = &root.transform();
        std::size_t from = 0;
        while (at && from <= path.size()) {
            // The last name has no slash after it, so the end is clamped to the path's size.
            // "Panel/Start" gives 0 to 5, then 6 to 11, and the next start, 12, ends the loop.
            const std::size_t to = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, to - from);
            const Transform* next = nullptr;
            // The loop runs on after a match, so the last of several children with the same name
            // wins.
            for (int i = 0; i < at->childCount(); ++i)
                if (at->GetChild(i)->gameObject().name() == name) next = at->GetChild(i);
            at = next;
            from = to + 1;
        }
        return at ? Ref<GameObject>::FromThis(&at->gameObject()) : Ref<GameObject>();
    }

    // The object's middle on the screen.
    static Vector2 ScreenPoint(const GameObject& object) {
        // Brings the layout up to date first, so the corners reflect changes made since the last
        // frame.
        Canvas::ForceUpdateCanvases();
        Ref<RectTransform> rect = object.GetComponent<RectTransform>();
        if (!rect) return {};
        const std::array<Vector3, 4> c = rect->GetWorldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }

    // A click through the event system, and a frame for it to land.
    static void Click(const Ref<GameObject>& object) {
        // An empty Ref, such as Child returns for a wrong path, fails here before it is
        // dereferenced.
        ASSERT_TRUE(static_cast<bool>(object));
        UiInput::Click(ScreenPoint(*object));
        Engine::RunFrame();
    }
    template <class T>
    static void Click(const Ref<T>& component) {
        ASSERT_TRUE(static_cast<bool>(component));
        Click(component->gameObjectRef());
    }
};

}  // namespace quorvel::testing
