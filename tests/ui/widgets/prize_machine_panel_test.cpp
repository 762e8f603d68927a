// The prize machine panel: the price caption alternating with the shortfall every 2.5 s (the balance read
// anew each turn) until a plain price stops it, the spin's flash and animator state with the panel put
// back at rest, and the revealed character's name and sprite.
#include "ui/widgets/prize_machine_panel.h"

#include <string>
#include <vector>

#include "engine/animation/runtime_animator_controller.h"
#include "engine/core/time.h"
#include "engine/object/game_object.h"
#include "engine/ui/graphic.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "platform/localisation/language_manager.h"
#include "tests/save/facade/progress_test_support.h"

namespace quorvel {
namespace {

constexpr int kPrice = 100;

class PrizeMachinePanelTest : public testing::ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // The managers come before the machine, so the price and the characters are in place by
        // the time the panel first runs.
        Ref<GameObject> managers = GameObject::Create("Managers");
        managers->AddComponent<GameConfig>()->prizeMachine.price = kPrice;
        managers->AddComponent<ContentCatalog>()->LoadFromResources();

        Ref<GameObject> machine = GameObject::Create("Machine");
        Ref<Animator> animator = machine->AddComponent<Animator>();
        animator->SetController(AnimatorControllers::Load("prize_machine"));
        panel_ = machine->AddComponent<PrizeMachinePanel>();
        panel_->priceLabel = Child(*machine, "Price")->AddComponent<TextLabel>();
        panel_->nameLabel = Child(*machine, "Name")->AddComponent<TextLabel>();
        // The label's own object doubles as the price panel. It starts inactive so that
        // ShowPriceShort has to switch it on.
        panel_->pricePanel = Ref<GameObject>::FromThis(&panel_->priceLabel->gameObject());
        panel_->pricePanel->SetActive(false);
        Ref<GameObject> flash = Child(*machine, "Flash");
        flashImage_ = flash->AddComponent<Image>();
        panel_->flash = flash->AddComponent<GraphicColorSwitch>();
        Ref<GameObject> character = Child(*machine, "Character");
        character->AddComponent<Image>();
        panel_->characterImage = character->AddComponent<CharacterSpriteAnimator>();
        Engine::RunFrame();
    }

    static Ref<GameObject> Child(GameObject& parent, const char* name) {
        Ref<GameObject> child = GameObject::Create(name);
        child->transform().SetParent(&parent.transform(), false);
        return child;
    }
    // The expected text is built from the same language table the panel uses, so the tests hold in
    // whichever language is loaded; what they pin down is the key and the number.
    static std::string Caption(const char* key, int value) {
        return FormatText(LanguageManager::Instance().GetTextValue(key), {std::to_string(value)});
    }
    // AddCoins takes a difference, so it is worked out from the present balance: going from 30 to
    // 50 adds 20, and a lower target adds a negative amount.
    void SetCoins(int coins) { progress().AddCoins(coins - progress().GetCoins()); }
    std::string PriceText() const { return panel_->priceLabel->text(); }

    // The times the price label changed over this many seconds, with the texts it changed to.
    struct Change {
        // Seconds since Watch began, not game time.
        double at;
        std::string text;
    };
    // Compares the label once after each frame, so a text that changes and changes back within one
    // frame goes unseen. `during` receives the seconds elapsed and runs before the comparison, so
    // a change it causes counts in that same frame.
    std::vector<Change> Watch(double seconds, const std::function<void(double)>& during = {}) {
        std::vector<Change> changes;
        const double start = Time::timeAsDouble();
        std::string last = PriceText();
        while (Time::timeAsDouble() - start < seconds) {
            Engine::RunFrame();
            if (during) during(Time::timeAsDouble() - start);
            if (PriceText() != last) {
                last = PriceText();
                changes.push_back({Time::timeAsDouble() - start, last});
            }
        }
        return changes;
    }

    Ref<PrizeMachinePanel> panel_;
    Ref<Image> flashImage_;
};

