// The prize machine popup on the menu, over the game's catalogue of seven characters (the default one,
// an advert-unlock one, two with their own music): the spin's price, the grant, its timing, the link
// prompt after the first prize only, the shortfall, and a catalogue with nothing to win.
#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/time.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_store.h"
#include "services/rewards/reward_screen.h"
#include "services/shop/item_shop_screen.h"
#include "tests/scenes/menu/menu_fixture.h"

namespace quorvel {
namespace {

// The tests set the price to a known value, put an exact balance in the player's hands and spin by
// clicking the popup's button. Coins and ownership are checked right after the click, while the
// start and stop events are stamped with game time to measure the turn. The picker is also called
// directly, without the popup, to check which characters it may give. Removing every winnable
// character from the catalogue covers a spin that must not start.
constexpr int kPrice = 100;

class RewardScreenTest : public testing::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        BootToHome();
        progress_ = ProgressFacade::Instance();
        ASSERT_TRUE(progress_);
        GameConfig::Instance()->prizeMachine.price = kPrice;
        GameConfig::Instance()->advertisingSwitches.displaySwitch = false;
        progress_->SetOptionFlag(false);
        // The handlers are registered with the fixture as owner so that TearDown can remove
        // exactly these.
        RewardScreen::SpinStarted.AddOwned(this, [this] { started_.push_back(Time::time()); });
        RewardScreen::SpinStopped.AddOwned(this, [this] { stopped_.push_back(Time::time()); });
    }
    void TearDown() override {
        // The events are static and outlive the fixture, while the handlers capture it; left
        // registered, a later spin would write to a destroyed object.
        RewardScreen::SpinStarted.RemoveAll(this);
        RewardScreen::SpinStopped.RemoveAll(this);
        MenuTest::TearDown();
    }
    void SetCoins(int coins) { progress_->AddCoins(coins - progress_->GetCoins()); }
    Ref<RewardScreen> Open() { return OpenPopup<RewardScreen>("menu/popups/reward", "the reward popup"); }
    void Spin(const RewardScreen& screen) { Click(*Find(screen.gameObject(), "Panel/Machine/Spin")); }
    static bool LinkPromptUp() {
        auto* dialog = dynamic_cast<DialogPopup*>(Root()->popupNavigator->GetCurrentScreen());
        // Other popups use the same dialog class, so the message, in the current language, is what
        // identifies the link prompt.
        return dialog && dialog->gameObject().activeInHierarchy() &&
               dialog->messageText->text() == LanguageManager::Instance().GetTextValue(UiRoot::kLinkPromptKey);
    }

    Ref<ProgressFacade> progress_;
    std::vector<float> started_, stopped_;
};

TEST_F(RewardScreenTest, ASpinWithExactlyThePriceGrantsACharacterRevealsItAndPromptsAfterTheFirstPrizeOnly) {
    SetCoins(kPrice);
    const std::size_t ownedBefore = progress_->GetOwnedCharacterIds().size();
    ASSERT_EQ(ownedBefore, 1u) << "a new player owns the default character";
    Ref<RewardScreen> screen = Open();
    ASSERT_TRUE(screen);
    Spin(*screen);
    // Payment, grant and selection are all complete right after the click, before the machine
    // stops; the turn only reveals the result.
    EXPECT_EQ(progress_->GetCoins(), 0);
    EXPECT_EQ(progress_->GetOwnedCharacterIds().size(), ownedBefore + 1);
    EXPECT_EQ(progress_->GetSelectedCharacter(), screen->wonCharacterId);
    EXPECT_NE(screen->wonCharacterId, 0);
    EXPECT_FALSE(screen->panelButton->activeSelf()) << "the buttons rest while the machine turns";
    EXPECT_EQ(screen->coinCaption1->text(), "0");

    // The limit is 60 * 8 = 480, beyond which the wait fails.
    ASSERT_TRUE(RunUntil([&] { return !screen->Spinning(); }, 60 * 8));
    ASSERT_EQ(started_.size(), 1u);
    ASSERT_EQ(stopped_.size(), 1u);
    // Measured in game time between the two events, with 0.05 seconds allowed either way.
    EXPECT_NEAR(stopped_[0] - started_[0], RewardScreen::kSpinSeconds, 0.05f);
    EXPECT_TRUE(screen->panelButton->activeSelf());
    Settle();
    EXPECT_TRUE(LinkPromptUp()) << "the first prize asks for the link";
    // The prompt is dismissed here so that finding it later would mean the second prize had raised
    // it again.
    Click(*Find(Root()->popupNavigator->GetCurrentScreen()->gameObject(), "Panel/Button1"));  // later
    Settle();

    // The first spin left the balance at zero, so the price has to be put back for the second.
    SetCoins(kPrice);
    screen = Open();
    Spin(*screen);
    ASSERT_TRUE(RunUntil([&] { return !screen->Spinning(); }, 60 * 8));
    Settle();
    EXPECT_EQ(progress_->GetOwnedCharacterIds().size(), ownedBefore + 2);
    EXPECT_FALSE(LinkPromptUp()) << "not after the second prize";

    ASSERT_TRUE(SaveStore::Process().Flush());
    std::optional<GameData> disk = SaveStore::ReadRecord(SaveStore::Process().primaryPath());
    ASSERT_TRUE(disk.has_value());
    EXPECT_EQ(disk->GetPlayerStats().coins, 0);
    EXPECT_EQ(disk->GetPlayerStats().selectedCharacter, progress_->GetSelectedCharacter());
}

