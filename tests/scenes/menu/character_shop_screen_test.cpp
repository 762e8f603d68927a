// The character shop popup on the menu over the game's catalogue of seven characters (the default one,
// one unlocked by adverts, two with their own music): the pages, free grants, the advert path and
// selection.
#include <optional>
#include <vector>

#include "model/catalog/content_catalog.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_store.h"
#include "services/shop/character_shop_screen.h"
#include "tests/scenes/menu/menu_fixture.h"
#include "ui/framework/connectivity_probe.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "platform/localisation/language_manager.h"

namespace quorvel {
namespace {

// Runs the character shop popup inside a booted menu and checks what it shows against the progress
// it changes. Each test opens the shop from the home screen, moves between pages by character id
// or by pointer, and then compares the shop's labels and current page with ProgressFacade. The
// first test also flushes the save and reads it back from disk, so a change held in memory alone
// would fail it. Frames have to run between an action and its check, because the shop and its
// pager settle over several of them.
constexpr int kAdvertCharacter = 4;

class CharacterShopScreenTest : public testing::MenuTest {
  protected:
    // The order matters: BootToHome comes before the facade is fetched, and the assertion stops a
    // test whose boot produced none.
    void SetUp() override {
        MenuTest::SetUp();
        BootToHome();
        progress_ = ProgressFacade::Instance();
        ASSERT_TRUE(progress_);
    }
    Ref<CharacterShopScreen> Open() { return OpenPopup<CharacterShopScreen>("menu/popups/character_shop", "the character shop"); }
    // Clicks like a player: the button must exist and be active in the hierarchy, so a hidden
    // button fails here instead of being pressed. It returns void because the ASSERT macros need
    // that, and a failed one ends this helper, not the test that called it.
    void Press(const CharacterShopScreen& shop, const char* path) {
        Ref<GameObject> b = Find(shop.gameObject(), path);
        ASSERT_TRUE(b) << path;
        ASSERT_TRUE(b->activeInHierarchy()) << path;
        Click(*b);
        Engine::RunFrames(10);
    }
    // PageOf gives -1 for a character without a page, so that is ruled out before the jump. The id
    // is checked one frame later.
    void GoTo(CharacterShopScreen& shop, int id) {
        ASSERT_GE(shop.PageOf(id), 0) << id;
        shop.GoToCharacter(id);
        Engine::RunFrame();
        ASSERT_EQ(shop.CurrentId(), id);
    }