TEST_F(PrizeMachinePanelTest, TheShortfallAlternatesWithThePriceAndFollowsTheBalanceUntilThePlainPriceShows) {
    SetCoins(30);
    panel_->ShowPriceShort();
    EXPECT_TRUE(panel_->pricePanel->activeSelf());
    EXPECT_EQ(PriceText(), Caption(PrizeMachinePanel::kPriceKey, kPrice));

    bool earned = false;
    // The 7.6 s hold the turns at 2.5, 5 and 7.5 s and end before a fourth at 10 s. The coins
    // arrive while the shortfall of 70 is showing; exactly three changes means the caption waits
    // for its next turn rather than following the balance at once.
    const std::vector<Change> changes = Watch(7.6, [&](double t) {
        if (!earned && t > 3.0) {  // after the first shortfall caption, before the second
            SetCoins(50);
            earned = true;
        }
    });
    ASSERT_EQ(changes.size(), 3u);
    // A wait ends at the first frame past its time, so each turn may run up to a frame long.
    const double frame = 1.0 / 60.0;
    // The tolerance widens by a frame per turn because each wait starts where the last one ended,
    // so their overruns add up.
    EXPECT_NEAR(changes[0].at, 2.5, 2 * frame);
    EXPECT_EQ(changes[0].text, Caption(PrizeMachinePanel::kShortKey, 70));
    EXPECT_NEAR(changes[1].at, 5.0, 3 * frame);
    EXPECT_EQ(changes[1].text, Caption(PrizeMachinePanel::kPriceKey, kPrice));
    EXPECT_NEAR(changes[2].at, 7.5, 4 * frame);
    EXPECT_EQ(changes[2].text, Caption(PrizeMachinePanel::kShortKey, 50)) << "the balance is read anew";

    panel_->ShowPrice();
    EXPECT_FALSE(panel_->captionsAlternating());
    EXPECT_EQ(PriceText(), Caption(PrizeMachinePanel::kPriceKey, kPrice));
    // Six seconds would hold two more turns of 2.5 s had the alternation gone on.
    EXPECT_TRUE(Watch(6.0).empty()) << "the plain price stays";
}

TEST_F(PrizeMachinePanelTest, ASpinFlashesAndTurnsThePanelAndItsStopPutsThePanelBackAtRest) {
    SetCoins(10);
    // Captions and a name are showing before the spin, so the blank texts below prove that
    // PlaySpin clears them.
    panel_->ShowPriceShort();
    panel_->RevealCharacter(1);
    panel_->PlaySpin();
    EXPECT_TRUE(panel_->spinning());
    EXPECT_FALSE(panel_->captionsAlternating()) << "a spin stops the captions";
    EXPECT_EQ(PriceText(), "");
    EXPECT_EQ(panel_->nameLabel->text(), "");
    EXPECT_FLOAT_EQ(flashImage_->color().a, 1.0f);
    EXPECT_EQ(panel_->animator->currentStateName(), PrizeMachinePanel::kSpinState);

    // Collected over 60 frames, because the animation may pass through its rest pose in any single
    // one.
    bool moved = false;
    for (int i = 0; i < 60; ++i) {
        Engine::RunFrame();
        moved = moved || panel_->transform().localRotation() != Quaternion::identity() ||
                panel_->transform().localPosition() != Vector3(0, 0, 0);
    }
    EXPECT_TRUE(moved) << "the spin state moves the panel";
    EXPECT_TRUE(Watch(3.0).empty()) << "no caption during the spin";

    panel_->StopSpin();
    EXPECT_FALSE(panel_->spinning());
    EXPECT_FLOAT_EQ(flashImage_->color().a, 0.0f);
    EXPECT_EQ(panel_->animator->currentStateName(), PrizeMachinePanel::kIdleState);
    // The pose is read only after half a second in the idle state, so that state must also leave
    // the panel exactly at rest.
    Engine::RunFrames(30);
    EXPECT_EQ(panel_->transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(panel_->transform().localRotation(), Quaternion::identity());
}

TEST_F(PrizeMachinePanelTest, TheRevealShowsTheCharactersNameAndSkin) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    ASSERT_TRUE(catalog);
    const CharacterData character = catalog->GetCharacter(2);
    // A spin blanks the name, as the spin test shows, so the reveal has to write it afresh.
    panel_->PlaySpin();
    panel_->StopSpin();
    panel_->RevealCharacter(2);
    // The language key is the prefix joined to the catalogue name; the label must show its
    // translation, not the key itself.
    EXPECT_EQ(panel_->nameLabel->text(),
              LanguageManager::Instance().GetTextValue(PrizeMachinePanel::kNamePrefix + character.name));
    EXPECT_NE(panel_->nameLabel->text(), PrizeMachinePanel::kNamePrefix + character.name) << "a translated name";
    Ref<Image> image = panel_->characterImage->GetComponent<Image>();
    ASSERT_TRUE(image);
    // No frame has run since the reveal, so the sprite has to be there at once; SetUp gave the
    // image none.
    EXPECT_TRUE(image->sprite()) << "the skin's first frame shows";
}

}  // namespace
}  // namespace quorvel
