// The offers popup opened on the menu: what it lists for the saved progress and the platform, and what a
// tap on an offer grants (saved, confirmed, and the list rebuilt without what is owned now).
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "engine/io/player_prefs.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_store.h"
#include "services/ads/advert_manager.h"
#include "services/offers/offers_screen.h"
#include "tests/scenes/menu/menu_fixture.h"

namespace quorvel {
namespace {

// Each test starts from a booted home screen and a player with no advert purchases, opens the
// popup through the navigator and compares the offers it lists with the saved progress. Choose
// carries a tap through to the confirming dialog and leaves its message in dialogText_ for the
// test to check. The same screen object is inspected before and after a grant, so a changed list
// shows that it was rebuilt in place. Two tests also flush the store and read the record back from
// disk, which separates a saved grant from one held only in memory.
class OffersScreenTest : public testing::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        BootToHome();
        progress_ = ProgressFacade::Instance();
        ASSERT_TRUE(progress_);
        // A player who owns nothing yet (the phone starts with adverts off).
        progress_->SetNoAdsPurchase(false);
        progress_->SetNoAdsBundle(false);
        // Fixed amounts that the tests count on: CoinPack1 gives 100, CoinPack2 gives 250 and
        // CoinPack3 is the third entry.
        GameConfig::Instance()->coinPacks = {100, 250, 600};
    }
    void TearDown() override {
        // The table test writes this key to the preferences; left there, it would hide the adverts
        // offer in tests that run later.
        PlayerPrefs::DeleteKey(AdvertManager::kRegionKey);
        MenuTest::TearDown();
    }

    Ref<OffersScreen> Open() {
        Root()->popupNavigator->Show(Prefabs::Get("menu/popups/offers"));
        Settle();
        Ref<OffersScreen> screen = Screen();
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. Callers therefore test the returned reference themselves.
        EXPECT_TRUE(screen && screen->gameObject().activeInHierarchy()) << "the offers popup shows";
        return screen;
    }
    static Ref<OffersScreen> Screen() {
        for (const Ref<OffersScreen>& s : FindObjectsOfType<OffersScreen>(true)) return s;
        return {};
    }
    static std::vector<OfferKind> Listed(const OffersScreen& screen) {
        std::vector<OfferKind> kinds;
        // Empty entries are skipped here and in Item, so a null slot in the list counts as no
        // offer.
        for (const Ref<OfferItemView>& item : screen.items)
            if (item) kinds.push_back(item->Kind());
        return kinds;
    }
    static bool Lists(const OffersScreen& screen, OfferKind kind) {
        const std::vector<OfferKind> kinds = Listed(screen);
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    }
    static Ref<OfferItemView> Item(const OffersScreen& screen, OfferKind kind) {
        for (const Ref<OfferItemView>& item : screen.items)
            if (item && item->Kind() == kind) return item;
        return {};
    }
    // Taps the offer, then the confirming dialog's button.
    void Choose(const OffersScreen& screen, OfferKind kind) {
        Ref<OfferItemView> item = Item(screen, kind);
        // A failed assertion ends this helper only; the calling test goes on to its own checks.
        ASSERT_TRUE(item) << OfferKindName(kind) << " is listed";
        Click(item->gameObject());
        Settle();
        ScreenBase* dialog = Root()->popupNavigator->GetCurrentScreen();
        ASSERT_TRUE(dialog && dynamic_cast<DialogPopup*>(dialog)) << "a dialog confirms the grant";
        // The text is copied before the button is clicked, since the dialog may be gone
        // afterwards.
        dialogText_ = dynamic_cast<DialogPopup*>(dialog)->messageText->text();
        Ref<GameObject> ok = Find(dialog->gameObject(), "Panel/Button0");
        ASSERT_TRUE(ok);
        Click(*ok);
        Settle();
    }

    Ref<ProgressFacade> progress_;
    std::string dialogText_;
};

TEST_F(OffersScreenTest, ACoinPackAddsExactlyItsAmountAndStaysListed) {
    // AddCoins takes a difference, so adding the target minus the current balance sets the balance
    // exactly, downwards as well as upwards.
    progress_->AddCoins(57 - progress_->GetCoins());
    Ref<OffersScreen> screen = Open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->coinLabel->text(), "57");
    Ref<OfferItemView> pack = Item(*screen, OfferKind::CoinPack2);
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->mainLabel->text(), "Coins +250") << "the label prefix and the configured amount";

    Choose(*screen, OfferKind::CoinPack2);
    // 57 held plus the configured 250 makes the 307 expected on the label and, after the flush, on
    // disk.
    EXPECT_EQ(progress_->GetCoins(), 57 + 250);
    EXPECT_EQ(screen->coinLabel->text(), "307");
    EXPECT_EQ(dialogText_, "You got 250 coins!");
    EXPECT_TRUE(Lists(*screen, OfferKind::CoinPack2)) << "coin packs stay";

    // Flushing first puts pending changes in the file that the next line reads.
    ASSERT_TRUE(SaveStore::Process().Flush());
    std::optional<GameData> disk = SaveStore::ReadRecord(SaveStore::Process().primaryPath());
    ASSERT_TRUE(disk.has_value());
    EXPECT_EQ(disk->GetPlayerStats().coins, 307) << "the grant was saved";
}

