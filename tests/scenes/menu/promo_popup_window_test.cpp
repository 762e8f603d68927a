// The promotion popup in a window under Xvfb: opened by a mouse click on the home screen's button, with
// its catalogue served from 127.0.0.1, drawn over the shaded menu (capture in the test output folder,
// compared loosely by region), and closed with Escape.
#include <gtest/gtest.h>

#if QUORVEL_HAVE_SDL2

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/clock/wall_clock.h"
#include "engine/io/resources.h"
#include "engine/ui/rect_transform.h"
#include "save/cipher/base64.h"
#include "save/facade/progress_facade.h"
#include "scenes/menu/menu_scene.h"
#include "services/promo/promo_popup.h"
#include "services/promo/promo_settings.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_images.h"
#include "tests/scenes/menu/menu_window_fixture.h"
#include "tests/support/window_fixture.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/scene_root.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

RgbaImage Solid(int width, int height, std::array<std::uint8_t, 4> rgba) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, rgba);
    return image;
}

class WindowPromoPopupTest : public testing::MenuWindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WindowOptions o = Fixed();
        o.audio = false;
        window_ = OpenWindow(o);
        ASSERT_NE(window_, nullptr);
        PinDate();
        // The settings come from a folder of the test's own, everything else (with the generated art)
        // from where it always does.
        assets_ = Resources::searchRoots();
        Resources::SetRoot(settingsRoot_.str());
        for (const std::string& root : assets_)
            Resources::AddSearchRoot(root);
        json settings = {{"Settings", {{"BaseAddress", server_.Url("")}, {"CatalogueId", "menu"}}}};
        std::filesystem::create_directories(settingsRoot_.path() / "promo");
        std::ofstream(settingsRoot_.path() / "promo" / "promo_settings.json") << settings.dump();
        PromoSettings::ResetForTests();
        HomeScreen::services = HomeServices{};
        // The network check would look up a real host; here the network is the local server.
        HomeScreen::services.checkConnection = [](std::function<void(bool)> done) { done(true); };
        MenuScene::Register();
    }
    void TearDown() override {
        WallClock::SetCurrent(nullptr);
        EngineTest::TearDown();
        for (const std::string& root : assets_)
            Resources::RemoveSearchRoot(root);
        PromoSettings::ResetForTests();
        HomeScreen::services = HomeServices{};
    }

    Vector2 PixelOf(const GameObject& object) const { return WindowTest::PixelOf(*window_, object); }
    void Click(const GameObject& object) {
        const Vector2 p = PixelOf(object);
        PushClick(*window_, p);
        Frame();
    }
    void PressEscape() {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = window_->windowId();
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = SDLK_ESCAPE;
            e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            SDL_PushEvent(&e);
            Frame();
        }
    }
    // A frame, with the popup's downloads answered on both sides of it.
    static void Frame() {
        WaitForDownloads();
        Engine::RunFrame();
        WaitForDownloads();
    }
    static void WaitForDownloads() {
        for (const Ref<PromoCatalog>& c : FindObjectsOfType<PromoCatalog>())
            if (c->http()) ASSERT_TRUE(c->http()->WaitIdle(10s));
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    testing::LocalHttpServer server_;
    testing::TempFolder settingsRoot_;
    std::vector<std::string> assets_;
};

TEST_F(WindowPromoPopupTest, TheHomeScreenOpensThePopupWithTheServedCatalogue) {
    const std::array<std::uint8_t, 4> orange{0xFF, 0x70, 0x43, 0xFF};
    json items = json::array();
    for (int i = 0; i < 3; ++i)
        items.push_back({{"title", "Game " + std::to_string(i + 1)},
                         {"description", "Hop across another board."},
                         {"image_data", Base64::Encode(testing::EncodePng(Solid(300, 250, orange)))},
                         {"store_url", "https://store.example/" + std::to_string(i)}});
    items[2].erase("image_data");
    items[2]["image_url"] = server_.Url("/icon.png");
    server_.Serve("/icon.png", testing::EncodePng(Solid(64, 64, {0x4F, 0xC3, 0xF7, 0xFF})));
    server_.Serve(PromoCatalog::kCataloguePath,
                  json{{"header", {{"title", "More games"}}}, {"items", items}}.dump());

    SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
    ASSERT_TRUE(Engine::RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }, 600));
    Settle();
    // A first run asks about the cloud copy; no.
    ScreenBase* question = SceneRoot::GetUiRoot()->popupNavigator->GetCurrentScreen();
    ASSERT_NE(question, nullptr);
    Click(question->gameObject().transform().Find("Panel")->Find("Button1")->gameObject());
    Settle();
    // The extras, the promotion's button among them, open once the first challenge is done.
    ProgressFacade::Instance()->MarkOnboardingDone();
    SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
    ASSERT_TRUE(Engine::RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }, 600));
    Settle();

    Ref<PromoPopup> popup = PromoPopup::Instance();
    ASSERT_TRUE(popup) << "the menu's launcher made it";
    ASSERT_FALSE(popup->IsOpen());
    Transform* promoButton = Home()->transform().Find("Extras")->Find("Promo");
    ASSERT_NE(promoButton, nullptr);
    Click(promoButton->gameObject());
    ASSERT_TRUE(Engine::RunUntil([&] { return popup->IsOpen(); }, 120));
    Frames(5 * 60);  // the catalogue, the icons and the cards' entrance
    ASSERT_EQ(popup->itemViews->size(), 3u);

    const RgbaImage& shot = Shoot(*window_);
    const Vector2 icon = PixelOf((*popup->itemViews)[0]->icon->gameObject());
    EXPECT_TRUE(testing::Near(shot.At(static_cast<int>(icon.x), static_cast<int>(icon.y)), Color(1, 0x70 / 255.0f, 0x43 / 255.0f, 1), 40))
        << "the first card's inline icon " << testing::Show(shot.At(static_cast<int>(icon.x), static_cast<int>(icon.y)));
    // The menu's background (#1F2945) behind the shade at 70 %.
    const testing::Pixel corner = shot.At(8, shot.height - 8);
    EXPECT_TRUE(testing::Near(corner, Color(0x1F / 255.0f * 0.3f, 0x29 / 255.0f * 0.3f, 0x45 / 255.0f * 0.3f, 1), 14))
        << "the shaded menu " << testing::Show(corner);
    // The window's sliced panel is lighter than the shade around it.
    // A point of the window left of the header, above the list.
    const Vector2 window = PixelOf(popup->panel->transform().Find("Window")->gameObject());
    const testing::Pixel inside = shot.At(static_cast<int>(window.x) - 400, static_cast<int>(window.y) - 220);
    EXPECT_GT(inside[0] + inside[1] + inside[2], 3 * 120) << testing::Show(inside);

    PressEscape();
    EXPECT_FALSE(popup->IsOpen());
    Frames(40);
    EXPECT_FALSE(Home()->promoOpen) << "the home screen heard the close";
}

}  // namespace
}  // namespace quorvel

#endif
