/*
 * Builds the offer list from prefabs, grants what is tapped and runs the offerwall. OnShow fills
 * the list and starts the routines that OnHide stops. A tap runs from OfferItemView::OnChoose
 * through TakesTaps to GrantOffer, which picks the grant for the kind and then logs it. Each grant
 * changes the progress facade first and updates the screen afterwards, because IsListed reads that
 * same progress when the list is rebuilt. Coin packs stay listed, so they refresh the balance
 * instead of rebuilding.
 */
#include "services/offers/offers_screen.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/event_system.h"
#include "model/analytics/analytics_events.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "services/ads/advert_manager.h"
#include "services/root/services_root.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/connectivity_probe.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/scene_root.h"
#include "ui/menu/world_select_screen.h"

namespace quorvel {
namespace {

// The position is the enumerator's value, and lookups in both directions rely on that: index 4 is
// AdsOff, index 6 is WorldPack2. A new kind needs its name at the matching place. The names also
// form the label keys, as in offers.item.Bundle.
constexpr std::array<std::string_view, 8> kKindNames = {"WorldPack1", "CoinPack1", "CoinPack2", "CoinPack3",
                                                        "AdsOff",     "Bundle",    "WorldPack2", "AllLevels"};

std::string Text(std::string_view key) { return LanguageManager::Instance().GetTextValue(key); }

// The coin-pack amount of kinds 1 to 3 from the configuration, 0 without one.
int CoinPackAmount(OfferKind kind) {
    Ref<GameConfig> config = GameConfig::Instance();
    if (!config) return 0;
    switch (kind) {
        case OfferKind::CoinPack1: return config->coinPacks.pack1;
        case OfferKind::CoinPack2: return config->coinPacks.pack2;
        case OfferKind::CoinPack3: return config->coinPacks.pack3;
        default: return 0;
    }
}

// Without a configuration the switch counts as off, so it hides no offer.
bool AdsSwitchOn() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config && config->advertisingSwitches.displaySwitch;
}

Color ConfirmColour() {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    return catalog ? catalog->GetColor(OffersScreen::kConfirmColour) : Color(0, 1, 0, 1);
}

}  // namespace

std::string_view OfferKindName(OfferKind kind) {
    // The kind may come from a plain integer in a prefab, so values such as -1 or 8 are possible
    // and give an empty name instead of a read outside the table.
    const int i = static_cast<int>(kind);
    return i >= 0 && i < static_cast<int>(kKindNames.size()) ? kKindNames[static_cast<std::size_t>(i)]
                                                             : std::string_view();
}

std::optional<OfferKind> ParseOfferKind(std::string_view name) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i)
        if (kKindNames[i] == name) return static_cast<OfferKind>(i);
    return std::nullopt;
}

// ---- OfferItemView

void OfferItemView::Init(Ref<OffersScreen> screen, int itemIndex) {
    index = itemIndex;
    owner = std::move(screen);
    // Coin packs get their amount appended directly: with an amount of 500 the label is the
    // localised text followed by 500. No space is added here, so any separator has to come from
    // the text itself.
    if (mainLabel) {
        std::string text = Text(kLabelKeyPrefix + std::string(OfferKindName(Kind())));
        if (Kind() == OfferKind::CoinPack1 || Kind() == OfferKind::CoinPack2 || Kind() == OfferKind::CoinPack3)
            text += std::to_string(CoinPackAmount(Kind()));
        mainLabel->SetText(std::move(text));
    }
    if (secondaryLabel) secondaryLabel->SetText("");
}

void OfferItemView::OnChoose() {
    if (!owner) return;
    if (!owner->TakesTaps()) {
        // The second tap of a double tap: the first one's grant already took the list's place.
        GameLog::Warning("offers: a tap on " + std::string(OfferKindName(Kind())) + " while a grant shows; nothing granted");
        return;
    }
    // Keep this last: most grants rebuild the list, which destroys this very item.
    owner->GrantOffer(Kind());
}

