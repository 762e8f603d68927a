// The promotion popup on the fixed-step clock with its catalogue served from 127.0.0.1: built from its
// prefab and kept across scene loads, the reveal and the first seconds in which it cannot be closed,
// the scene's event systems (and a camera on one of them) given back exactly, the drag threshold, the
// automatic show, the item views with their link buttons, the header and the links a catalogue may open.
#include "services/promo/promo_popup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/io/resources.h"
#include "engine/io/url_opener.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "fx/ui/ui_element_animator.h"
#include "save/cipher/base64.h"
#include "services/promo/promo_aspect_fitter.h"
#include "services/promo/promo_settings.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_images.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::EncodePng;
using testing::GradientImage;
using testing::LocalHttpServer;

// Runs the promotion popup one frame at a time against a local HTTP server and checks what a
// player would see, hear about through events, or be sent to. A test usually serves a catalogue,
// builds a scene, creates the popup with MakePopup and then alternates Show or input with Step,
// which waits for downloads around each frame so results do not hang on network timing. Settings
// and catalogue must be in place before the popup asks for them, so those calls come first. The
// popup's static events feed two counters shared by the fixture's tests. The link test at the end
// uses neither the fixture nor a popup.
class PromoPopupTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PromoSettings::ResetForTests();
        // The settings come from a folder of the test's own, everything else (with the generated art)
        // from where it always does.
        assets_ = Resources::searchRoots();
        // The existing roots have to be read before this call, because that same list is added
        // back here and removed again in TearDown.
        Resources::SetRoot(settingsRoot_.str());
        for (const std::string& root : assets_)
            Resources::AddSearchRoot(root);
        // Needs the roots set up above, since it ends by loading the settings through them.
        WriteSettings();
        UrlOpeners::ClearOpened();
        // Opened and Closed are static, so they are not tied to one popup. Subscribing here means
        // a popup created later, even after a Reboot, is still counted.
        PromoPopup::Opened.Add(this, &PromoPopupTest::HeardOpened);
        PromoPopup::Closed.Add(this, &PromoPopupTest::HeardClosed);
    }
    void TearDown() override {
        // The handlers are bound to this fixture object, which is destroyed after the test. Left
        // subscribed, the next popup to open would call into freed memory.
        PromoPopup::Opened.RemoveAll(this);
        PromoPopup::Closed.RemoveAll(this);
        popup_ = {};
        EngineTest::TearDown();
        for (const std::string& root : assets_)
            Resources::RemoveSearchRoot(root);
        PromoSettings::ResetForTests();
    }
    void HeardOpened() { ++opened_; }
    void HeardClosed() { ++closed_; }

    // Every value is written as a string, numbers and booleans included, because the parser
    // refuses other JSON types. May be called again within a test, but before the popup is made.
    void WriteSettings(int mode = 0, bool autoShow = false) {
        json settings = {{"Settings",
                          {{"BaseAddress", server_.Url("")},
                           {"CatalogueId", "menu"},
                           {"Mode", std::to_string(mode)},
                           {"AutoShow", autoShow ? "true" : "false"},
                           {"DebugLog", "true"}}}};
        std::filesystem::create_directories(settingsRoot_.path() / "promo");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it.
        std::ofstream(settingsRoot_.path() / "promo" / "promo_settings.json") << settings.dump();
        // Parsing keeps the old value of a member that is absent or bad, so without a reset an
        // earlier call's settings could show through.
        PromoSettings::ResetForTests();
        PromoSettings::Load();
    }

    // The scene's event system (with a camera on its object) and a second one that is off.
    void BuildScene() {
        sceneEvents_ = GameObject::Create("EventSystem");
        sceneEvents_->AddComponent<StandardInputModule>();
        // Differs from the 20 the popup sets while open, so both the change and the later
        // restoring can be seen.
        sceneEvents_->AddComponent<EventSystem>()->SetPixelDragThreshold(10.0f);
        sceneEvents_->transform().SetPosition(Vector3(3, 4, -10));
        sceneCamera_ = sceneEvents_->AddComponent<Camera>();
        spareEvents_ = GameObject::Create("Spare EventSystem");
        spareEvents_->AddComponent<EventSystem>();
        spareEvents_->SetActive(false);
    }

    // Creates the popup, or picks up the existing one, and runs one frame. Both timeouts are
    // shorter than the 10 s that WaitForRequests allows, so a stuck request ends by itself before
    // the wait gives up. Callers assert on the returned reference.
    Ref<PromoPopup> MakePopup() {
        popup_ = PromoPopup::Instance();
        if (popup_ && popup_->catalogue) popup_->catalogue->SetTimeouts(2s, 3s);
        Step();
        return popup_;
    }

    // Blocks in real time while the game clock stands still. A failed ASSERT here marks the test
    // as failed but returns only from this helper, so the calling test runs on.
    void WaitForRequests() {
        if (popup_ && popup_->catalogue && popup_->catalogue->http()) {
            ASSERT_TRUE(popup_->catalogue->http()->WaitIdle(10s));
        }
    }
    // The first wait lets requests sent since the last frame finish, so that this frame can handle
    // their replies; the second does the same for requests the frame itself sent. That is why a
    // single Step after Show is enough for the catalogue.
    void Step() {
        WaitForRequests();
        Engine::RunFrame();
        WaitForRequests();
    }
    // Assumes 60 frames a second, the same step that is passed to Reboot. 3.0 gives 180 frames,
    // and a part of a frame is rounded up.
    void StepSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(std::ceil(seconds * 60)); ++i)
            Step();
    }
    // Uses up two frames, about 0.033 s, which counts in the tests that time the closing lock.
    void PressEscape() {
        InputDriver::TapKey(KeyCode::Escape);
        Step();
        Step();
    }

    // A null link leaves its key out of the entry altogether. That is what hides a button, as
    // opposed to a link that is present but refused.
    static json Entry(const std::string& title, const char* store = nullptr, const char* alternate = nullptr) {
        json e = {{"title", title}, {"description", "About " + title}};
        if (store) e["store_url"] = store;
        if (alternate) e["alt_url"] = alternate;
        return e;
    }
    // A later call replaces the reply served before, so a test can turn a failing catalogue into a
    // good one between two shows.
    void ServeCatalog(std::vector<json> items, json header = {{"title", "More games"}}) {
        server_.Serve(PromoCatalog::kCataloguePath, json{{"header", header}, {"items", items}}.dump());
    }

    // Gives an empty list both when no views were built yet and when the list of views is empty.
    // popup_ must be set.
    std::vector<std::string> ItemNames() const {
        std::vector<std::string> names;
        if (popup_->itemViews)
            for (const Ref<PromoItemView>& v : *popup_->itemViews)
                names.push_back(v->gameObject().name());
        return names;
    }

    // Constructed before SetUp runs, so its address is available when the first settings are
    // written.
    LocalHttpServer server_;
    testing::TempFolder settingsRoot_;
    std::vector<std::string> assets_;
    // Tests false once the popup's object is destroyed, which the first test relies on after
    // Reboot.
    Ref<PromoPopup> popup_;
    Ref<GameObject> sceneEvents_;
    Ref<GameObject> spareEvents_;
    Ref<Camera> sceneCamera_;
    int opened_ = 0;
    int closed_ = 0;
};

