// The UI root's dialog in a real (or virtual) window: drawn from its prefab file with texts in two
// languages (compared by region), a mouse click on a button calling back with its index, and Escape
// pressing the dialog's back button. Without a display these skip; the xvfb ctest entry requires them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/input/input_controller.h"
#include "engine/backend/window_backend.h"
#include "engine/io/files.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "platform/localisation/language_manager.h"
#include "tests/support/window_fixture.h"
#include "tools/artgen/default_sprites.h"
#include "ui/framework/back_key_button.h"
#include "ui/framework/dialog_popup.h"
#include "ui/framework/screen_prefab_types.h"
#include "ui/framework/ui_root.h"

#if QUORVEL_HAVE_SDL2
#define SDL_MAIN_HANDLED
#include <SDL.h>
#endif

namespace quorvel {
namespace {

#if QUORVEL_HAVE_SDL2

using testing::Pixel;

struct Box {
    int x0, y0, x1, y1;  // window pixels from the top left
};

// Fills its parent: the screens' stretched parts need a rectangle all the way up to the canvas.
inline Ref<RectTransform> Stretch(GameObject& object) {
    Ref<RectTransform> rect = object.AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    return rect;
}

bool Dark(Pixel p) {
    return p[0] + p[1] + p[2] < 3 * 100;
}

template <class F>
int Count(const RgbaImage& shot, Box b, F&& test) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            if (test(shot.At(x, y))) ++n;
    return n;
}

class WindowDialogTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WindowOptions o = Fixed();
        o.audio = false;
        window_ = OpenWindow(o);
        ASSERT_NE(window_, nullptr);
        RegisterDefaultSprites();
        RegisterScreenPrefabTypes();
        LanguageManager::DestroyInstance();
        BackKeyButton::ResetForTests();

        Ref<Camera> camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->SetBackgroundColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
        Ref<GameObject> events = GameObject::Create("EventSystem");
        events->AddComponent<StandardInputModule>();
        events->AddComponent<EventSystem>();
        GameObject::Create("Input")->AddComponent<InputController>();

        Ref<GameObject> canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>()->SetReferenceResolution({1920, 1080});
        canvasObject->AddComponent<GraphicRaycaster>();
        Ref<GameObject> rootObject = GameObject::Create("UiRoot");
        rootObject->SetActive(false);
        rootObject->transform().SetParent(&canvasObject->transform(), false);
        Stretch(*rootObject);
        root_ = rootObject->AddComponent<UiRoot>();
        Ref<GameObject> popupObject = GameObject::Create("Popups");
        popupObject->transform().SetParent(&rootObject->transform(), false);
        Stretch(*popupObject);
        Ref<GameObject> container = GameObject::Create("PopupScreens");
        container->transform().SetParent(&popupObject->transform(), false);
        Stretch(*container);
        container->SetActive(false);
        popups_ = popupObject->AddComponent<ScreenNavigator>();
        popups_->container = container;
        root_->dialogPrefab = Prefabs::Get("ui/dialog");
        ASSERT_TRUE(root_->dialogPrefab);
        popups_->screenPrefabs = {root_->dialogPrefab};
        root_->popupNavigator = popups_;
        rootObject->SetActive(true);
        Engine::RunFrame();
        dialog_ = RefCast<DialogPopup>(popups_->InstanceOf(root_->dialogPrefab));
        ASSERT_TRUE(dialog_);
    }
    void TearDown() override {
        LanguageManager::DestroyInstance();
        EngineTest::TearDown();
    }

    // Two buttons: a green "yes" and a red "no"; the callback notes the index.
    void ShowQuestion() {
        LanguageManager& texts = LanguageManager::Instance();
        root_->ShowDialog(1, texts.GetTextValue(UiRoot::kLinkPromptKey), 2, {Color(0, 1, 0, 1), Color(1, 0, 0, 1)},
                          {texts.GetTextValue(UiRoot::kLinkYesKey), texts.GetTextValue(UiRoot::kLinkNeverKey)},
                          [this](int i) { pressed_.push_back(i); });
        Engine::RunUntil([this] { return !popups_->InTransition(); }, 200);
        Engine::RunSeconds(0.5);  // the opening animation
    }
    // An element's rectangle in window pixels (canvas world space is screen pixels from the bottom).
    Box BoxOf(const GameObject& object) const {
        const Rect r = RectTransform::Of(object)->WorldRect();
        const int h = window_->outputHeight();
        return {static_cast<int>(r.x) + 2, h - static_cast<int>(r.y + r.height) + 2,
                static_cast<int>(r.x + r.width) - 2, h - static_cast<int>(r.y) - 2};
    }
    void Click(Box b) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = window_->windowId();
        e.button.state = SDL_PRESSED;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = (b.x0 + b.x1) / 2;
        e.button.y = (b.y0 + b.y1) / 2;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        Engine::RunFrames(2);
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window_->windowId();
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        Engine::RunFrame();
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        Engine::RunFrames(2);
    }

    WindowBackend* window_ = nullptr;
    Ref<UiRoot> root_;
    Ref<ScreenNavigator> popups_;
    Ref<DialogPopup> dialog_;
    std::vector<int> pressed_;
};

