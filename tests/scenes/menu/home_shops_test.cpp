// The shops as the home screen opens them: each of its buttons opens its popup, the character shop's
// advert path through the advertising plug-in and the scene's connectivity probe, and a double press on
// what spends or grants coins acting once.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/config/game_config.h"
#include "platform/ads/ad_mediation_plugin.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_store.h"
#include "services/offers/offers_screen.h"
#include "services/rewards/reward_screen.h"
#include "services/shop/character_shop_screen.h"
#include "services/shop/item_shop_screen.h"
#include "tests/scenes/menu/menu_fixture.h"
#include "tests/support/scripted_mediation_plugin.h"
#include "ui/framework/connectivity_probe.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

constexpr int kAdvertCharacter = 4;

class HomeShopsTest : public testing::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        // A rewarded video is ready from the start, so the advert character has a page on this phone.
        plugin_ = std::make_shared<testing::ScriptedMediationPlugin>();
        plugin_->rewardedAvailable = true;
        AdPlugins::InstallMediation(plugin_);
        BootToHome();
        progress_ = ProgressFacade::Instance();
        ASSERT_TRUE(progress_);
    }
    void Onboarded() {
        progress_->MarkOnboardingDone();
        Home()->ApplyOnboardingState();
    }
    void SetCoins(int coins) { progress_->AddCoins(coins - progress_->GetCoins()); }
    void DoubleTapEachShop();

    // Clicks a home button and returns the popup it brought up (none when nothing came up).
    ScreenBase* OpenFromHome(const char* button) {
        Ref<GameObject> b = Find(Home()->gameObject(), button);
        EXPECT_TRUE(b && b->activeInHierarchy()) << button;
        if (!b) return nullptr;
        Click(*b);
        Settle();
        ScreenBase* popup = Root()->popupNavigator->GetCurrentScreen();
        return popup && popup->gameObject().activeInHierarchy() ? popup : nullptr;
    }
    void ClosePopup() {
        Root()->popupNavigator->HideCurrent();
        Settle();
    }
    static void Press(const ScreenBase& screen, const char* path, int frames = 10) {
        Ref<GameObject> b = Find(screen.gameObject(), path);
        ASSERT_TRUE(b) << path;
        ASSERT_TRUE(b->activeInHierarchy()) << path;
        Click(*b);
        Engine::RunFrames(frames);
    }
    // The probe answers from its own thread: frames run until it has, however busy the machine is.
    static void AwaitConnectivity() {
        Ref<ConnectivityProbe> probe = ConnectivityProbe::Instance();
        ASSERT_TRUE(probe) << "the menu scene has a connectivity probe";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (probe->pendingChecks() > 0 && std::chrono::steady_clock::now() < deadline) {
            Engine::RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(probe->pendingChecks(), 0) << "the connectivity check answered";
        Engine::RunFrames(2);
    }
    std::size_t RewardedShows() const {
        return static_cast<std::size_t>(std::count_if(plugin_->calls.begin(), plugin_->calls.end(), [](const std::string& c) {
            return c.rfind("show rewarded", 0) == 0;
        }));
    }
    static std::optional<GameData> Saved() {
        EXPECT_TRUE(SaveStore::Process().Flush());
        return SaveStore::ReadRecord(SaveStore::Process().primaryPath());
    }

    std::shared_ptr<testing::ScriptedMediationPlugin> plugin_;
    Ref<ProgressFacade> progress_;
};

template <class T>
bool Is(ScreenBase* screen) {
    return dynamic_cast<T*>(screen) != nullptr;
}

TEST_F(HomeShopsTest, EveryShopOpensFromItsHomeButtonOnceThePlayerIsOnboarded) {
    EXPECT_EQ(OpenFromHome("Extras/Items"), nullptr) << "the shops wait until the first challenge is done";

    Onboarded();
    struct Case {
        const char* button;
        bool (*opens)(ScreenBase*);
    };
    for (const Case& c : {Case{"Extras/Shop", &Is<CharacterShopScreen>}, Case{"Extras/Items", &Is<ItemShopScreen>},
                          Case{"Extras/Prize", &Is<RewardScreen>}, Case{"Extras/Offers", &Is<OffersScreen>}}) {
        ScreenBase* popup = OpenFromHome(c.button);
        EXPECT_TRUE(c.opens(popup)) << c.button;
        ClosePopup();
    }
}