TEST_F(OffersScreenTest, AdsOffDropsOutOfTheRebuiltListAndInterstitialsStop) {
    Ref<OffersScreen> screen = Open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(Lists(*screen, OfferKind::AdsOff));
    Choose(*screen, OfferKind::AdsOff);
    EXPECT_TRUE(progress_->HasNoAdsPurchase());
    EXPECT_EQ(dialogText_, "Your offer is unlocked. Enjoy!");
    EXPECT_FALSE(Lists(*screen, OfferKind::AdsOff));
    // The adverts purchase and the bundle are separate flags, so buying one leaves the other on
    // offer.
    EXPECT_TRUE(Lists(*screen, OfferKind::Bundle)) << "the bundle is another offer";
    Ref<AdvertManager> ads = AdvertManager::Instance();
    ASSERT_TRUE(ads);
    EXPECT_FALSE(ads->ShowInterstitial()) << "no interstitial once adverts are off";

    ASSERT_TRUE(SaveStore::Process().Flush());
    std::optional<GameData> disk = SaveStore::ReadRecord(SaveStore::Process().primaryPath());
    ASSERT_TRUE(disk.has_value());
    EXPECT_TRUE(disk->GetPlayerStats().noAdsA);
}

TEST_F(OffersScreenTest, OwnedAndSwitchedOffOffersAreNotListed) {
    // A case names a change of state and the offers that must be missing or present after it.
    // Offers named in neither list are not checked in that case.
    struct Case {
        const char* what;
        std::function<void(ProgressFacade&)> state;
        std::vector<OfferKind> absent;
        std::vector<OfferKind> present;
    };
    // Each case adds to the state the ones before left.
    const std::vector<Case> cases = {
        {"a new player", [](ProgressFacade&) {}, {},
         {OfferKind::WorldPack1, OfferKind::CoinPack1, OfferKind::CoinPack2, OfferKind::CoinPack3,
          OfferKind::AdsOff, OfferKind::Bundle, OfferKind::WorldPack2, OfferKind::AllLevels}},
        {"world 1 open", [](ProgressFacade& p) { p.UnlockWorld(1); }, {OfferKind::WorldPack1},
         {OfferKind::WorldPack2}},
        {"the China region", [](ProgressFacade&) { PlayerPrefs::SetString(AdvertManager::kRegionKey, "1"); },
         {OfferKind::AdsOff}, {OfferKind::Bundle}},
        {"the bundle owned", [](ProgressFacade& p) { p.SetBundlePurchase(true); p.SetNoAdsBundle(true); },
         {OfferKind::Bundle, OfferKind::AdsOff}, {OfferKind::AllLevels}},
        {"the ads switch on", [](ProgressFacade&) { GameConfig::Instance()->advertisingSwitches.displaySwitch = true; },
         {OfferKind::AdsOff, OfferKind::Bundle}, {OfferKind::CoinPack1}},
        {"all levels open", [](ProgressFacade& p) { p.UnlockAllLevels(); }, {OfferKind::AllLevels},
         {OfferKind::CoinPack3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is changed before the popup is opened, so the list is built from it. By the
        // last case world 1 is open, the region key is set, the bundle is owned and the ads switch
        // is on, all at once.
        c.state(*progress_);
        Ref<OffersScreen> screen = Open();
        ASSERT_TRUE(screen);
        for (OfferKind k : c.absent) EXPECT_FALSE(Lists(*screen, k)) << OfferKindName(k);
        for (OfferKind k : c.present) EXPECT_TRUE(Lists(*screen, k)) << OfferKindName(k);
        // Closing the popup lets the next case open it afresh with a list for its own state.
        Root()->popupNavigator->HideCurrent();
        Settle();
    }
}

TEST_F(OffersScreenTest, AWorldPackUnlocksTheWorldShowsItsPopupAndLeavesTheList) {
    Ref<OffersScreen> screen = Open();
    ASSERT_TRUE(screen);
    // Clicked directly and not through Choose, which insists on a DialogPopup; a world pack
    // answers with a world popup instead.
    Click(Item(*screen, OfferKind::WorldPack1)->gameObject());
    Settle();
    EXPECT_TRUE(progress_->IsWorldUnlocked(1));
    EXPECT_FALSE(Lists(*screen, OfferKind::WorldPack1));
    ScreenBase* popup = Root()->popupNavigator->GetCurrentScreen();
    ASSERT_TRUE(popup);
    EXPECT_NE(popup, screen.get()) << "the world popup is up";
}

TEST_F(OffersScreenTest, ANameThatIsNoOfferGrantsNothing) {
    Ref<OffersScreen> screen = Open();
    ASSERT_TRUE(screen);
    const int coins = progress_->GetCoins();
    screen->GrantOfferByName("coinpack1");
    EXPECT_EQ(progress_->GetCoins(), coins) << "names are case-sensitive";
    // The correctly spelt name adds 100, which shows that the call does grant and that the
    // unchanged balance above came from the letter case.
    screen->GrantOfferByName("CoinPack1");
    EXPECT_EQ(progress_->GetCoins(), coins + 100);
}

}  // namespace
}  // namespace quorvel