TEST_F(RewardScreenTest, TooFewCoinsShowTheShortfallAndSpendNothing) {
    SetCoins(30);
    Ref<RewardScreen> screen = Open();
    ASSERT_TRUE(screen);
    Spin(*screen);
    Settle();
    EXPECT_EQ(progress_->GetCoins(), 30);
    EXPECT_EQ(progress_->GetOwnedCharacterIds().size(), 1u);
    EXPECT_TRUE(started_.empty());
    Ref<CoinShortfallPopup> shortfall;
    for (const Ref<CoinShortfallPopup>& p : FindObjectsOfType<CoinShortfallPopup>(true))
        if (p->gameObject().activeInHierarchy()) shortfall = p;
    ASSERT_TRUE(shortfall);
    // The price of 100 less the 30 held leaves 70 missing.
    EXPECT_EQ(shortfall->missing, 70);
}

TEST_F(RewardScreenTest, ThePickerNeverGivesTheDefaultOrAnAdvertCharacterAndRepeatsOnceAllAreOwned) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    std::set<int> eligible;
    // Id 0 is the default character, so it is left out together with those unlocked by adverts.
    for (const CharacterEntry& e : catalog->GetPlatformCharacters())
        if (e.id != 0 && !e.character.advertUnlock) eligible.insert(e.id);
    ASSERT_GE(eligible.size(), 4u);
    for (std::size_t n = 0; n < eligible.size(); ++n) {
        const std::optional<int> id = RewardPicker();
        ASSERT_TRUE(id);
        EXPECT_TRUE(eligible.count(*id)) << *id;
        const std::vector<int> owned = progress_->GetOwnedCharacterIds();
        // The pick is checked before it is added to the owned ones, so this fails if the picker
        // repeats a character too soon.
        EXPECT_EQ(std::count(owned.begin(), owned.end(), *id), 0) << "a new character while there is one";
        // The loop records ownership itself. With one new character a round and as many rounds as
        // there are eligible ones, the whole set is owned when it ends.
        progress_->AddOwnedCharacter(*id);
    }
    const std::optional<int> again = RewardPicker();
    ASSERT_TRUE(again);
    EXPECT_TRUE(eligible.count(*again)) << "a duplicate once everything is owned";
}

TEST_F(RewardScreenTest, WithNothingToWinTheSpinTakesNoCoinsAndKeepsTheButtons) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    // The condition is the same as the eligible set above, so only the default and the advert
    // characters remain.
    std::erase_if(catalog->characters, [](const CharacterEntry& e) { return e.id != 0 && !e.character.advertUnlock; });
    // Rebuilt after the list is edited, before the popup draws on the catalogue.
    catalog->Build();
    SetCoins(kPrice * 2);
    Ref<RewardScreen> screen = Open();
    ASSERT_TRUE(screen);
    Spin(*screen);
    // A few frames are given to a spin that might start late, so the empty event list below means
    // something.
    Engine::RunFrames(10);
    EXPECT_EQ(progress_->GetCoins(), kPrice * 2);
    EXPECT_TRUE(screen->panelButton->activeSelf());
    EXPECT_TRUE(started_.empty());
}

}  // namespace
}  // namespace quorvel