TEST_F(PromoPopupTest, OneInstanceFromThePrefabThatOutlivesSceneLoads) {
    ASSERT_TRUE(MakePopup());
    EXPECT_EQ(popup_->gameObject().name(), "Promo Popup");
    EXPECT_FALSE(popup_->IsOpen());
    EXPECT_EQ(PromoPopup::Instance().get(), popup_.get());
    SceneManager::Register(7, "Other", [] { GameObject::Create("Other scene's object"); });
    SceneManager::LoadScene(7);
    Engine::RunFrames(2);
    ASSERT_TRUE(popup_) << "kept across the scene load";
    EXPECT_EQ(PromoPopup::Instance().get(), popup_.get());
    // Counting the objects catches a second popup that Instance() alone would not reveal.
    EXPECT_EQ(FindObjectsOfType<PromoPopup>().size(), 1u);

    // The old game's teardown marked the popup shutting down; the next game makes its own.
    Reboot(1.0 / 60.0);
    EXPECT_FALSE(popup_);
    ASSERT_TRUE(MakePopup());
    EXPECT_FALSE(PromoPopup::shuttingDown);
}

TEST_F(PromoPopupTest, RevealThenClosableAndTheSceneComesBackAsItWas) {
    struct Case {
        int mode;
        bool ownEventSystem;
    };
    // Mode 0 brings the popup's own event system, while modes 3 and 4 borrow the scene's.
    // Everything below is checked for both arrangements.
    for (const Case c : {Case{0, true}, Case{3, false}, Case{4, false}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Reboot(1.0 / 60.0);
        // The fixture lives through all three cases, so the counters must be cleared by hand.
        opened_ = closed_ = 0;
        WriteSettings(c.mode);
        ServeCatalog({Entry("Alpha"), Entry("Beta"), Entry("Gamma")});
        BuildScene();
        ASSERT_TRUE(MakePopup());
        popup_->Show();
        EXPECT_EQ(opened_, 1);
        ASSERT_TRUE(popup_->IsOpen());
        ASSERT_TRUE(popup_->eventSystemInUse);
        EXPECT_EQ(popup_->eventSystemInUse->gameObject().transform().IsChildOf(popup_->panel->transform()),
                  c.ownEventSystem);
        EXPECT_EQ(EventSystem::current(), popup_->eventSystemInUse.get());
        EXPECT_FLOAT_EQ(popup_->eventSystemInUse->pixelDragThreshold(), 20.0f);
        // Its own event system takes over from the scene's, whose camera gets a stand-in.
        EXPECT_EQ(sceneEvents_->activeSelf(), !c.ownEventSystem);
        EXPECT_EQ(static_cast<bool>(popup_->substituteInstance), c.ownEventSystem);
        if (popup_->substituteInstance) {
            EXPECT_TRUE(popup_->substituteInstance->enabled());
            EXPECT_EQ(popup_->substituteInstance->transform().position(), Vector3(3, 4, -10));
        }

        // The catalogue arrives while open: one view per entry, revealed 0.65 s after the show.
        Step();
        EXPECT_TRUE(popup_->IsCatalogueReady());
        // The names come from the position in the catalogue, not from the titles.
        EXPECT_EQ(ItemNames(), (std::vector<std::string>{"PromoItem0", "PromoItem1", "PromoItem2"}));
        EXPECT_FALSE(popup_->loadingIndicator->activeSelf());
        StepSeconds(0.7);
        for (const Ref<PromoItemView>& view : *popup_->itemViews) {
            Ref<UiElementAnimator> entrance = view->gameObject().GetComponent<UiElementAnimator>();
            ASSERT_TRUE(entrance);
            EXPECT_TRUE(entrance->randomize);
        }

        // Not closable for 2 s after the reveal: Escape and the close button do nothing.
        StepSeconds(1.8);
        // Since Show about 1 + 42 + 108 frames have run, and Escape adds 2: 153 frames or 2.55 s,
        // just short of the 0.65 + 2 = 2.65 s at which closing is allowed.
        PressEscape();
        // Hide obeys the same lock as Escape; it is not a forced close.
        popup_->Hide();
        EXPECT_TRUE(popup_->IsOpen());
        EXPECT_EQ(closed_, 0);
        // Another 18 frames bring the total to 171, or 2.85 s, which is past the lock.
        StepSeconds(0.3);
        PressEscape();
        EXPECT_FALSE(popup_->IsOpen());
        EXPECT_EQ(closed_, 1);
        EXPECT_TRUE(sceneEvents_->activeSelf());
        EXPECT_FALSE(spareEvents_->activeSelf()) << "an event system that was off stays off";
        EXPECT_TRUE(sceneCamera_->enabled());
        EXPECT_FALSE(popup_->substituteInstance);
        // The reference is still valid after closing. In modes 3 and 4 it is the scene's event
        // system, in mode 0 the popup's own, and both must be back at 10.
        EXPECT_FLOAT_EQ(popup_->eventSystemInUse->pixelDragThreshold(), 10.0f);
        EXPECT_FLOAT_EQ(sceneEvents_->GetComponent<EventSystem>()->pixelDragThreshold(), 10.0f);
        EXPECT_EQ(EventSystem::current(), sceneEvents_->GetComponent<EventSystem>().get());
        Engine::RunFrames(2);
        EXPECT_EQ(FindObjectsOfType<Camera>().size(), 1u) << "the stand-in is gone";

        // Shown again: the views are kept and revealed at once.
        popup_->Show();
        // No frame has run since Show, so these views cannot come from a new reply.
        EXPECT_EQ(ItemNames().size(), 3u);
        // Long enough for the 2 s lock alone, but not for 0.65 s of reveal delay plus the lock.
        // Hide would be refused if the delay applied again.
        StepSeconds(2.1);
        popup_->Hide();
        EXPECT_FALSE(popup_->IsOpen());
        EXPECT_EQ(opened_, 2);
        EXPECT_EQ(closed_, 2);
    }
}

TEST_F(PromoPopupTest, ShowingWhileOpenChangesNothingSoClosingStillRestores) {
    ServeCatalog({Entry("Alpha")});
    BuildScene();
    ASSERT_TRUE(MakePopup());
    popup_->Show();
    Step();
    // The threshold is already 20 and the scene's event system already off. Saving the state again
    // here would record those as the originals, and closing would then restore the wrong values.
    popup_->Show();
    popup_->Show();
    EXPECT_EQ(opened_, 1);
    EXPECT_EQ(server_.Hits(PromoCatalog::kCataloguePath), 1);
    EXPECT_EQ(popup_->holders.size(), 1u);
    StepSeconds(3.0);
    popup_->Hide();
    EXPECT_FALSE(popup_->IsOpen());
    EXPECT_TRUE(sceneEvents_->activeSelf()) << "the menu is live again";
    EXPECT_FLOAT_EQ(popup_->eventSystemInUse->pixelDragThreshold(), 10.0f);
}

TEST_F(PromoPopupTest, TheCloseButtonClosesThroughTheEventSystem) {
    ServeCatalog({Entry("Alpha")});
    BuildScene();
    // The screen and the input driver must agree on the size, or the centre worked out from the
    // button's rectangle would not be where the click lands.
    Screen::SetResolution(1920, 1080, false);
    InputDriver::SetScreenSize(1920, 1080);
    ASSERT_TRUE(MakePopup());
    popup_->Show();
    StepSeconds(3.0);
    Transform* close = popup_->panel->transform().Find("Window")->Find("Close");
    ASSERT_NE(close, nullptr);
    const Rect r = RectTransform::Of(close->gameObject())->WorldRect();
    UiInput::Click(Vector2(r.x + r.width / 2, r.y + r.height / 2));
    // The click is delivered over the following frames, so the result can be read only after some
    // have run.
    StepSeconds(0.2);
    EXPECT_FALSE(popup_->IsOpen());
    EXPECT_EQ(closed_, 1);
}

TEST_F(PromoPopupTest, ItOpensByItself2SecondsAfterStartAndAfterEveryClose) {
    WriteSettings(0, /*autoShow=*/true);
    ServeCatalog({Entry("Alpha")});
    BuildScene();
    // Taken before MakePopup, because that already runs a frame of the popup's life.
    const double start = Time::timeAsDouble();
    ASSERT_TRUE(MakePopup());
    double openedAt = 0;
    while (!popup_->IsOpen() && Time::timeAsDouble() - start < 5) Step();
    openedAt = Time::timeAsDouble();
    // Three frames of tolerance, so 1.95 to 2.05 s passes. The loop gives up after 5 s, which
    // makes a popup that never opens fail here instead of hanging.
    EXPECT_NEAR(openedAt - start, 2.0, 3.0 / 60);
    // Gets past the closing lock; otherwise Hide would be ignored.
    StepSeconds(3.0);
    popup_->Hide();
    ASSERT_FALSE(popup_->IsOpen());
    const double closedAt = Time::timeAsDouble();
    while (!popup_->IsOpen() && Time::timeAsDouble() - closedAt < 5) Step();
    EXPECT_NEAR(Time::timeAsDouble() - closedAt, 2.0, 3.0 / 60);
    // Both openings were automatic, as the test never calls Show.
    EXPECT_EQ(opened_, 2);
}

TEST_F(PromoPopupTest, ARefusedCatalogueClosesThePopupAndTheNextShowAsksAgain) {
    // The request itself succeeds; it is the body that cannot be parsed.
    server_.Serve(PromoCatalog::kCataloguePath, "<html>down</html>");
    BuildScene();
    ASSERT_TRUE(MakePopup());
    popup_->Show();
    StepSeconds(3.0);
    EXPECT_FALSE(popup_->IsCatalogueReady());
    EXPECT_TRUE(ItemNames().empty());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "not JSON"));
    // Nothing half-built stays on screen, the scene has its controls back, and no automatic show loops.
    EXPECT_FALSE(popup_->IsOpen());
    EXPECT_EQ(closed_, 1);
    // Longer than the 2 s automatic delay, with AutoShow left false by SetUp.
    StepSeconds(3.0);
    EXPECT_FALSE(popup_->IsOpen());
    int ready = 0;
    popup_->CatalogueReady.Add([&] { ++ready; });
    ServeCatalog({Entry("Alpha"), Entry("Beta")});
    popup_->Show();
    Step();
    EXPECT_EQ(ready, 1);
    // A failed reply is not kept, so the second Show sends a new request. A good catalogue is
    // reused instead.
    EXPECT_EQ(server_.Hits(PromoCatalog::kCataloguePath), 2);
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"PromoItem0", "PromoItem1"}));
    EXPECT_FALSE(popup_->loadingIndicator->activeSelf());
}