void OfferItemView::OnSelected() {
    // With a controller the selection can move to an item out of view, so the list follows it.
    if (owner && PlatformInfo::Is(PlatformInfo::kController)) owner->ScrollToItem(*this);
}

// ---- OffersScreen

bool OffersScreen::ControllerMode() { return PlatformInfo::Is(PlatformInfo::kController); }

void OffersScreen::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    // OnHide leaves the old items in place, so they are removed here before new ones are built.
    // This also lets a reopened list reflect purchases made in the meantime.
    ClearItems();
    BuildItems();
    Refresh();
    StartCoroutine(ResetScrollRoutine());
    StartCoroutine(CoinLabelRoutine());
    StartCoroutine(CreditsPollRoutine());
    const Ref<ProgressFacade> progress = ProgressFacade::Instance();
    const int coins = !progress.IsNull() ? progress->GetCoins() : 0;
    AnalyticsEvents::LogEventWithParameter(kShowEvent, kCoinsParameter,
                                           std::to_string(AnalyticsEvents::RoundDownToMultiple(coins, 10)));
    if (Ref<AdvertManager> ads = AdvertManager::Instance()) ads->RequestOfferwall();
}

void OffersScreen::OnHide() {
    ScreenBase::OnHide();
    // The label and credits routines loop forever. Without this they would go on while the screen
    // is hidden, and each new OnShow would add another pair.
    StopAllCoroutines();
}

void OffersScreen::Rebuild() {
    ClearItems();
    BuildItems();
}

// The objects are destroyed before the lists are emptied, since the lists hold the references
// needed to find them. focusElements must be emptied too: BuildItems takes its emptiness as the
// sign that no item has the focus yet.
void OffersScreen::ClearItems() {
    for (const Ref<OfferItemView>& item : items)
        if (item) Destroy(item->gameObjectRef());
    for (const Ref<GameObject>& spacer : spacers)
        if (spacer) Destroy(spacer);
    spacers.clear();
    items.clear();
    focusElements.clear();
}

void OffersScreen::AddSpacer() {
    if (!spacerPrefab) return;
    Ref<GameObject> spacer = Instantiate(spacerPrefab);
    if (!spacer) return;
    spacer->transform().SetParent(contentParent ? contentParent.get() : &transform(), true);
    spacer->transform().SetLocalPosition(Vector3(0, 0, 0));
    spacer->transform().SetLocalScale(Vector3(1, 1, 1));
    spacers.push_back(spacer);
}

void OffersScreen::BuildItems() {
    if (ControllerMode()) AddSpacer();
    // Each item gets its prefab's position, not its place in the visible list. If prefab 0 is
    // filtered out, the first item shown has index 1.
    for (int i = 0; i < static_cast<int>(itemPrefabs.size()); ++i) {
        Ref<OfferItemView> item = CreateItem(itemPrefabs[static_cast<std::size_t>(i)], i);
        // The first item that survives the filters takes the selection; later ones find
        // focusElements filled.
        if (item && focusElements.empty()) {
            focusElements = {item->gameObjectRef()};
            if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(item->gameObjectRef());
        }
    }
    if (ControllerMode()) AddSpacer();
    if (scrollView) scrollView->SetHorizontalNormalizedPosition(0.0f);
}

bool OffersScreen::PassesPlatformFilter(const OfferItemView& item) {
    return std::any_of(item.platformCodes.begin(), item.platformCodes.end(),
                       [](int code) { return PlatformFilter::Matches(code); });
}

