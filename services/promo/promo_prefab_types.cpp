// Field tables of the promotion's components.
#include "engine/scene/prefab_types.h"
#include "fx/ui/ui_behaviour_prefab_types.h"
#include "fx/ui/ui_element_animator.h"
#include "platform/localisation/localized_text.h"
#include "services/promo/promo_aspect_fitter.h"
#include "services/promo/promo_catalog.h"
#include "services/promo/promo_log.h"
#include "services/promo/promo_popup.h"

namespace quorvel {

// Runs the localisation, UI behaviour and UI animator registrations before adding the promotion's
// own types, so one call covers all of them. PromoLog, PromoCatalog, PromoLauncher and
// PromoAspectFitter go in by name alone, with no fields or methods.
void RegisterPromoPrefabTypes() {
    RegisterLocalisationPrefabTypes();
    RegisterUiBehaviourPrefabTypes();
    RegisterUiAnimatorPrefabTypes();

    PrefabTypes::Register<PromoLog>("PromoLog");
    PrefabTypes::Register<PromoCatalog>("PromoCatalog");
    PrefabTypes::Register<PromoLauncher>("PromoLauncher");
    PrefabTypes::Register<PromoAspectFitter>("PromoAspectFitter");
    PrefabTypes::Register<PromoItemView>("PromoItemView")
        .Field("icon", &PromoItemView::icon)
        .Field("title", &PromoItemView::title)
        .Field("description", &PromoItemView::description)
        .Field("mainButton", &PromoItemView::mainButton)
        .Field("storeButton", &PromoItemView::storeButton)
        .Field("alternateButton", &PromoItemView::alternateButton);
    // The compiler checks the member pointers but not the strings beside them, so renaming a
    // member leaves its string as it was and the two must be kept in step by hand. State the popup
    // builds while running, such as holders, itemViews and savedDragThreshold, has no entry. Hide
    // and OnLinkChoice are the only methods bound by name.
    PrefabTypes::Register<PromoPopup>("PromoPopup")
        .Field("eventSystemPrefab", &PromoPopup::eventSystemPrefab)
        .Field("substitutePrefab", &PromoPopup::substitutePrefab)
        .Field("headerImage", &PromoPopup::headerImage)
        .Field("panel", &PromoPopup::panel)
        .Field("loadingIndicator", &PromoPopup::loadingIndicator)
        .Field("scrollView", &PromoPopup::scrollView)
        .Field("itemTemplate", &PromoPopup::itemTemplate)
        .Field("itemPrefab", &PromoPopup::itemPrefab)
        .Field("headerTitle", &PromoPopup::headerTitle)
        .Field("catalogue", &PromoPopup::catalogue)
        .Method("Hide", &PromoPopup::Hide)
        .Method("OnLinkChoice", &PromoPopup::OnLinkChoice);
}

}  // namespace quorvel