TEST_F(PromoPopupTest, TheHeaderImageReplacesTheTitleAndFallsBackToItsAddress) {
    // Base64 of something that is not an image: the header comes from its address instead.
    ServeCatalog({Entry("Alpha")}, {{"title", "More games"},
                                    {"image_data", Base64::Encode("not a picture")},
                                    {"image_url", server_.Url("/header.png")}});
    server_.Serve("/header.png", EncodePng(GradientImage(400, 100)));
    BuildScene();
    ASSERT_TRUE(MakePopup());
    popup_->Show();
    // Several frames are needed, since the image request can go out only after the catalogue has
    // been read.
    StepSeconds(0.2);
    ASSERT_TRUE(popup_->headerImage->texture());
    EXPECT_EQ(popup_->headerImage->texture()->width(), 400);
    EXPECT_FLOAT_EQ(popup_->headerImage->gameObject().GetComponent<PromoAspectFitter>()->aspectRatio(), 4.0f);
    EXPECT_FALSE(popup_->headerTitle->gameObject().activeSelf());
    // The title text is still filled in although its object is hidden.
    EXPECT_EQ(popup_->headerTitle->text(), "More games");
    EXPECT_EQ(server_.Hits("/header.png"), 1);
}

TEST_F(PromoPopupTest, IconsLoadIntoTheItemViewsInOrder) {
    std::vector<json> items;
    // Each size has its own ratio, 300/250 = 1.2, 64/32 = 2 and 10/20 = 0.5, so icons put into the
    // wrong views would show up.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{300, 250}, {64, 32}, {10, 20}}) {
        json e = Entry("Game " + std::to_string(w));
        e["image_data"] = Base64::Encode(EncodePng(GradientImage(w, h)));
        items.push_back(e);
    }
    // The middle icon comes from an address while its neighbours are embedded, so it may arrive
    // last and must still land in the second view.
    items[1].erase("image_data");
    items[1]["image_url"] = server_.Url("/icon1.png");
    server_.Serve("/icon1.png", EncodePng(GradientImage(64, 32)));
    ServeCatalog(items);
    BuildScene();
    ASSERT_TRUE(MakePopup());
    popup_->Show();
    StepSeconds(0.2);
    const float ratios[] = {1.2f, 2.0f, 0.5f};
    ASSERT_EQ(popup_->itemViews->size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const PromoItemView& view = *(*popup_->itemViews)[i];
        ASSERT_TRUE(view.icon->texture()) << i;
        EXPECT_FLOAT_EQ(view.icon->gameObject().GetComponent<PromoAspectFitter>()->aspectRatio(), ratios[i]) << i;
    }
}