bool OffersScreen::IsListed(OfferKind kind) {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    // Without progress nothing can be known about ownership, so no offer is listed, coin packs
    // included.
    if (progress.IsNull()) return false;
    const bool adsSwitch = AdsSwitchOn();
    switch (kind) {
        case OfferKind::WorldPack1: return !progress->IsWorldUnlocked(1);
        case OfferKind::WorldPack2: return !progress->IsWorldUnlocked(2);
        // Either way of owning ad removal hides this offer, the purchase itself or the bundle. The
        // bundle below checks only its own flag, so it stays listed for a player who bought just
        // AdsOff.
        case OfferKind::AdsOff:
            return !progress->HasNoAdsPurchase() && !progress->HasNoAdsBundle() && !AdvertManager::IsChinaRegion() &&
                   !adsSwitch;
        case OfferKind::Bundle: return !progress->HasBundlePurchase() && !adsSwitch;
        case OfferKind::AllLevels: return !progress->AreAllLevelsUnlocked();
        // Coin packs end up here and can be granted again and again. A kind outside the
        // enumeration is listed as well, but GrantOffer logs it as an error.
        default: return true;
    }
}

Ref<OfferItemView> OffersScreen::CreateItem(const Ref<Prefab>& prefab, int itemIndex) {
    // A prefab is a builder, not an object to read: the copy is made first and dropped at once when
    // its offer is not for this platform or is owned already.
    Ref<GameObject> copy = prefab ? Instantiate(prefab, contentParent ? contentParent.get() : &transform(), false)
                                  : Ref<GameObject>();
    Ref<OfferItemView> item = copy ? copy->GetComponent<OfferItemView>() : Ref<OfferItemView>();
    if (!item) {
        GameLog::Error("an offer prefab builds no offer item");
        if (copy) DestroyImmediate(Ref<Object>(copy.shared()));
        return {};
    }
    // When Is(0) holds, the platform codes are not consulted, but the ownership check still
    // applies. Only an item that passes gets its owner and index through Init and joins the items
    // list.
    if ((!PlatformInfo::Is(0) && !PassesPlatformFilter(*item)) || !IsListed(item->Kind())) {
        DestroyImmediate(Ref<Object>(copy.shared()));
        return {};
    }
    copy->transform().SetLocalPosition(Vector3(0, 0, 0));
    copy->transform().SetLocalScale(Vector3(1, 1, 1));
    item->Init(Ref<OffersScreen>::FromThis(this), itemIndex);
    items.push_back(item);
    return item;
}

void OffersScreen::RefreshCoins() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (coinLabel && !progress.IsNull()) coinLabel->SetText(std::to_string(progress->GetCoins()));
}

void OffersScreen::GrantOffer(OfferKind kind) {
    switch (kind) {
        case OfferKind::WorldPack1: GrantWorldPack(1); break;
        case OfferKind::WorldPack2: GrantWorldPack(2); break;
        case OfferKind::CoinPack1:
        case OfferKind::CoinPack2:
        case OfferKind::CoinPack3: GrantCoins(CoinPackAmount(kind)); break;
        case OfferKind::AdsOff: GrantNoAds(); break;
        case OfferKind::Bundle: GrantBundle(); break;
        case OfferKind::AllLevels: GrantAllLevels(); break;
        // Returns before the analytics event, so an unknown kind is never counted as granted.
        default: GameLog::Error("unknown offer kind " + std::to_string(static_cast<int>(kind))); return;
    }
    AnalyticsEvents::LogEventWithParameter(kGrantEvent, kKindParameter, OfferKindName(kind));
}

bool OffersScreen::TakesTaps() {
    Ref<UiRoot> root = GetUiRoot();
    // Without a popup navigator no dialog can cover the list, so taps count.
    if (!root || !root->popupNavigator) return true;
    // The grant's dialog is queued on the navigator: until it has come up, the navigator is moving.
    if (root->popupNavigator->InTransition()) return false;
    ScreenBase* current = root->popupNavigator->GetCurrentScreen();
    // Taps count when no popup is open or when this screen is itself the current popup. A grant
    // dialog on top is a different screen and blocks them.
    return !current || current == this;
}