TEST_F(HomeShopsTest, TheAdvertButtonUnlocksThroughTheProbeAndTheRewardedVideo) {
    Onboarded();
    Ref<ConnectivityProbe> probe = ConnectivityProbe::Instance();
    ASSERT_TRUE(probe) << "the menu scene has a connectivity probe";
    probe->timeoutSeconds = 60.0f;  // a loaded machine must not turn a slow thread into "offline"
    auto openOnAdvertPage = [this]() -> Ref<CharacterShopScreen> {
        auto* shop = dynamic_cast<CharacterShopScreen*>(OpenFromHome("Extras/Shop"));
        if (!shop) return {};
        const int page = shop->PageOf(kAdvertCharacter);
        EXPECT_GE(page, 0) << "a ready video gives the advert character a page";
        if (page < 0) return {};
        shop->GoToCharacter(kAdvertCharacter);
        Engine::RunFrames(5);
        return Ref<CharacterShopScreen>::FromThis(shop);
    };

    // Offline: the message, no video, nothing owned.
    Ref<CharacterShopScreen> shop = openOnAdvertPage();
    ASSERT_TRUE(shop);
    ASSERT_EQ(shop->CurrentId(), kAdvertCharacter);
    Press(*shop, "Panel/Advert");
    AwaitConnectivity();
    Settle();
    auto* message = dynamic_cast<DialogPopup*>(Root()->popupNavigator->GetCurrentScreen());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->messageText->text(), LanguageManager::Instance().GetTextValue(UiRoot::kNoConnectionKey));
    EXPECT_EQ(RewardedShows(), 0u);
    EXPECT_FALSE(progress_->OwnsCharacter(kAdvertCharacter));
    Press(*message, "Panel/Button0");
    Settle();

    // Online, a video closed before its end changes nothing.
    resolver_->online = true;
    shop = openOnAdvertPage();
    ASSERT_TRUE(shop);
    const int selected = progress_->GetSelectedCharacter();
    Press(*shop, "Panel/Advert");
    AwaitConnectivity();
    ASSERT_EQ(RewardedShows(), 1u);
    plugin_->FinishRewardedShow(false);
    Engine::RunFrames(5);
    EXPECT_FALSE(progress_->OwnsCharacter(kAdvertCharacter));
    EXPECT_EQ(progress_->GetSelectedCharacter(), selected);

    // Watched to the end: owned, selected and shown; a stray second reward grants nothing more.
    const std::size_t owned = progress_->GetOwnedCharacterIds().size();
    Press(*shop, "Panel/Advert");
    AwaitConnectivity();
    ASSERT_EQ(RewardedShows(), 2u);
    plugin_->FinishRewardedShow(true);
    plugin_->FinishRewardedShow(true);
    Engine::RunFrames(10);
    EXPECT_TRUE(progress_->OwnsCharacter(kAdvertCharacter));
    EXPECT_EQ(progress_->GetOwnedCharacterIds().size(), owned + 1);
    EXPECT_EQ(progress_->GetSelectedCharacter(), kAdvertCharacter);
    EXPECT_EQ(shop->CurrentId(), kAdvertCharacter) << "the shop shows the new character's page";

    std::optional<GameData> disk = Saved();
    ASSERT_TRUE(disk.has_value());
    EXPECT_EQ(disk->GetPlayerStats().selectedCharacter, kAdvertCharacter);
    const std::vector<OwnedCharacterEntry>& saved = disk->GetOwnedCharacters();
    EXPECT_EQ(std::count_if(saved.begin(), saved.end(), [](const OwnedCharacterEntry& e) { return e.id == kAdvertCharacter; }),
              1);
}

