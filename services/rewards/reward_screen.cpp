/*
 * Runs a screen where coins buy a random character. A press checks the balance and that something
 * can be won, takes the coins and grants the character at once; a coroutine then plays the spin
 * and the reveal. The two halves share wonCharacterId, set by the grant and read by the reveal,
 * and spinning_, which blocks further presses until the coroutine ends. A separate path checks the
 * connection behind a blocking overlay before it opens the offerwall.
 */
#include "services/rewards/reward_screen.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "model/analytics/analytics_events.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "services/ads/advert_manager.h"
#include "services/ads/analytics_value_kind.h"
#include "services/root/services_root.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/connectivity_probe.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"

namespace quorvel {
namespace {

// Without a config the price counts as 0, and without progress Coins also gives 0. A press then
// passes the balance test, but RewardPicker finds no progress and stops it before anything is
// spent.
int Price() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config ? config->prizeMachine.price : 0;
}
int Coins() {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    return !progress.IsNull() ? progress->GetCoins() : 0;
}
bool AdsSwitchOn() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config && config->advertisingSwitches.displaySwitch;
}
std::string CharacterName(int id) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    return catalog ? catalog->GetCharacter(id).name : std::to_string(id);
}

}  // namespace

// Draws from the platform's characters, leaving out id 0 and those unlocked by adverts. Characters
// not yet owned come first: with candidates 3, 5 and 8 and 3 and 8 owned, only 5 can come out.
// Once all are owned the draw covers the full list, so a win can repeat an owned character. Gives
// none without a catalogue, without progress or with no candidates.
std::optional<int> RewardPicker() {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (!catalog || progress.IsNull()) return std::nullopt;
    std::vector<int> all;
    for (const CharacterEntry& entry : catalog->GetPlatformCharacters())
        if (entry.id != 0 && !catalog->GetCharacter(entry.id).advertUnlock) all.push_back(entry.id);
    std::vector<int> notOwned = all;
    const std::vector<int> owned = progress->GetOwnedCharacterIds();
    std::erase_if(notOwned, [&](int id) { return std::find(owned.begin(), owned.end(), id) != owned.end(); });
    const std::vector<int>& from = notOwned.empty() ? all : notOwned;
    if (from.empty()) return std::nullopt;
    // The index relies on Range leaving out its upper bound, as from.size() itself would be past
    // the end.
    return from[static_cast<std::size_t>(Random::Range(0, static_cast<int>(from.size())))];
}

void RewardScreen::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    spinning_ = false;
    Refresh();
    UpdatePriceState();
    AnalyticsEvents::LogEventWithParameter(kShownEvent, kCoinsKey,
                                           std::to_string(AnalyticsEvents::RoundDownToMultiple(Coins(), 10)));
}

void RewardScreen::RefreshCoins() {
    const std::string text = std::to_string(Coins());
    if (coinCaption1) coinCaption1->SetText(text);
    if (coinCaption2) coinCaption2->SetText(text);
}

// Uses the same comparison as OnSpinPressed, so a balance equal to the price counts as enough in
// both.
void RewardScreen::UpdatePriceState() {
    if (!prizePanel) return;
    if (Coins() < Price())
        prizePanel->ShowPriceShort();
    else
        prizePanel->ShowPrice();
}

void RewardScreen::OnSpinPressed() {
    // A second press while the machine turns (a double tap) spends nothing more.
    if (spinning_) return;
    const int balance = Coins();
    const int price = Price();
    AnalyticsParameters parameters;
    parameters[kCanPayKey] = balance >= price ? "true" : "false";
    parameters[kCoinsKey] = std::to_string(AnalyticsEvents::RoundDownToMultiple(balance, 10));
    AnalyticsEvents::LogEvent(kSpinEvent, &parameters);
    if (balance < price) {
        auto shortfall = std::make_shared<ScreenArgs>();
        // The balance is below the price here, so the difference is negative: 30 coins at a price
        // of 100 give -70, passed on as 70 missing.
        shortfall->Set<int>(ArgKeys::kMissingCoins, std::abs(balance - price));
        Ref<UiRoot> root = GetUiRoot();
        if (root && root->popupNavigator && shortOfCoinsPopup)
            root->popupNavigator->Show(shortOfCoinsPopup, shortfall, 0.0f);
        return;
    }
    // The pick comes first: with no character to win, no coin is taken and the buttons stay.
    if (!RewardPicker()) {
        GameLog::Error("prize machine: no character can be won; nothing spent");
        return;
    }
    SetButtonsActive(false);
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    progress->SpendCoins(std::min(price, progress->GetCoins()));
    GrantRandomCharacter();
    Refresh();
    // Set before the coroutine starts, because the coroutine is what clears it at its end.
    spinning_ = true;
    StartCoroutine(RevealRoutine());
    if (Ref<ServicesRoot> services = ServicesRoot::Instance())
        if (OnceEventLog* analytics = services->GetAnalytics())
            analytics->LogValue(KeyName(AnalyticsValueKind::PrizeSpin), price);
}

