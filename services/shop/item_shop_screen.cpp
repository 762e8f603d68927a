/*
 * Runs the music item shop, the popup for missing coins and the rotating description text. Showing
 * the shop rebuilds the list of item ids from the config, and paging moves currentIndex through
 * that list. ShowItem then works out the sale state and redraws the screen from it. Buy and
 * Confirm both rely on the forSale flag left by that pass, so a change of item or ownership has to
 * go through ShowItem before they are used. Coins, ownership and the chosen music live in
 * ProgressFacade, not here.
 */
#include "services/shop/item_shop_screen.h"

#include <cstdlib>
#include <memory>

#include "audio/manager/sound_manager.h"
#include "core/director/game_director.h"
#include "engine/core/time.h"
#include "engine/object/game_object.h"
#include "engine/ui/event_system.h"
#include "model/analytics/analytics_events.h"
#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "platform/native/native_platform_helpers.h"
#include "save/facade/progress_facade.h"
#include "services/ads/analytics_value_kind.h"
#include "services/root/services_root.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"

namespace quorvel {
namespace {

std::string Text(std::string_view key) { return LanguageManager::Instance().GetTextValue(key); }

// White stands in when there is no catalogue, so the name stays visible.
Color Palette(int id) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    return catalog ? catalog->GetColor(id) : Color(1, 1, 1, 1);
}

// Everything playing is stopped first, so two previews never overlap when the player pages
// quickly.
void PlaySound(int id) {
    if (Ref<SoundManager> sounds = SoundManager::Instance()) {
        sounds->StopAll();
        sounds->Play(id, 1, false);
    }
}

}  // namespace

// These names are part of the localisation keys, so renaming one here means renaming its texts
// too.
const char* DescriptionKindName(int kind) {
    switch (kind) {
        case 1: return "Locked";
        case 2: return "Owned";
        case 3: return "OnSale";
        default: return "None";
    }
}

// ---- ItemDescriptionCycler

void ItemDescriptionCycler::Setup(DescriptionKind descriptionKind, bool cycle) {
    // Each call starts over at the first line, so paging to another item restarts the description
    // even if its kind is the same.
    kind = static_cast<int>(descriptionKind);
    cycling = cycle;
    if (Ref<GameConfig> config = GameConfig::Instance()) {
        for (const DescriptionLineCount& record : config->itemDescriptions) {
            if (record.id != kind) continue;
            lines.clear();
            // Kind 3 with a lineCount of 2 gives shop.items.description.OnSale.0 and
            // shop.items.description.OnSale.1. The texts are looked up here once, and Update only
            // switches between the stored strings.
            for (int j = 0; j < record.lineCount; ++j)
                lines.push_back(Text(std::string(kKeyPrefix) + DescriptionKindName(kind) + kSeparator +
                                     std::to_string(j)));
            break;
        }
    }
    // A single line has nothing to alternate with, so Update is left idle.
    if (lines.size() <= 1) cycling = false;
    if (lines.empty()) {
        GameLog::Error(std::string("item shop: no description lines for ") + DescriptionKindName(kind));
        return;
    }
    if (text) text->SetText(lines[0]);
    nextTime = Time::time() + interval;
    cursor = lines.size() > 1 ? 1 : 0;
}

void ItemDescriptionCycler::Update() {
    if (!cycling || lines.empty() || !(nextTime < Time::time())) return;
    nextTime = Time::time() + interval;
    // The cursor is a public field, so it is brought back into range before it indexes the lines.
    if (cursor < 0 || cursor >= static_cast<int>(lines.size())) cursor = 0;
    if (text) text->SetText(lines[static_cast<std::size_t>(cursor)]);
    cursor = (cursor + 1) % static_cast<int>(lines.size());
}

// ---- ItemShopScreen

int ItemShopScreen::CurrentId() const {
    return currentIndex >= 0 && currentIndex < static_cast<int>(items.size())
               ? items[static_cast<std::size_t>(currentIndex)]
               : 0;
}

// Without a config or a matching record the result is a default definition, so callers need no
// null check.
ShopItemDefinition ItemShopScreen::CurrentRecord() const {
    Ref<GameConfig> config = GameConfig::Instance();
    std::optional<ShopItemDefinition> record = config ? config->GetShopItem(CurrentId()) : std::nullopt;
    return record ? *record : ShopItemDefinition{};
}