TEST_F(PromoPopupTest, EachButtonOpensItsLinkOrIsHidden) {
    const char* store = "https://store.example/alpha";
    const char* site = "https://alpha.example/";
    ServeCatalog({Entry("Both", store, site), Entry("Alternate only", nullptr, site), Entry("No links"),
                  Entry("Unsafe", "javascript:alert(1)", "file:///etc/passwd")});
    BuildScene();
    ASSERT_TRUE(MakePopup());
    popup_->Show();
    Step();
    ASSERT_EQ(popup_->itemViews->size(), 4u);
    struct Case {
        int item;
        bool storeShown, alternateShown;
        std::vector<std::string> main, storeButton, alternateButton;  // what a click on each opened
    };
    // A button is shown when its link is present, even a refused one, as item 3 shows; the check
    // happens on the click. The main button prefers the store link and falls back to the alternate
    // one, as in item 1.
    const Case cases[] = {
        {0, true, true, {store}, {store}, {site}},
        {1, false, true, {site}, {}, {site}},
        {2, false, false, {}, {}, {}},
        {3, true, true, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item));
        const PromoItemView& view = *(*popup_->itemViews)[c.item];
        EXPECT_EQ(view.storeButton->gameObject().activeSelf(), c.storeShown);
        EXPECT_EQ(view.alternateButton->gameObject().activeSelf(), c.alternateShown);
        const std::pair<const Ref<Button>*, const std::vector<std::string>*> clicks[] = {
            {&view.mainButton, &c.main}, {&view.storeButton, &c.storeButton}, {&view.alternateButton, &c.alternateButton}};
        for (const auto& [button, expected] : clicks) {
            // Cleared before each click so the list holds only what that button opened. The event
            // is raised directly, which also exercises buttons that are hidden.
            UrlOpeners::ClearOpened();
            (*button)->onClick.Raise();
            EXPECT_EQ(UrlOpeners::opened(), *expected);
        }
    }
    EXPECT_TRUE(log_->Contains(LogType::Warning, "javascript:alert(1)"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "file:///etc/passwd"));

    // The build's own link is a constant and needs no check.
    UrlOpeners::ClearOpened();
    // Only one of the two choices may open something, since the list must end up with exactly one
    // entry.
    popup_->OnLinkChoice(1);
    popup_->OnLinkChoice(2);
    EXPECT_EQ(UrlOpeners::opened(), std::vector<std::string>{PromoPopup::kMoreGamesLink});
}