// Stores the id for RevealRoutine, then makes the character both owned and selected. When there is
// nothing to win or no progress, it returns false before changing anything.
bool RewardScreen::GrantRandomCharacter() {
    const std::optional<int> id = RewardPicker();
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (!id || progress.IsNull()) return false;
    wonCharacterId = *id;
    GameLog::Info("prize machine: won " + CharacterName(*id));
    progress->AddOwnedCharacter(*id);
    progress->SetSelectedCharacter(*id);
    AnalyticsEvents::LogEventWithParameter(kWonEvent, kCharacterKey, CharacterName(*id));
    return true;
}

// Coins and character have already changed hands when this starts, so the waits only pace what the
// player sees. The price state and the buttons are left until the end, and spinning_ is cleared
// last so that presses count again only then.
Coroutine RewardScreen::RevealRoutine() {
    SpinStarted.Raise();
    if (prizePanel) prizePanel->PlaySpin();
    co_yield WaitForSeconds(kSpinSeconds);
    if (prizePanel) prizePanel->StopSpin();
    SpinStopped.Raise();
    if (prizePanel) prizePanel->RevealCharacter(wonCharacterId);
    co_yield WaitForSeconds(kRevealSeconds);
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    // The count includes the character just granted, so a player who owned one before a new win
    // has 2 here.
    if (!progress.IsNull() && progress->GetOwnedCharacterIds().size() == 2 && !progress->GetOptionFlag() && !AdsSwitchOn())
        if (Ref<UiRoot> root = GetUiRoot()) root->ShowLinkPrompt();
    UpdatePriceState();
    SetButtonsActive(true);
    spinning_ = false;
}

void RewardScreen::ShowNextScreen() {
    Ref<UiRoot> root = GetUiRoot();
    if (root && root->mainNavigator && nextScreen)
        root->mainNavigator->Show(nextScreen, std::make_shared<ScreenArgs>(), 0.0f);
}

void RewardScreen::SetButtonsActive(bool active) {
    for (const Ref<GameObject>& button : {firstButton, panelButton, secondButton})
        if (button) button->SetActive(active);
}

void RewardScreen::OnOfferwallPressed() {
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Show();
    Ref<ConnectivityProbe> probe = ConnectivityProbe::Instance();
    // With no probe to ask, the press is treated as offline and goes through the same handler,
    // which also takes the overlay down.
    if (!probe) {
        OnConnectivityResult(false);
        return;
    }
    // The answer arrives through a callback, so it holds a Ref instead of the bare this and tests
    // it before calling back into the screen.
    probe->Check([self = Ref<RewardScreen>::FromThis(this)](bool online) {
        if (self) self->OnConnectivityResult(online);
    });
}

void RewardScreen::OnConnectivityResult(bool connected) {
    // The overlay raised by OnOfferwallPressed comes down first, before either the offerwall or
    // the message is shown.
    if (Ref<BlockingOverlay> overlay = BlockingOverlay::Instance()) overlay->Hide();
    if (connected) {
        if (Ref<AdvertManager> ads = AdvertManager::Instance()) ads->ShowOfferwall(kOfferwallPlacement);
        AnalyticsEvents::LogEvent(kOfferwallEvent);
    } else {
        if (Ref<UiRoot> root = GetUiRoot()) root->ShowMessage();
        AnalyticsEvents::LogEvent(kNoConnectionEvent);
    }
}

}  // namespace quorvel
