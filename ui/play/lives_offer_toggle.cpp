// An extra-life offer: its price, its look while picked and the shortfall popup.
#include "ui/play/lives_offer_toggle.h"

#include "core/director/game_director.h"
#include "model/config/game_config.h"
#include "save/facade/progress_facade.h"
#include "ui/play/main_menu_screen.h"
#include "ui/play/unlock_popups.h"

namespace quorvel {

// Runs one extra-life offer. The price is read on waking, before Start writes it on the label, and
// from then on toggle changes arrive in Select. There an affordable offer changes its look and
// reports to the director, while an unaffordable one leads to the shortfall popup and is switched
// off again.
void PaidOptionPanel::ReadPrice() {
    Ref<GameConfig> config = GameConfig::Instance();
    if (!config) return;
    const OptionPrices& prices = config->optionPrices;
    if (livesCount == 1) price = prices.kind1;
    if (livesCount == 3) price = prices.kind3;
    if (livesCount == 5) price = prices.kind5;
}

Ref<Toggle> PaidOptionPanel::GetToggle() {
    if (!toggle) toggle = GetComponent<Toggle>();
    return toggle;
}

void PaidOptionPanel::Start() {
    if (Ref<Toggle> t = GetToggle()) {
        // Clearing drops listeners attached earlier by any code, so a listener meant to stay has
        // to be added after this Start.
        t->onValueChanged.Clear();
        t->onValueChanged.Add(this, &PaidOptionPanel::Select);
    }
    if (priceLabel) priceLabel->SetText(std::to_string(price));
}

void PaidOptionPanel::Select(bool on) {
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    const int coins = progress ? progress->GetCoins() : 0;
    // A balance equal to the price is enough. With 80 coins and a price of 100 the difference is
    // -20, and the popup is told that 20 are missing. Without saved progress the balance counts as
    // 0.
    if (coins - price < 0) {
        if (on) {
            auto args = std::make_shared<ScreenArgs>();
            args->Set<int>(ArgKeys::kMissingCoins, price - coins);
            args->SetFlag(ArgKeys::kFromPlay);
            TimedRewardScreen::playStartBlocked = true;
            Ref<MainMenuScreen> menu = MainMenuScreen::Instance();
            if (menu && menu->popupNavigator && shortfallPopup) menu->popupNavigator->Show(shortfallPopup, args, 0.0f);
            // Its listener runs once more with the offer off and changes nothing else.
            if (Ref<Toggle> t = GetToggle()) t->SetIsOn(false);
        }
        return;
    }
    if (caption) caption->SetEnabled(!on);
    if (selectedMark) selectedMark->SetEnabled(on);
    // The video look applies to the one-life offer while its alternative is on, and changes the
    // icon's sprites but not the frame's.
    const bool adLook = livesCount == 1 && adAlternative;
    if (on && selectAnimator) selectAnimator->SetTrigger(kSelectTrigger);
    const Color colour = on ? colourOn : colourOff;
    if (icon) {
        icon->SetColor(colour);
        icon->SetSprite(on ? (adLook ? iconOnAd : iconOn) : (adLook ? iconOffAd : iconOff));
    }
    if (frame) {
        frame->SetColor(colour);
        frame->SetSprite(on ? frameOn : frameOff);
    }
    // Raised last, so listeners find the offer's look already updated.
    if (Ref<GameDirector> director = GameDirector::Instance()) director->PanelToggled.Raise(this);
}

}  // namespace quorvel