// Each shop's spend or grant, taken once from two clicks on consecutive frames (a quick double tap).
void HomeShopsTest::DoubleTapEachShop() {
    GameConfig& config = *GameConfig::Instance();
    config.prizeMachine.price = 100;
    config.coinPacks = {100, 250, 600};
    config.musicItems = {{"Pulse", 21, 21, "", 0}, {"Drift", 22, 22, "", 300}, {"Summit", 23, 23, "", 600}};
    config.BuildItemTable();
    progress_->SetMusicChoice(21);
    progress_->SetOptionFlag(true);  // no link prompt after the prize

    struct Case {
        const char* button;
        std::function<void(ScreenBase&)> before;  // after the popup opened
        std::function<Ref<GameObject>(ScreenBase&)> target;
        int coins;  // before the taps
        int after;  // once they were taken
    };
    const Case cases[] = {
        {"Extras/Items", [](ScreenBase& s) { Press(s, "Panel/Next", 30); },
         [](ScreenBase& s) { return Find(s.gameObject(), "Panel/Buy"); }, 700, 400},
        {"Extras/Prize", [](ScreenBase&) {}, [](ScreenBase& s) { return Find(s.gameObject(), "Panel/Machine/Spin"); },
         250, 150},
        {"Extras/Offers", [](ScreenBase&) {},
         [](ScreenBase& s) {
             for (const Ref<OfferItemView>& item : dynamic_cast<OffersScreen&>(s).items)
                 if (item && item->Kind() == OfferKind::CoinPack1) return item->gameObjectRef();
             return Ref<GameObject>();
         },
         40, 140},
    };
    const std::size_t ownedBefore = progress_->GetOwnedCharacterIds().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        SetCoins(c.coins);
        ScreenBase* popup = OpenFromHome(c.button);
        ASSERT_NE(popup, nullptr);
        c.before(*popup);
        Ref<GameObject> target = c.target(*popup);
        ASSERT_TRUE(target && target->activeInHierarchy());
        Click(*target);
        Click(*target);
        Settle();
        ASSERT_TRUE(RunUntil([&] {
            for (const Ref<RewardScreen>& r : FindObjectsOfType<RewardScreen>(true))
                if (r->Spinning()) return false;
            return true;
        }, 60 * 10));
        EXPECT_EQ(progress_->GetCoins(), c.after);
        // The shop, or the dialog that took its place.
        for (int i = 0; i < 2; ++i) {
            ScreenBase* open = Root()->popupNavigator->GetCurrentScreen();
            if (open && open->gameObject().activeInHierarchy()) ClosePopup();
        }
        EXPECT_EQ(Home()->coinsLabel->text(), std::to_string(c.after)) << "the home screen shows the new balance";
    }
    EXPECT_TRUE(progress_->HasShopItem(22));
    EXPECT_EQ(progress_->GetOwnedCharacterIds().size(), ownedBefore + 1) << "one prize";

    std::optional<GameData> disk = Saved();
    ASSERT_TRUE(disk.has_value());
    EXPECT_EQ(disk->GetPlayerStats().coins, 140);
}

TEST_F(HomeShopsTest, ADoubleTapSpendsOrGrantsOnce) {
    Onboarded();
    DoubleTapEachShop();
}

// Back from a play the menu is a new scene: the first menu's progress facade stays the process's,
// and the shops must read the balance and grant through it all the same.
TEST_F(HomeShopsTest, AReturningPlayerSpendsAndIsGrantedAsBefore) {
    Onboarded();
    SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
    Engine::RunFrame();
    ASSERT_TRUE(RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }));
    Settle();
    ASSERT_TRUE(static_cast<bool>(ProgressFacade::Instance())) << "the first menu's facade outlives its scene";

    GameConfig::Instance()->prizeMachine.price = 100;
    SetCoins(250);
    auto* reward = dynamic_cast<RewardScreen*>(OpenFromHome("Extras/Prize"));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->coinCaption1->text(), "250") << "the balance, not nothing";
    ClosePopup();
    DoubleTapEachShop();
}

}  // namespace
}  // namespace quorvel
