// PromoItemView: one catalogue entry in the promotion popup's list: its icon, title, description and
// the buttons that open its store link and alternate link. The main button (the whole card) opens the
// store link when there is one, else the alternate link, else nothing.
#pragma once

#include <string>

#include "engine/object/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "services/promo/promo_catalog_parser.h"

namespace quorvel {

class PromoItemView : public Behaviour {
  public:
    static constexpr const char* kSetupLog = "item view: ";
    static constexpr const char* kSetupFontLog = ", title font size ";

    Ref<RawImage> icon;
    Ref<TextLabel> title;
    Ref<TextLabel> description;
    Ref<Button> mainButton;
    Ref<Button> storeButton;
    Ref<Button> alternateButton;
    int index = 0;

    void Setup(const PromoCatalogEntry& entry);

    // The links of the popup instance's catalogue entry; a missing entry or link opens nothing.
    static void OpenStoreLink(int index);
    static void OpenAlternateLink(int index);
};

// Opens a link that came from the downloaded catalogue: only an absolute https address with a host goes
// out, through Application::OpenURL. Anything else (another scheme, a relative or malformed address,
// blanks or control characters) is refused with a warning. False when refused.
bool OpenCatalogueLink(const std::string& link);
bool IsOpenableCatalogueLink(const std::string& link);

}  // namespace quorvel
