// The item shop popup on the menu: paging through the music items with their previews, the shortfall
// popup, a purchase with coins, the refusal of one for an owned item, and confirming the item in effect.
#include <optional>
#include <string>

#include "audio/manager/sound_manager.h"
#include "model/config/game_config.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_store.h"
#include "services/shop/item_shop_screen.h"
#include "tests/scenes/menu/menu_fixture.h"

namespace quorvel {
namespace {

// Drives the music item shop through real button clicks on the booted menu and checks the labels,
// the coin balance, the item in effect and the save on disk. SetUp boots first, then swaps in a
// three-item table, so the shop must be opened after it to show those items. Tests open the popup,
// press buttons by name under its panel, and read results from the shop's own widgets and from the
// shared progress facade. Coins and the chosen item live in that facade, so they carry over when a
// test opens the shop a second time.
class ItemShopScreenTest : public testing::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        BootToHome();
        progress_ = ProgressFacade::Instance();
        ASSERT_TRUE(progress_);
        // Three items: a free one in effect and two for sale.
        GameConfig& config = *GameConfig::Instance();
        config.musicItems = {{"Pulse", 21, 21, "", 0}, {"Drift", 22, 22, "", 300}, {"Summit", 23, 23, "", 600}};
        config.BuildItemTable();
        config.itemDescriptions = {{2, 2}, {3, 3}};
        progress_->SetMusicChoice(21);
    }
    // Reaches an exact balance by adding the difference: from 100 to 300 it adds 200, and from a
    // higher balance the amount added is negative.
    void SetCoins(int coins) { progress_->AddCoins(coins - progress_->GetCoins()); }

    Ref<ItemShopScreen> Open() { return OpenPopup<ItemShopScreen>("menu/popups/item_shop", "the item shop"); }
    // A missing button ends only this helper, not the calling test. The thirty frames after the
    // click let the page change show before the labels are read.
    void Press(const ItemShopScreen& shop, const char* button) {
        Ref<GameObject> b = Find(shop.gameObject(), std::string("Panel/") + button);
        ASSERT_TRUE(b) << button;
        Click(*b);
        Engine::RunFrames(30);
    }
    static std::string Name(const ItemShopScreen& shop) { return shop.nameLabel->label->text(); }

    Ref<ProgressFacade> progress_;
};

TEST_F(ItemShopScreenTest, OpeningShowsAndPlaysTheItemInEffectAndThePagesWrapAround) {
    Ref<ItemShopScreen> shop = Open();
    ASSERT_TRUE(shop);
    EXPECT_EQ(Name(*shop), "Pulse");
    EXPECT_FALSE(shop->forSale) << "a free item is never on sale";
    Ref<SoundManager> sounds = SoundManager::Instance();
    ASSERT_TRUE(sounds);
    EXPECT_TRUE(sounds->IsTrackPlaying(21)) << "the preview of the item in effect";

    struct Step { const char* button; const char* name; bool forSale; };
    // The shop opens on the first of three items, so Previous wraps to the last, and the third
    // Next in a row wraps from the last back to the first.
    for (const Step s : {Step{"Previous", "Summit", true}, Step{"Next", "Pulse", false}, Step{"Next", "Drift", true},
                         Step{"Next", "Summit", true}, Step{"Next", "Pulse", false}}) {
        Press(*shop, s.button);
        EXPECT_EQ(Name(*shop), s.name) << s.button;
        EXPECT_EQ(shop->forSale, s.forSale) << s.name;
    }
}

