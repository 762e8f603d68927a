// Two small menu widgets: RegionToggle shows or hides its object once, by platform and the advert
// region flag; LinkPanel is a popup whose button opens its link and closes the popup.
#pragma once

#include <string>

#include "engine/object/component.h"
#include "ui/framework/screen_base.h"

namespace quorvel {

class RegionToggle : public Behaviour {
  public:
    bool hideOnIphone = false;

    // On the phone player: hidden when hideOnIphone, else shown only in the China region. Shown on
    // every other platform.
    static bool ShouldShow(bool hideOnIphone);

  protected:
    void Start() override;
};

class LinkPanel : public ScreenBase {
  public:
    static constexpr const char* kDefaultLink = "https://quorvel.example.org/more";

    std::string link = kDefaultLink;

    // Opens the link, then hides the popup on top of the screen's UI root.
    void OpenLink();
};

// RegionToggle and LinkPanel for prefab files.
void RegisterSmallMenuWidgetPrefabTypes();

}  // namespace quorvel