void OffersScreen::GrantOfferByName(std::string name) {
    const std::optional<OfferKind> kind = ParseOfferKind(name);
    if (!kind) {
        GameLog::Error("'" + name + "' is no offer; nothing granted");
        return;
    }
    GrantOffer(*kind);
}

void OffersScreen::GrantWorldPack(int world) {
    if (Ref<ProgressFacade> progress = ProgressFacade::Instance(); !progress.IsNull()) progress->UnlockWorld(world);
    auto args = std::make_shared<ScreenArgs>();
    // World indices start at 0 while the caption keys start at 1, so world 1 uses the key
    // world.name.2. The index argument below stays unshifted.
    args->Set<std::string>(ArgKeys::kWorldCaption, Text(kWorldCaptionPrefix + std::to_string(world + 1)));
    args->Set<int>(ArgKeys::kWorldIndex, world);
    args->SetFlag(ArgKeys::kWorldUnlocked);
    Ref<UiRoot> root = GetUiRoot();
    if (root && root->popupNavigator && worldPopupPrefab) root->popupNavigator->Show(worldPopupPrefab, args);
    // Runs after the unlock, so IsListed now finds the world owned and drops its pack. It does not
    // depend on the popup having been shown.
    Rebuild();
}

void OffersScreen::GrantCoins(int amount) {
    // A pack never takes coins away, whatever the configuration says.
    amount = std::max(0, amount);
    if (Ref<ProgressFacade> progress = ProgressFacade::Instance(); !progress.IsNull()) progress->AddCoins(amount);
    // Updates the label at once instead of waiting for the next round of CoinLabelRoutine.
    Refresh();
    if (Ref<UiRoot> root = GetUiRoot())
        root->ShowDialog(3, FormatText(Text(kCoinsTextKey), {std::to_string(amount)}), 1, {ConfirmColour()},
                         {Text(kConfirmKey)}, [this](int button) { CloseDialog(button); });
    if (Ref<ServicesRoot> services = ServicesRoot::Instance())
        if (OnceEventLog* analytics = services->GetAnalytics()) analytics->LogValue(kCoinsGainedName, amount);
}

void OffersScreen::ShowGrantDialog() {
    if (Ref<UiRoot> root = GetUiRoot())
        root->ShowDialog(0, Text(kGrantTextKey), 1, {ConfirmColour()}, {Text(kConfirmKey)},
                         [this](int button) { CloseDialog(button); });
}

void OffersScreen::GrantNoAds() {
    if (Ref<ProgressFacade> progress = ProgressFacade::Instance(); !progress.IsNull()) progress->SetNoAdsPurchase(true);
    ShowGrantDialog();
    Rebuild();
}

// Two flags are set because they hide two offers: the bundle purchase removes Bundle from the
// list, and the bundle's ad removal removes AdsOff.
void OffersScreen::GrantBundle() {
    if (Ref<ProgressFacade> progress = ProgressFacade::Instance(); !progress.IsNull()) {
        progress->SetBundlePurchase(true);
        progress->SetNoAdsBundle(true);
    }
    ShowGrantDialog();
    Rebuild();
}

void OffersScreen::GrantAllLevels() {
    if (Ref<ProgressFacade> progress = ProgressFacade::Instance(); !progress.IsNull()) progress->UnlockAllLevels();
    // Only the first page found is redrawn. This comes after the unlock so that it shows the new
    // state.
    for (const Ref<WorldSelectScreen>& page : FindObjectsOfType<WorldSelectScreen>()) {
        page->ShowCurrentWorld();
        break;
    }
    ShowGrantDialog();
    Rebuild();
}

void OffersScreen::ScrollToItem(const OfferItemView& item) {
    GameLog::Info("offers: scroll to item " + std::to_string(item.GetIndex()));
    const float n = static_cast<float>(itemPrefabs.size());
    if (scrollView)
        scrollView->SetHorizontalNormalizedPosition(
            Mathf::InverseLerp(1.0f, n - 2.0f, static_cast<float>(item.GetIndex())));
}

