// Field tables of the prize machine's components.
#include "engine/scene/prefab_types.h"
#include "fx/character/character_sprite_animator.h"
#include "services/rewards/reward_screen.h"
#include "ui/framework/screen_prefab_types.h"
#include "ui/widgets/widget_prefab_types.h"

namespace quorvel {

// Registers the screen, menu widget and character types first, then RewardScreen, so a single call
// covers the whole group. The strings are written apart from the member pointers and must be
// changed by hand when a member is renamed. Of the screen's methods, only the three button-style
// entry points are bound by name; granting and revealing stay internal to the spin.
void RegisterRewardPrefabTypes() {
    RegisterScreenPrefabTypes();
    RegisterMenuWidgetPrefabTypes();
    RegisterCharacterPrefabTypes();
    PrefabTypes::Register<RewardScreen>("RewardScreen")
        .Field("nextScreen", &RewardScreen::nextScreen)
        .Field("shortOfCoinsPopup", &RewardScreen::shortOfCoinsPopup)
        .Field("prizePanel", &RewardScreen::prizePanel)
        .Field("firstButton", &RewardScreen::firstButton)
        .Field("panelButton", &RewardScreen::panelButton)
        .Field("secondButton", &RewardScreen::secondButton)
        .Field("coinCaption1", &RewardScreen::coinCaption1)
        .Field("coinCaption2", &RewardScreen::coinCaption2)
        .Method("OnSpinPressed", &RewardScreen::OnSpinPressed)
        .Method("ShowNextScreen", &RewardScreen::ShowNextScreen)
        .Method("OnOfferwallPressed", &RewardScreen::OnOfferwallPressed);
}

}  // namespace quorvel
