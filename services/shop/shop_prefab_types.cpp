// Field tables of the shops' components.
#include "engine/scene/prefab_types.h"
#include "fx/character/character_sprite_animator.h"
#include "services/shop/character_shop_screen.h"
#include "services/shop/item_shop_screen.h"
#include "ui/framework/screen_prefab_types.h"
#include "ui/widgets/widget_prefab_types.h"

namespace quorvel {

// The screen, widget and character types are registered first, since the tables below have fields
// of those kinds. The showcase's registration calls RegisterCharacterPrefabTypes as well, so that
// function can run more than once.
void RegisterShopPrefabTypes() {
    RegisterScreenPrefabTypes();
    RegisterMenuWidgetPrefabTypes();
    RegisterCharacterPrefabTypes();

    // The quoted names are what prefab files refer to, so renaming a C++ member must leave its
    // string unchanged or the files must change with it.
    PrefabTypes::Register<CharacterIconView>("CharacterIconView")
        .Field("label", &CharacterIconView::label)
        .Field("nameImage", &CharacterIconView::nameImage);
    // Only references set up in the prefab are listed; running state such as cards, currentIndex
    // and advertCharacter stays out. The listed methods take no arguments, unlike GrantCharacter
    // or GoToCharacter, which need an id.
    PrefabTypes::Register<CharacterShopScreen>("CharacterShopScreen")
        .Field("nameLabel", &CharacterShopScreen::nameLabel)
        .Field("primaryLabel", &CharacterShopScreen::primaryLabel)
        .Field("revealTarget", &CharacterShopScreen::revealTarget)
        .Field("cardTemplate", &CharacterShopScreen::cardTemplate)
        .Field("cardPrefab", &CharacterShopScreen::cardPrefab)
        .Field("pager", &CharacterShopScreen::pager)
        .Field("startHidden", &CharacterShopScreen::startHidden)
        .Field("busyIndicator", &CharacterShopScreen::busyIndicator)
        .Field("leaveAnimator", &CharacterShopScreen::leaveAnimator)
        .Field("primaryButton", &CharacterShopScreen::primaryButton)
        .Field("advertButton", &CharacterShopScreen::advertButton)
        .Field("specialBadge", &CharacterShopScreen::specialBadge)
        .Method("OnPrimaryButton", &CharacterShopScreen::OnPrimaryButton)
        .Method("OnAdvertButton", &CharacterShopScreen::OnAdvertButton)
        .Method("ConfirmAndLeave", &CharacterShopScreen::ConfirmAndLeave)
        .Method("LeaveWithSelection", &CharacterShopScreen::LeaveWithSelection)
        .Method("Leave", &CharacterShopScreen::Leave);

    // The interval can be set per prefab, replacing the default of 4 seconds. Kind and lines are
    // filled in by Setup.
    PrefabTypes::Register<ItemDescriptionCycler>("ItemDescriptionCycler")
        .Field("text", &ItemDescriptionCycler::text)
        .Field("interval", &ItemDescriptionCycler::interval);
    // The missing count is not a field here because it arrives with the screen arguments.
    PrefabTypes::Register<CoinShortfallPopup>("CoinShortfallPopup").Field("countLabel", &CoinShortfallPopup::countLabel);
    // The description field links to the cycler registered above, and shortfallScreen is the
    // prefab that Buy opens when coins are short. The item list and sale flags are rebuilt at run
    // time.
    PrefabTypes::Register<ItemShopScreen>("ItemShopScreen")
        .Field("nameLabel", &ItemShopScreen::nameLabel)
        .Field("featureAnimator", &ItemShopScreen::featureAnimator)
        .Field("shopAnimator", &ItemShopScreen::shopAnimator)
        .Field("priceLabel", &ItemShopScreen::priceLabel)
        .Field("coinLabel", &ItemShopScreen::coinLabel)
        .Field("description", &ItemShopScreen::description)
        .Field("shortfallScreen", &ItemShopScreen::shortfallScreen)
        .Field("featureFocusTarget", &ItemShopScreen::featureFocusTarget)
        .Field("buyFocusTarget", &ItemShopScreen::buyFocusTarget)
        .Method("Next", &ItemShopScreen::Next)
        .Method("Previous", &ItemShopScreen::Previous)
        .Method("Buy", &ItemShopScreen::Buy)
        .Method("Confirm", &ItemShopScreen::Confirm)
        .Method("PlayPreview", &ItemShopScreen::PlayPreview)
        .Method("StopPreview", &ItemShopScreen::StopPreview)
        .Method("OpenFeaturePanel", &ItemShopScreen::OpenFeaturePanel);
}

}  // namespace quorvel
