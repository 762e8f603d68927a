// Field tables of the shops' components.
#include "engine/scene/prefab_types.h"
#include "services/shop/item_shop_screen.h"
#include "ui/framework/screen_prefab_types.h"
#include "ui/widgets/widget_prefab_types.h"

namespace quorvel {

void RegisterShopPrefabTypes() {
    RegisterScreenPrefabTypes();
    RegisterMenuWidgetPrefabTypes();

    PrefabTypes::Register<ItemDescriptionCycler>("ItemDescriptionCycler")
        .Field("text", &ItemDescriptionCycler::text)
        .Field("interval", &ItemDescriptionCycler::interval);
    PrefabTypes::Register<CoinShortfallPopup>("CoinShortfallPopup").Field("countLabel", &CoinShortfallPopup::countLabel);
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
