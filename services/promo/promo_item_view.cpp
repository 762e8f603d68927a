// PromoItemView: an entry's texts and link buttons, and the check on the catalogue's links.
#include "services/promo/promo_item_view.h"

#include <cctype>

#include "engine/io/application.h"
#include "engine/object/game_object.h"
#include "services/promo/promo_log.h"
#include "services/promo/promo_popup.h"

namespace quorvel {

namespace {

// Fills a catalogue card with its texts and wires its buttons, and decides which links from the
// catalogue may leave the game. Setup gives the buttons only an entry index; on a click the entry
// is looked up again through the popup instance, and its link goes to OpenCatalogueLink. That
// function applies the same AbsoluteHttps test that IsOpenableCatalogueLink offers, then hands the
// address to the system.
bool HostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// https://host[:port] followed by nothing, or a path, query or fragment.
bool AbsoluteHttps(const std::string& link) {
    constexpr std::string_view kScheme = "https://";
    // The bare scheme is refused too, as at least one character must follow it.
    if (link.size() <= kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(link[i])) != kScheme[i]) return false;
    for (char c : link) {
        const auto u = static_cast<unsigned char>(c);
        // Blanks, control characters and backslashes are refused anywhere in the link, not just in
        // the host, because address readers may treat them differently.
        if (u <= 0x20 || u == 0x7F || c == '\\') return false;
    }
    const std::size_t hostStart = kScheme.size();
    std::size_t end = link.find_first_of("/?#", hostStart);
    if (end == std::string::npos) end = link.size();
    const std::string_view authority = std::string_view(link).substr(hostStart, end - hostStart);
    const std::size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    // An @ or a square bracket fails here or in the port check, so addresses with user names and
    // bracketed IPv6 hosts are refused.
    for (char c : host)
        if (!HostCharacter(c)) return false;
    if (colon != std::string_view::npos) {
        const std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The pointer goes into the catalogue's vector, which grows with each download, so use it at once
// and do not store it.
const PromoCatalogEntry* EntryOf(int index) {
    Ref<PromoPopup> popup = PromoPopup::Instance();
    if (!popup || !popup->catalogue) return nullptr;
    const std::vector<PromoCatalogEntry>& entries = popup->catalogue->entries;
    if (index < 0 || index >= static_cast<int>(entries.size())) return nullptr;
    return &entries[static_cast<std::size_t>(index)];
}

}  // namespace

bool IsOpenableCatalogueLink(const std::string& link) {
    return AbsoluteHttps(link);
}

bool OpenCatalogueLink(const std::string& link) {
    if (!AbsoluteHttps(link)) {
        PromoLog::Warning("a catalogue link that is not an absolute https address is refused: '" + link + "'");
        return false;
    }
    // The scheme in any case is the same scheme; the system's opener wants it in lower case.
    return Application::OpenURL("https://" + link.substr(8));
}

void PromoItemView::Setup(const PromoCatalogEntry& entry) {
    index = entry.index;
    if (title) title->SetText(entry.title.value_or(""));
    if (description) description->SetText(entry.description.value_or(""));
    if (title)
        PromoLog::Info(std::string(kSetupLog) + title->text() + kSetupFontLog +
                       std::to_string(static_cast<int>(title->fontSize())));
    // The handlers capture a plain copy of the index, not the entry reference, which need not live
    // until a click.
    const int at = index;
    if (entry.storeLink) {
        // The store link takes both its own button and the main one.
        for (const Ref<Button>& button : {storeButton, mainButton})
            if (button) button->onClick.AddOwned(this, [at] { OpenStoreLink(at); });
    } else if (storeButton) {
        // A button without a link is hidden, so it cannot be pressed to no effect.
        storeButton->gameObject().SetActive(false);
    }
    if (!entry.alternateLink) {
        if (alternateButton) alternateButton->gameObject().SetActive(false);
        return;
    }
    if (alternateButton) alternateButton->onClick.AddOwned(this, [at] { OpenAlternateLink(at); });
    // The main button falls back to the alternate link only without a store link; otherwise it
    // would open both on one click.
    if (!entry.storeLink && mainButton) mainButton->onClick.AddOwned(this, [at] { OpenAlternateLink(at); });
}

void PromoItemView::OpenStoreLink(int index) {
    if (const PromoCatalogEntry* entry = EntryOf(index); entry && entry->storeLink) OpenCatalogueLink(*entry->storeLink);
}

void PromoItemView::OpenAlternateLink(int index) {
    if (const PromoCatalogEntry* entry = EntryOf(index); entry && entry->alternateLink)
        OpenCatalogueLink(*entry->alternateLink);
}

}  // namespace quorvel
