// Field tables of the offers' components.
#include "engine/scene/prefab_types.h"
#include "services/offers/offers_screen.h"
#include "ui/framework/screen_prefab_types.h"

namespace quorvel {

// The quoted names are what prefab files use to reach these members. Renaming a C++ member leaves
// the files valid as long as its string stays the same.
void RegisterOffersPrefabTypes() {
    RegisterScreenPrefabTypes();

    // The owner and index members are left out because Init sets them on each copy that is kept.
    PrefabTypes::Register<OfferItemView>("OfferItemView")
        .Field("platformCodes", &OfferItemView::platformCodes)
        .Field("kind", &OfferItemView::kind)
        .Field("secondaryLabel", &OfferItemView::secondaryLabel)
        .Field("mainLabel", &OfferItemView::mainLabel)
        .Method("OnChoose", &OfferItemView::OnChoose)
        .Method("OnSelected", &OfferItemView::OnSelected);
    // The items and spacers lists are left out: BuildItems fills them at run time from the prefabs
    // named here. GrantOfferByName is listed so that a control can grant an offer by its text
    // name.
    PrefabTypes::Register<OffersScreen>("OffersScreen")
        .Field("itemPrefabs", &OffersScreen::itemPrefabs)
        .Field("spacerPrefab", &OffersScreen::spacerPrefab)
        .Field("scrollView", &OffersScreen::scrollView)
        .Field("contentParent", &OffersScreen::contentParent)
        .Field("coinLabel", &OffersScreen::coinLabel)
        .Field("worldPopupPrefab", &OffersScreen::worldPopupPrefab)
        .Field("panelAnimator", &OffersScreen::panelAnimator)
        .Method("OpenOfferwall", &OffersScreen::OpenOfferwall)
        .Method("PanelOn", &OffersScreen::PanelOn)
        .Method("PanelOff", &OffersScreen::PanelOff)
        .Method("GrantOfferByName", &OffersScreen::GrantOfferByName);
}

}  // namespace quorvel