void ItemShopScreen::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    Ref<UiRoot> root = GetUiRoot();
    if (root && root->popupNavigator) {
        // The navigator is remembered so that OnHide unsubscribes from the same one that was
        // subscribed to here.
        subscribedPopups_ = root->popupNavigator;
        subscribedPopups_->ScreenClosed.Add(this, &ItemShopScreen::OnPopupClosed);
    }
    // A cross-fade cut off before its end leaves the lock set, and every later one would wait on
    // it forever.
    crossFadeLock = false;
    Shown.Raise();
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    const int music = !progress.IsNull() ? progress->GetMusicChoice() : 0;
    currentIndex = 0;
    items.clear();
    Ref<GameConfig> config = GameConfig::Instance();
    if (config)
        for (const ShopItemDefinition& record : config->musicItems) {
            // The list size before the push is the index this record is about to get: with ids 4,
            // 7, 9 and a saved choice of 7, the size is 1 at the match. With no match the shop
            // opens on item 0.
            if (record.id == music) currentIndex = static_cast<int>(items.size());
            items.push_back(record.id);
        }
    buyModeShown = false;
    if (config)
        if (std::optional<ShopItemDefinition> inEffect = config->GetShopItem(music)) PlaySound(inEffect->previewSound);
    ShowItem();
}

void ItemShopScreen::OnHide() {
    ScreenBase::OnHide();
    if (subscribedPopups_) subscribedPopups_->ScreenClosed.Remove(this, &ItemShopScreen::OnPopupClosed);
    subscribedPopups_ = {};
    Hidden.Raise();
}

// The shortfall popup stopped every sound: the current preview comes back with the balance.
void ItemShopScreen::OnPopupClosed(ScreenBase*) {
    // The event does not tell which popup matters and the argument is ignored, so a hidden shop
    // must not start a preview.
    if (!gameObject().activeInHierarchy()) return;
    PlayPreview();
    UpdateCoins();
}

void ItemShopScreen::UpdateSaleState() {
    const bool wasForSale = forSale;
    forSale = false;
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    Ref<GameConfig> config = GameConfig::Instance();
    const int id = CurrentId();
    if (config && !progress.IsNull())
        for (const ShopItemDefinition& record : config->musicItems) {
            // An item is for sale only if it is not owned and costs at least 1 coin; a price of 0
            // therefore counts as owned.
            if (record.id != id || progress->HasShopItem(id) || record.price < 1) continue;
            SetBuyMode(true);
            forSale = true;
            if (priceLabel) priceLabel->SetText(std::to_string(record.price));
            if (description) description->Setup(DescriptionKind::OnSale, true);
            break;
        }
    if (!forSale) {
        if (description) description->Setup(DescriptionKind::Owned, true);
        if (wasForSale || buyModeShown) SetBuyMode(false);
    }
}

void ItemShopScreen::SetBuyMode(bool on) {
    // The trigger is sent only on a change, so paging between two items on sale does not replay
    // the animation.
    if (on != buyModeShown && shopAnimator) shopAnimator->SetTrigger(on ? kBuyOnTrigger : kBuyOffTrigger);
    buyModeShown = on;
}

void ItemShopScreen::ShowItem() {
    // This has to come first, because the name colour below depends on forSale.
    UpdateSaleState();
    const Color colour = Palette(forSale ? kOnSaleColour : kOwnedColour);
    PlayHighlights(CurrentId() != kSpecialItem);
    if (nameLabel) nameLabel->Set(CurrentRecord().name, colour);
    UpdateCoins();
}

void ItemShopScreen::UpdateCoins() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (coinLabel && !progress.IsNull()) coinLabel->SetText(std::to_string(progress->GetCoins()));
}

void ItemShopScreen::PlayHighlights(bool regular) {
    // The object must be active for its coroutines to run.
    if (!gameObject().activeInHierarchy()) return;
    // Both states are started together, and the lock in CrossFadeInTurn makes the second wait for
    // the first.
    for (const char* state : kHighlightStates[regular ? 0 : 1]) StartCoroutine(CrossFadeInTurn(state, kCrossFadeSeconds));
}

// The state name is taken by value because the coroutine outlives the caller's temporary string.
// No yield separates seeing the lock free from taking it, so two waiting coroutines cannot both
// get through.
Coroutine ItemShopScreen::CrossFadeInTurn(std::string state, float duration) {
    while (crossFadeLock) co_yield nullptr;
    crossFadeLock = true;
    co_yield nullptr;
    if (shopAnimator) shopAnimator->CrossFade(state, duration);
    co_yield WaitForSeconds(duration);
    crossFadeLock = false;
}

void ItemShopScreen::ShowItemAt(int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    currentIndex = index;
    PlaySound(CurrentRecord().previewSound);
    ShowItem();
}

void ItemShopScreen::Next() {
    if (items.empty()) return;
    // Wraps round at the end: with three items, index 2 goes to 0.
    currentIndex = currentIndex + 1 >= static_cast<int>(items.size()) ? 0 : currentIndex + 1;
    ShowItemAt(currentIndex);
}