TEST_F(ItemShopScreenTest, TooFewCoinsShowTheShortfallThenExactlyThePriceBuysTheItem) {
    SetCoins(100);
    Ref<ItemShopScreen> shop = Open();
    ASSERT_TRUE(shop);
    Press(*shop, "Next");
    ASSERT_EQ(Name(*shop), "Drift");
    EXPECT_EQ(shop->priceLabel->text(), "300");
    Press(*shop, "Buy");
    Settle();
    EXPECT_EQ(progress_->GetCoins(), 100) << "nothing is spent";
    Ref<CoinShortfallPopup> shortfall;
    for (const Ref<CoinShortfallPopup>& p : FindObjectsOfType<CoinShortfallPopup>(true))
        if (p->gameObject().activeInHierarchy()) shortfall = p;
    ASSERT_TRUE(shortfall) << "the shortfall popup is up";
    // Price 300 less the 100 coins held leaves 200 missing.
    EXPECT_EQ(shortfall->missing, 200);
    EXPECT_EQ(shortfall->countLabel->text(), "You need 200 more coins.");
    Click(*Find(shortfall->gameObject(), "Panel/Close"));
    Settle();

    SetCoins(300);
    // Opening again starts from Pulse, which is still in effect, so a single Next reaches Drift as
    // before.
    shop = Open();
    ASSERT_TRUE(shop);
    Press(*shop, "Next");
    Press(*shop, "Buy");
    EXPECT_EQ(progress_->GetCoins(), 0);
    EXPECT_TRUE(progress_->HasShopItem(22));
    EXPECT_FALSE(shop->forSale) << "shown as owned at once";
    EXPECT_EQ(shop->coinLabel->text(), "0");

    // A second press on the owned item costs nothing.
    progress_->AddCoins(500);
    // The 500 coins would cover the price of 300, so a repeated sale would show as a balance of
    // 200.
    Press(*shop, "Buy");
    EXPECT_EQ(progress_->GetCoins(), 500);

    Press(*shop, "Confirm");
    Settle();
    EXPECT_EQ(progress_->GetMusicChoice(), 22) << "the bought item is in effect";

    // The record is read back from the file, so pending changes have to be written first.
    ASSERT_TRUE(SaveStore::Process().Flush());
    std::optional<GameData> disk = SaveStore::ReadRecord(SaveStore::Process().primaryPath());
    ASSERT_TRUE(disk.has_value());
    EXPECT_EQ(disk->GetPlayerStats().coins, 500);
    bool owned = false;
    for (const ShopItemEntry& e : disk->GetShopItems()) owned = owned || e.id == 22;
    EXPECT_TRUE(owned);
    EXPECT_EQ(disk->GetMusicChoice().musicId, 22);
}

TEST_F(ItemShopScreenTest, ConfirmOnAnItemForSaleKeepsTheItemInEffect) {
    Ref<ItemShopScreen> shop = Open();
    ASSERT_TRUE(shop);
    Press(*shop, "Next");
    ASSERT_TRUE(shop->forSale);
    Press(*shop, "Confirm");
    Settle();
    EXPECT_EQ(progress_->GetMusicChoice(), 21);
    EXPECT_FALSE(shop->gameObject().activeInHierarchy()) << "the shop closed";
}

TEST_F(ItemShopScreenTest, TheDescriptionCyclesItsLinesEveryFourSecondsAndALoneLineStays) {
    Ref<ItemShopScreen> shop = Open();
    ASSERT_TRUE(shop);
    Press(*shop, "Next");  // on sale: three lines
    ItemDescriptionCycler& cycler = *shop->description;
    // Setup starts again at the first line, so the waits below count from here and not from the
    // page change.
    cycler.Setup(DescriptionKind::OnSale, true);
    const std::string texts[3] = {"A new soundtrack for your runs.", "Listen before you buy.",
                                  "Paid with coins you earned."};
    for (int k : {0, 1, 2, 0}) {
        EXPECT_EQ(cycler.text->text(), texts[k]);
        // Slightly over four seconds steps past one change. The surplus adds up to only 0.15 s
        // after three waits, far from causing an extra change.
        Engine::RunSeconds(4.05);
    }

    GameConfig::Instance()->itemDescriptions = {{2, 1}, {3, 3}};
    cycler.Setup(DescriptionKind::Owned, true);
    EXPECT_FALSE(cycler.cycling);
    // Nine seconds would hold two changes if a single line still cycled.
    Engine::RunSeconds(9.0);
    EXPECT_EQ(cycler.text->text(), "Yours to play with.");

    // A kind without a record keeps what it had, and never reads past its lines.
    cycler.Setup(DescriptionKind::Locked, true);
    EXPECT_EQ(cycler.text->text(), "Yours to play with.");
}

}  // namespace
}  // namespace quorvel