void OffersScreen::OpenOfferwall() {
    // The overlay blocks input while the connectivity answer is pending. OnOfferwallConnectivity
    // takes it down again, which is why a missing probe is reported there as offline instead of
    // simply returning.
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Show();
    Ref<ConnectivityProbe> probe = ConnectivityProbe::Instance();
    if (!probe) {
        OnOfferwallConnectivity(false);
        return;
    }
    Ref<OffersScreen> self = Ref<OffersScreen>::FromThis(this);
    // The answer may arrive later, so the callback keeps a reference to the screen and tests it
    // before use.
    probe->Check([self](bool online) {
        if (self) self->OnOfferwallConnectivity(online);
    });
}

void OffersScreen::OnOfferwallConnectivity(bool online) {
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Hide();
    if (online) {
        if (Ref<AdvertManager> ads = AdvertManager::Instance()) ads->ShowOfferwall(kOfferwallPlacement);
        AnalyticsEvents::LogEvent(kOfferwallEvent);
    } else {
        if (Ref<UiRoot> root = GetUiRoot()) root->ShowMessage();
        AnalyticsEvents::LogEvent(kNoConnectionEvent);
    }
}

// The button number is ignored: whichever button is pressed closes the current popup.
void OffersScreen::CloseDialog(int) {
    Ref<UiRoot> root = GetUiRoot();
    if (root && root->popupNavigator) root->popupNavigator->HideCurrent();
}

void OffersScreen::PanelOn() {
    if (panelAnimator) panelAnimator->SetBool(kPanelParameter, true);
}

void OffersScreen::PanelOff() {
    if (panelAnimator) panelAnimator->SetBool(kPanelParameter, false);
}

void OffersScreen::ShowCreditsEarned(int amount) {
    // A poll that reports nothing earned must not open a dialog.
    if (amount <= 0) return;
    // Captures nothing, so the dialog can be closed without this screen. The whole credits path is
    // static for the same reason: a poll's answer may come after the screen was hidden.
    static const std::function<void(int)> close = [](int button) { CloseCreditsDialog(button); };
    if (Ref<UiRoot> root = SceneRoot::GetUiRoot())
        root->ShowDialog(3, FormatText(Text(kCreditsTextKey), {std::to_string(amount)}), 1, {Color(0, 1, 0, 1)},
                         {Text(kConfirmKey)}, close);
}

void OffersScreen::CloseCreditsDialog(int button) {
    // Only button 0, the single confirm button, closes this dialog; other values leave it open.
    if (button != 0) return;
    Ref<UiRoot> root = SceneRoot::GetUiRoot();
    if (root && root->popupNavigator) root->popupNavigator->HideCurrent();
}

Coroutine OffersScreen::ResetScrollRoutine() {
    // Waits one step before resetting the position. BuildItems has already set it to 0, and this
    // repeats it once the new items have been through an update.
    co_yield nullptr;
    if (scrollView) scrollView->SetHorizontalNormalizedPosition(0.0f);
}

Coroutine OffersScreen::CoinLabelRoutine() {
    for (;;) {
        // Refreshes first and waits afterwards, so the label is right as soon as the screen opens.
        // The repeat picks up balance changes made outside this screen's own grants.
        RefreshCoins();
        co_yield WaitForSeconds(kCoinLabelInterval);
    }
}

Coroutine OffersScreen::CreditsPollRoutine() {
    for (;;) {
        // The manager is looked up on every round, so one that appears later is still used. The
        // first request goes out at once, the next ones every 5 seconds until OnHide stops the
        // routine.
        if (Ref<AdvertManager> ads = AdvertManager::Instance()) ads->RequestOfferwallCredits(ShowCreditsEarned);
        co_yield WaitForSeconds(kCreditsPollInterval);
    }
}

}  // namespace quorvel