void ItemShopScreen::Previous() {
    if (items.empty()) return;
    // Wraps round at the start: with three items, index 0 goes to 2.
    currentIndex = currentIndex - 1 < 0 ? static_cast<int>(items.size()) - 1 : currentIndex - 1;
    ShowItemAt(currentIndex);
}

void ItemShopScreen::PlayPreview() { PlaySound(CurrentRecord().previewSound); }

void ItemShopScreen::StopPreview() {
    if (Ref<SoundManager> sounds = SoundManager::Instance()) sounds->Stop(CurrentRecord().previewSound);
}

void ItemShopScreen::Buy() {
    // forSale comes from the last UpdateSaleState, so a second press after a purchase ends here
    // once the item counts as owned.
    if (!forSale) {
        GameLog::Error("item shop: the current item is not on sale; nothing bought");
        return;
    }
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (progress.IsNull()) return;
    // The price is read again from the config rather than parsed from the label.
    const int price = CurrentRecord().price;
    const int balance = progress->GetCoins();
    // A balance equal to the price is enough. With 120 coins and a price of 200, the popup
    // receives 80 and nothing is spent.
    if (balance < price) {
        if (Ref<SoundManager> sounds = SoundManager::Instance()) sounds->StopAll();
        auto args = std::make_shared<ScreenArgs>();
        args->Set<int>(ArgKeys::kMissingCoins, std::abs(balance - price));
        Ref<UiRoot> root = GetUiRoot();
        if (root && root->popupNavigator && shortfallScreen) root->popupNavigator->Show(shortfallScreen, args, 0.0f);
        return;
    }
    progress->SpendCoins(price);
    progress->AddShopItem(CurrentId());
    // Redraws after both the payment and the grant, so the sale state and the balance reflect the
    // purchase.
    ShowItem();
    if (buyFocusTarget)
        if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(buyFocusTarget);
    if (Ref<ServicesRoot> services = ServicesRoot::Instance())
        if (OnceEventLog* analytics = services->GetAnalytics())
            analytics->LogValue(KeyName(AnalyticsValueKind::ItemPurchase), price);
}

void ItemShopScreen::Confirm() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    // An item still on sale is not confirmed: the index goes back to the saved choice when the
    // list holds it. The id must be read after this step.
    if (forSale && !progress.IsNull()) {
        const int music = progress->GetMusicChoice();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == music) currentIndex = static_cast<int>(i);
    }
    const int id = CurrentId();
    // The director takes the choice when there is one; otherwise it is written straight to the
    // progress.
    if (Ref<GameDirector> director = GameDirector::Instance())
        director->SelectMusic(id);
    else if (!progress.IsNull())
        progress->SetMusicChoice(id);
    // The shop opens as a popup over the menu: confirming closes it.
    ClosePopup();
}

void ItemShopScreen::OpenFeaturePanel() {
    // The preview stops only when the panel opens; the dialog for an unsupported feature leaves it
    // playing.
    if (NativeFeatureGate::IsSupported(1)) {
        StopPreview();
        if (featureAnimator) featureAnimator->SetTrigger(kFeatureTrigger);
        if (PlatformInfo::Is(PlatformInfo::kController)) StartCoroutine(FocusFeatureRoutine());
        return;
    }
    if (Ref<UiRoot> root = GetUiRoot())
        root->ShowDialog(0, Text(kFeatureTextKey), 1, {Color(0, 1, 0, 1)}, {Text(kConfirmKey)},
                         [this](int button) { CloseDialog(button); });
}

void ItemShopScreen::CloseDialog(int button) {
    if (button != 0) return;
    Ref<UiRoot> root = GetUiRoot();
    if (root && root->popupNavigator) root->popupNavigator->HideCurrent();
}

Coroutine ItemShopScreen::FocusFeatureRoutine() {
    // The selection is moved only after the panel's opening animation has had a moment to run.
    co_yield WaitForSeconds(kFeatureFocusDelay);
    if (featureFocusTarget)
        if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(featureFocusTarget);
}

// ---- CoinShortfallPopup

void CoinShortfallPopup::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    // Read gives a pointer, so a missing argument can be told from a count of 0. It is logged and
    // shown as 0.
    const int* count = args ? args->Read<int>(ArgKeys::kMissingCoins) : nullptr;
    if (!count) GameLog::Error("coin shortfall: shown without the missing coins");
    missing = count ? *count : 0;
    if (countLabel) countLabel->SetText(FormatText(Text(kTextKey), {std::to_string(missing)}));
}

}  // namespace quorvel
