// A UI scene for the screen framework's tests: an event system, a 1920 x 1080 canvas, a UI root with its
// main and popup navigators, three plain screens and the dialog from its prefab file.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/runtime_animator_controller.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"
#include "ui/framework/screen_prefab_types.h"
#include "ui/framework/ui_root.h"

namespace quorvel::testing {

// A screen that notes its shows and hides.
class ProbeScreen : public ScreenBase {
  public:
    int shows = 0;
    int hides = 0;
    // Kept as the same shared pointer, so tests can check that the very table they passed arrived.
    ScreenArgsRef lastArgs;
    void OnShow(const ScreenArgsRef& args) override {
        // The base does its own part first; without this call the screen would lose the base
        // behaviour that other tests check.
        ScreenBase::OnShow(args);
        ++shows;
        lastArgs = args;
    }
    void OnHide() override {
        ScreenBase::OnHide();
        ++hides;
    }
};

// Builds the whole scene anew for each test. The main navigator owns A, B and C and the popup
// navigator the dialog and C, so C exists once in each.
class ScreenFixture : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A fixed mode for every test; those about controller focus change it themselves.
        PlatformInfo::SetForTests(PlatformInfo::kPhone);
        RegisterScreenPrefabTypes();
        events_ = MakeEventSystem();
        canvas_ = MakeCanvas();
        screenA_ = ScreenPrefab("A");
        screenB_ = ScreenPrefab("B");
        screenC_ = ScreenPrefab("C");

        // Wired before it wakes, as a prefab file would.
        Ref<GameObject> rootObject = GameObject::Create("UiRoot");
        // Off until the navigators and the dialog are assigned, since adding a component to an
        // active object could wake it with these still empty.
        rootObject->SetActive(false);
        rootObject->transform().SetParent(&canvas_->transform(), false);
        root_ = rootObject->AddComponent<UiRoot>();
        main_ = Navigator(*rootObject, "Main", {screenA_, screenB_, screenC_});
        popups_ = Navigator(*rootObject, "Popups", {Prefabs::Get("ui/dialog"), screenC_});
        root_->mainNavigator = main_;
        root_->popupNavigator = popups_;
        root_->dialogPrefab = Prefabs::Get("ui/dialog");
        // Stops the set-up here if the dialog's file cannot be loaded, with a message that names
        // the cause.
        ASSERT_TRUE(root_->dialogPrefab) << "the dialog's prefab file";
        rootObject->SetActive(true);
        Engine::RunFrame();  // the root's start wires and makes the screens
    }
    void TearDown() override {
        // Takes the forced platform away again, so it does not carry over to tests outside this
        // fixture.
        PlatformInfo::SetForTests(std::nullopt);
        UiFixture::TearDown();
    }

    // A stretched screen with the shared screen animator.
    static Ref<Prefab> ScreenPrefab(const std::string& name) {
        // The name is captured by value, because the function is kept and can run after this call
        // has returned.
        return Prefabs::Register("test/" + name, [name] {
            Ref<GameObject> go = GameObject::Create(name);
            Ref<RectTransform> rect = go->AddComponent<RectTransform>();
            // Anchors on opposite corners with no extra size make the screen as large as its
            // parent.
            rect->SetAnchorMin({0, 0});
            rect->SetAnchorMax({1, 1});
            rect->SetSizeDelta({0, 0});
            go->AddComponent<CanvasGroup>();
            // All three screens use the same controller, so their closing times are alike.
            go->AddComponent<Animator>(Strong<RuntimeAnimatorController>(AnimatorControllers::Load("screen")));
            go->AddComponent<ProbeScreen>();
            return go;
        });
    }

    // Makes a navigator object with a stretched container as its child. The container starts
    // switched off, and the parent has to be inactive so that the prefabs and the container are in
    // place before anything wakes.
    static Ref<ScreenNavigator> Navigator(GameObject& parent, const std::string& name,
                                          std::vector<Ref<Prefab>> prefabs) {
        Ref<GameObject> object = GameObject::Create(name);
        object->transform().SetParent(&parent.transform(), false);
        Ref<GameObject> container = GameObject::Create(name + "Screens");
        container->transform().SetParent(&object->transform(), false);
        Ref<RectTransform> rect = container->AddComponent<RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        container->SetActive(false);
        Ref<ScreenNavigator> navigator = object->AddComponent<ScreenNavigator>();
        navigator->screenPrefabs = std::move(prefabs);
        navigator->container = container;
        return navigator;
    }

    // Finds the instance the navigator made of a prefab, as the asked type. It is an empty
    // reference when there is no instance, so callers must not use it before the root has started.
    template <class T = ProbeScreen>
    Ref<T> ScreenOf(const Ref<ScreenNavigator>& navigator, const Ref<Prefab>& prefab) const {
        Ref<ScreenBase> screen = navigator->InstanceOf(prefab);
        return screen ? RefCast<T>(screen) : Ref<T>();
    }
    Ref<ProbeScreen> A() const { return ScreenOf(main_, screenA_); }
    Ref<ProbeScreen> B() const { return ScreenOf(main_, screenB_); }
    Ref<ProbeScreen> C() const { return ScreenOf(main_, screenC_); }

    // Runs until the navigator's requests have all ended.
    static void Settle(const Ref<ScreenNavigator>& navigator) {
        // Gives up after 600 frames, so a transition that never ends fails the test instead of
        // hanging it. The ASSERT returns from Settle only, not from the test.
        ASSERT_TRUE(Engine::RunUntil([&] { return !navigator->InTransition(); }, 600)) << "transition hangs";
    }

    // Clicks the middle of an element through the event system.
    static void ClickOn(const GameObject& object) {
        RectTransform* rect = RectTransform::Of(object);
        ASSERT_NE(rect, nullptr);
        const Rect r = rect->WorldRect();
        // Half the width and height from the corner: x 100 with width 40 gives 120. The frame
        // after it lets the event system handle the click.
        UiInput::Click({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        Engine::RunFrame();
    }

    Ref<EventSystem> events_;
    Ref<Canvas> canvas_;
    Ref<Prefab> screenA_, screenB_, screenC_;
    Ref<UiRoot> root_;
    Ref<ScreenNavigator> main_, popups_;
};

}  // namespace quorvel::testing