TEST(PromoLinksTest, OnlyAbsoluteHttpsLinksGoOut) {
    LogCapture log;
    UrlOpeners::ClearOpened();
    const std::vector<std::string> allowed = {
        "https://store.example/app?id=1&ref=promo",
        "HTTPS://Store.Example/Path#top",
        "https://127.0.0.1:8443/a",
        "https://games.example",
    };
    // Covers other schemes, a missing scheme or host, spaces and control characters, user names,
    // malformed ports and backslashes. A numeric port is fine, as the allowed list shows.
    const char* refused[] = {
        "http://store.example/app",   "file:///etc/passwd",           "javascript:alert(1)",
        "data:text/html,<b>hi</b>",   "market://details?id=x",        "quorvel://open",
        "//store.example/app",        "store.example/app",            "https://",
        "https:///path",              "https://exa mple.com/",        "https://store.example/\napp",
        "https://user@store.example", "https://store.example:99a/",   "https://store.example:/",
        "https:\\\\store.example",    "https://.example/",            "",
        " https://store.example/",    "https://store.example/\x7f",
    };
    for (const std::string& link : allowed)
        EXPECT_TRUE(OpenCatalogueLink(link)) << link;
    for (const char* link : refused) {
        // Cleared for each link, so the count below proves one warning per refusal.
        log.Clear();
        EXPECT_FALSE(OpenCatalogueLink(link)) << link;
        EXPECT_EQ(log.Count(LogType::Warning), 1u) << link;
    }
    std::vector<std::string> opened = allowed;
    // Only the scheme is put into lower case; host and path keep their spelling.
    opened[1] = "https://Store.Example/Path#top";
    // Compared after both loops, so it also proves that no refused link was opened.
    EXPECT_EQ(UrlOpeners::opened(), opened);
}

}  // namespace
}  // namespace quorvel