    Ref<ProgressFacade> progress_;
};

TEST_F(CharacterShopScreenTest, TheShopOpensOnTheSelectedCharacterAndGrantsAnotherFreeByThePrimaryButton) {
    Ref<CharacterShopScreen> shop = Open();
    ASSERT_TRUE(shop && shop->cards);
    EXPECT_EQ(shop->CurrentId(), progress_->GetSelectedCharacter());
    EXPECT_EQ(shop->PageOf(kAdvertCharacter), -1) << "no page for an advert character not owned, off the iPhone";
    EXPECT_EQ(shop->state, 0);
    EXPECT_TRUE(shop->revealed);

    GoTo(*shop, 2);
    EXPECT_EQ(shop->primaryLabel->text(), "Get it free");
    // Read before the press, so the later comparison covers the grant itself.
    const int coins = progress_->GetCoins();
    Press(*shop, "Panel/Primary");
    EXPECT_TRUE(progress_->OwnsCharacter(2));
    EXPECT_EQ(progress_->GetSelectedCharacter(), 2);
    EXPECT_TRUE(progress_->HasNoAdsBundle()) << "a granted character also switches adverts off";
    EXPECT_EQ(progress_->GetCoins(), coins) << "the character shop spends no coins";
    Engine::RunFrames(5);
    EXPECT_EQ(shop->CurrentId(), 2);
    EXPECT_EQ(shop->primaryLabel->text(), "Select");

    // A second press on the owned character only selects it again.
    const std::size_t owned = progress_->GetOwnedCharacterIds().size();
    Press(*shop, "Panel/Primary");
    EXPECT_EQ(progress_->GetOwnedCharacterIds().size(), owned);

    GoTo(*shop, 0);
    Press(*shop, "Panel/Primary");
    EXPECT_EQ(progress_->GetSelectedCharacter(), 0) << "an owned character is selected";

    // The flush must come before ReadRecord, which reads the file and not the live progress. The
    // record should hold 0, the last selection, instead of the earlier 2, while the no-adverts
    // flag from the grant stays set.
    ASSERT_TRUE(SaveStore::Process().Flush());
    std::optional<GameData> disk = SaveStore::ReadRecord(SaveStore::Process().primaryPath());
    ASSERT_TRUE(disk.has_value());
    EXPECT_EQ(disk->GetPlayerStats().selectedCharacter, 0);
    EXPECT_TRUE(disk->GetPlayerStats().noAdsB);
}

TEST_F(CharacterShopScreenTest, AWatchedAdvertMakesTheCharacterOwnedAndSelectedAndOfflineShowsTheMessage) {
    Ref<CharacterShopScreen> shop = Open();
    ASSERT_TRUE(shop && shop->cards);
    // A copy, so the grants below cannot alter the list they are compared with.
    const std::vector<int> before = progress_->GetOwnedCharacterIds();
    // Set by hand because no advert button is pressed here; the two callbacks are called directly,
    // without a plug-in or a probe.
    shop->advertCharacter = kAdvertCharacter;
    shop->OnAdvertWatched(false);
    EXPECT_EQ(progress_->GetOwnedCharacterIds(), before) << "an incomplete advert changes nothing";

    shop->OnAdvertWatched(true);
    shop->OnAdvertWatched(true);  // a repeated answer grants once
    EXPECT_TRUE(progress_->OwnsCharacter(kAdvertCharacter));
    EXPECT_EQ(progress_->GetOwnedCharacterIds().size(), before.size() + 1);
    EXPECT_EQ(progress_->GetSelectedCharacter(), kAdvertCharacter);
    // Its card was not built with the others: the shop falls back to the first page.
    Engine::RunFrames(5);
    EXPECT_EQ(shop->currentIndex, 0);

    shop->OnAdvertConnectivity(false);
    Settle();
    // The cast yields null when another kind of popup is on top, so the next assertion checks the
    // type as well as the presence.
    auto* message = dynamic_cast<DialogPopup*>(Root()->popupNavigator->GetCurrentScreen());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->messageText->text(), LanguageManager::Instance().GetTextValue(UiRoot::kNoConnectionKey));
}

TEST_F(CharacterShopScreenTest, SwipesAndTheArrowsPageThroughTheCardsAndTheDetailsFollow) {
    Ref<CharacterShopScreen> shop = Open();
    // Three cards are the least this test can use, as it visits pages 0, 1 and 2.
    ASSERT_TRUE(shop && shop->cards && shop->cards->size() >= 3);
    ASSERT_EQ(shop->pager->GetCurrentPage(), 0);
    const Rect pages = RectTransform::Of(*Find(shop->gameObject(), "Panel/Pages"))->WorldRect();
    // Drags over the cards (a press on a card's button turns into the pager's drag).
    auto swipe = [&](float share, int frames) {
        // Starts at the centre of the pages and spreads the distance evenly. A share of -0.6 over
        // 40 frames moves 1.5% of the width to the left each frame and ends a tenth of the width
        // beyond the left edge, with the pointer still down.
        Vector2 p{pages.x + pages.width * 0.5f, pages.y + pages.height * 0.5f};
        UiInput::PointerDown(UiInput::kMouse, p);
        Engine::RunFrame();
        for (int i = 0; i < frames; ++i) {
            p.x += pages.width * share / static_cast<float>(frames);
            UiInput::PointerMove(UiInput::kMouse, p);
            Engine::RunFrame();
        }
        // A slow drag rests for 30 frames before the release, so distance decides the page and not
        // speed. The 5-frame flick is released at once, still moving at 4% of the width a frame.
        Engine::RunFrames(frames > 10 ? 30 : 0);
        UiInput::PointerUp(UiInput::kMouse, p);
        Engine::RunFrames(30);
    };
    // Compares the pager, the shop's current id and the name label with one card, so a page that
    // turns without its details fails.
    auto shows = [&](int page) {
        const CharacterCard& card = *(*shop->cards)[static_cast<std::size_t>(page)];
        EXPECT_EQ(shop->pager->GetCurrentPage(), page);
        EXPECT_EQ(shop->CurrentId(), card.characterId);
        EXPECT_TRUE(card.root->activeSelf()) << "the settled page's card is shown";
        const std::string name = ContentCatalog::Instance()->GetCharacter(card.characterId).name;
        EXPECT_EQ(shop->nameLabel->text(), LanguageManager::Instance().GetTextValue(CharacterShopScreen::kNamePrefix + name));
    };

    swipe(-0.6f, 40);  // slow, past half a page
    shows(1);
    EXPECT_FALSE((*shop->cards)[0]->root->activeSelf()) << "the page left is hidden";
    swipe(-0.2f, 5);  // a short flick
    shows(2);
    Press(*shop, "Panel/Previous");
    Engine::RunFrames(20);
    shows(1);
    swipe(0.2f, 40);  // slow and short: back where it was
    shows(1);
}

}  // namespace
}  // namespace quorvel
