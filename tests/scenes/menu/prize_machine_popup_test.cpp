// The prize machine as the reward popup wires it: the flash and the spin state while the machine turns,
// then the panel at rest, the flash clear and the won character named.
#include "engine/ui/graphic.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "services/rewards/reward_screen.h"
#include "tests/scenes/menu/menu_fixture.h"
#include "ui/widgets/prize_machine_panel.h"

namespace quorvel {
namespace {

// One spin is followed from the click to rest: the balance is set to exactly the price, the popup
// is opened, and the panel's flash, animator state and name label are read during the turn and
// again after it. The won character's id comes from the reward screen and its name from the
// catalogue, so the expected label does not depend on which character was drawn.
class PrizeMachinePopupTest : public testing::MenuTest {};

TEST_F(PrizeMachinePopupTest, TheSpinFlashesTurnsAndEndsWithTheWonCharacterNamedAtRest) {
    BootToHome();
    GameConfig::Instance()->prizeMachine.price = 100;
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    progress->AddCoins(100 - progress->GetCoins());
    Root()->popupNavigator->Show(Prefabs::Get("menu/popups/reward"));
    Settle();
    Ref<RewardScreen> screen;
    // Inactive reward screens can be found as well, so only one that is active in the hierarchy is
    // taken.
    for (const Ref<RewardScreen>& s : FindObjectsOfType<RewardScreen>(true))
        if (s->gameObject().activeInHierarchy()) screen = s;
    ASSERT_TRUE(screen);
    Ref<PrizeMachinePanel> panel = screen->prizePanel;
    ASSERT_TRUE(panel && panel->flash && panel->animator) << "the popup wires the flash and the spin's animator";
    Ref<Graphic> flash = panel->flash->graphic;
    ASSERT_TRUE(flash);
    EXPECT_FLOAT_EQ(flash->color().a, 0.0f);

    Click(*Find(screen->gameObject(), "Panel/Machine/Spin"));
    Engine::RunFrames(30);
    EXPECT_FLOAT_EQ(flash->color().a, 1.0f);
    EXPECT_EQ(panel->animator->currentStateName(), PrizeMachinePanel::kSpinState);
    // The name stays empty during the turn, so the result is not given away early.
    EXPECT_EQ(panel->nameLabel->text(), "");

    ASSERT_TRUE(RunUntil([&] { return !panel->spinning(); }, 60 * 5));
    // A few more frames run after the spin ends before the resting state is read.
    Engine::RunFrames(5);
    EXPECT_FLOAT_EQ(flash->color().a, 0.0f);
    EXPECT_EQ(panel->animator->currentStateName(), PrizeMachinePanel::kIdleState);
    EXPECT_EQ(panel->transform().localRotation(), Quaternion::identity());
    const CharacterData won = ContentCatalog::Instance()->GetCharacter(screen->wonCharacterId);
    // The label is compared with the text for the prefix joined to the name, in the current
    // language.
    EXPECT_EQ(panel->nameLabel->text(),
              LanguageManager::Instance().GetTextValue(PrizeMachinePanel::kNamePrefix + won.name));
}

}  // namespace
}  // namespace quorvel