TEST_F(WindowDialogTest, ADialogIsDrawnInTwoLanguagesItsButtonsCallBackAndEscapePressesBack) {
    ShowQuestion();
    const Box message = BoxOf(dialog_->messageText->gameObject());
    const Box yes = BoxOf(dialog_->buttons[0]->gameObject());
    const Box no = BoxOf(dialog_->buttons[1]->gameObject());
    const RgbaImage english = Shoot(*window_, "-en");
    EXPECT_FALSE(dialog_->buttons[2]->gameObject().activeSelf());
    // The shade darkens the camera's colour at the corner; the accents fill their buttons.
    const Pixel corner = english.At(20, 20);
    EXPECT_LT(corner[2], 0.6 * 255 * 0.6) << testing::Show(corner);
    const int area = (yes.x1 - yes.x0) * (yes.y1 - yes.y0);
    EXPECT_GT(Count(english, yes, [](Pixel p) { return p[1] > 150 && p[0] < 120; }), area / 3) << "green";
    EXPECT_GT(Count(english, no, [](Pixel p) { return p[0] > 150 && p[1] < 120; }), area / 3) << "red";
    const int inkEnglish = Count(english, message, Dark);
    EXPECT_GT(inkEnglish, 300) << "the message is written";

    // The same dialog shown again in German: its message region changes, its buttons' colours do not.
    popups_->HideCurrent();
    Engine::RunUntil([this] { return !popups_->InTransition(); }, 200);
    ASSERT_TRUE(LanguageManager::Instance().ChangeLanguage("de"));
    ShowQuestion();
    const RgbaImage german = Shoot(*window_, "-de");
    EXPECT_GT(Count(german, message, Dark), 300);
    int changed = 0;
    for (int y = message.y0; y < message.y1; ++y)
        for (int x = message.x0; x < message.x1; ++x)
            if (Dark(english.At(x, y)) != Dark(german.At(x, y))) ++changed;
    EXPECT_GT(changed, 200) << "another text";
    EXPECT_GT(Count(german, yes, [](Pixel p) { return p[1] > 150 && p[0] < 120; }), area / 3);

    Click(no);
    EXPECT_EQ(pressed_, std::vector<int>{1});
    Click(yes);
    EXPECT_EQ(pressed_, (std::vector<int>{1, 0}));
    EXPECT_EQ(popups_->GetCurrentScreen(), dialog_.get()) << "the dialog waits for its callback to close it";

    // Escape is the back key: the dialog's back button (its "no") clicks.
    Ref<BackKeyButton> back = dialog_->buttons[1]->gameObject().AddComponent<BackKeyButton>();
    back->priority = BackKeyButton::kPopupPriority;
    Engine::RunFrame();
    Key(SDLK_ESCAPE);
    EXPECT_EQ(pressed_, (std::vector<int>{1, 0, 1}));
}

#endif

}  // namespace
}  // namespace quorvel
