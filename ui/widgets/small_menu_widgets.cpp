/*
 * Sets whether a menu object is active from the platform and the region flag, lets a popup open
 * its link and then close, and gives both components their prefab names.
 */
#include "ui/widgets/small_menu_widgets.h"

#include "engine/io/application.h"
#include "engine/object/game_object.h"
#include "engine/scene/prefab_types.h"
#include "model/log/game_log.h"
#include "services/ads/advert_manager.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"

namespace quorvel {

bool RegionToggle::ShouldShow(bool hideOnIphone) {
    if (!PlatformInfo::Is(PlatformInfo::kPhone)) return true;
    if (hideOnIphone) return false;
    return AdvertManager::IsChinaRegion();
}

void RegionToggle::Start() {
    // Start runs once, so a region flag that changes later does not show or hide the object again.
    gameObject().SetActive(ShouldShow(hideOnIphone));
}

void LinkPanel::OpenLink() {
    // A failed open is only logged; the popup is hidden either way.
    if (!Application::OpenURL(link)) GameLog::Warning("link panel: the link could not be opened");
    Ref<UiRoot> root = GetUiRoot();
    if (root && root->popupNavigator) root->popupNavigator->HideCurrent();
}

void RegisterSmallMenuWidgetPrefabTypes() {
    PrefabTypes::Register<RegionToggle>("RegionToggle").Field("hideOnIphone", &RegionToggle::hideOnIphone);
    PrefabTypes::Register<LinkPanel>("LinkPanel").Field("link", &LinkPanel::link).Method("OpenLink", &LinkPanel::OpenLink);
}

}  // namespace quorvel
