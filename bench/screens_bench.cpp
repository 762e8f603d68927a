// The screen framework at rest: a UI root with its two navigators, a screen and the dialog from its file
// shown over it, and in the controller mode a pulsing focus pop-in; whole headless frames once everything
// has settled, with the heap allocations per frame counted (none), against the 16.7 ms budget.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/allocation_counter.h"
#include "engine/animation/runtime_animator_controller.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "fx/ui/pop_in_animator.h"
#include "model/log/game_log.h"
#include "ui/framework/dialog_popup.h"
#include "ui/framework/screen_prefab_types.h"
#include "ui/framework/ui_root.h"

namespace {

using namespace quorvel;

Ref<GameObject> Stretched(const std::string& name, GameObject* parent) {
    Ref<GameObject> o = GameObject::Create(name);
    if (parent) o->transform().SetParent(&parent->transform(), false);
    Ref<RectTransform> r = o->AddComponent<RectTransform>();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    return o;
}

// The container hangs below the navigator's own object and is switched off at once; "Main" gives
// "MainScreens". The prefab list and container are plain fields filled in after AddComponent, so
// the caller keeps the root inactive until this has returned.
Ref<ScreenNavigator> Navigator(GameObject& root, const std::string& name, std::vector<Ref<Prefab>> prefabs) {
    Ref<GameObject> object = Stretched(name, &root);
    Ref<GameObject> container = Stretched(name + "Screens", object.get());
    container->SetActive(false);
    Ref<ScreenNavigator> n = object->AddComponent<ScreenNavigator>();
    n->screenPrefabs = std::move(prefabs);
    n->container = container;
    return n;
}

void BM_ScreensAtRestWithADialog(benchmark::State& state) {
    EngineOptions options;
    // A folder under the system's temp directory keeps whatever the engine stores away from a real
    // player's data.
    options.persistentDataPath = (std::filesystem::temp_directory_path() / "quorvel-bench").string();
    options.audio = false;
    Engine::Boot(std::move(options));
    Screen::SetResolution(1920, 1080, false);
    PlatformInfo::SetForTests(PlatformInfo::kController);
    RegisterScreenPrefabTypes();
    Ref<GameObject> events = GameObject::Create("EventSystem");
    events->AddComponent<StandardInputModule>();
    events->AddComponent<EventSystem>();
    Ref<GameObject> canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    Ref<GameObject> rootObject = Stretched("UiRoot", canvas.get());
    // Inactive while it is wired: the dialog prefab and both navigators are assigned first, and
    // SetActive(true) below brings up a complete root.
    rootObject->SetActive(false);
    Ref<UiRoot> root = rootObject->AddComponent<UiRoot>();
    Ref<Prefab> dialog = Prefabs::Get("ui/dialog");
    root->dialogPrefab = dialog;
    // The prefab is a builder function. It passes no parent, so Stretched leaves the new screen
    // unattached.
    Ref<Prefab> home = Prefabs::Register("bench/home", [] {
        Ref<GameObject> go = Stretched("Home", nullptr);
        go->AddComponent<Animator>(Strong<RuntimeAnimatorController>(AnimatorControllers::Load("screen")));
        go->AddComponent<SimpleScreenA>();
        return go;
    });
    root->mainNavigator = Navigator(*rootObject, "Main", {home});
    root->popupNavigator = Navigator(*rootObject, "Popups", {dialog});
    rootObject->SetActive(true);
    Engine::RunFrame();
    root->mainNavigator->Show(home, nullptr, 0.0f);
    // Three colours and three labels match the count of 3 passed before them. The callback is
    // empty because no button is pressed here.
    root->ShowDialog(0, "At rest", 3, {Color(0, 1, 0, 1), Color(1, 1, 0, 1), Color(1, 0, 0, 1)},
                     {"One", "Two", "Three"}, [](int) {});
    // Simulated time for the screen and dialog to finish appearing before the focused button is
    // looked up.
    Engine::RunSeconds(2.0);
    // The focused button pulses.
    Ref<ScreenBase> shown = root->popupNavigator->currentScreen();
    // Either step can come back empty, with no screen shown or nothing selectable on it. The empty
    // reference is then carried on to pop, and the benchmark still runs, without the pulse.
    Ref<GameObject> focus = shown ? shown->GetFirstActiveSelectable() : Ref<GameObject>();
    Ref<PopInAnimator> pop = focus ? focus->AddComponent<PopInAnimator>() : Ref<PopInAnimator>();
    Engine::RunFrame();
    if (pop) pop->Play();
    // A second of pulsing before the count starts, so that allocations made when the animation
    // begins are not charged to the measured frames.
    Engine::RunSeconds(1.0);

    long long frames = 0;
    const long long before = quorvel::bench::allocations.load();
    for (auto _ : state) {
        Engine::RunFrame();
        ++frames;
    }
    // Read before the counters are filled in, since adding entries to that map allocates too.
    const long long allocations = quorvel::bench::allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
    // Shows whether the pulse was still running at the end; 0 means that it stopped or was never
    // attached, so the frames measured less than intended.
    state.counters["pulsing"] = pop && pop->playing() ? 1 : 0;
    Engine::Shutdown();
}
BENCHMARK(BM_ScreensAtRestWithADialog)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
