/*
 * Switches one panel between price captions, a spin and a revealed character. The price and spin
 * displays begin with Reset, which empties the labels and image and ends the alternating caption,
 * so one display does not write over the next. The reveal does not reset; it fills in the image
 * and name, which stay until the next price or spin display clears them. Scene references are
 * optional, and an unset one is skipped.
 */
#include "ui/widgets/prize_machine_panel.h"

#include <cstdlib>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"

namespace quorvel {
namespace {
std::string Text(std::string_view key) { return LanguageManager::Instance().GetTextValue(key); }
}  // namespace

void PrizeMachinePanel::Awake() {
    if (!animator) animator = GetComponent<Animator>();
}

// Without a config the price counts as 0.
int PrizeMachinePanel::Price() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config ? config->prizeMachine.price : 0;
}

void PrizeMachinePanel::ShowCaption(const std::string& format, int value) {
    if (priceLabel) priceLabel->SetText(FormatText(format, {std::to_string(value)}));
}

void PrizeMachinePanel::Reset() {
    if (priceLabel) priceLabel->SetText("");
    if (nameLabel) nameLabel->SetText("");
    if (flash) flash->Hide();
    if (characterImage) characterImage->Clear();
    // The caption routine has no end of its own. Left running, it would write a price back into
    // the label just emptied.
    if (captionRoutine_) StopCoroutine(captionRoutine_);
    captionRoutine_ = {};
}

void PrizeMachinePanel::ShowPrice() {
    Reset();
    // The format is fetched at each showing, so a language changed since the last one takes
    // effect.
    priceFormat = Text(kPriceKey);
    ShowCaption(priceFormat, Price());
    if (pricePanel) pricePanel->SetActive(true);
}

void PrizeMachinePanel::ShowPriceShort() {
    Reset();
    priceFormat = Text(kPriceKey);
    shortFormat = Text(kShortKey);
    // Set directly as well as in the routine, so an inactive panel already holds the price.
    ShowCaption(priceFormat, Price());
    if (pricePanel) pricePanel->SetActive(true);
    // An inactive panel runs no routine; the screen asks again when it shows.
    if (gameObject().activeInHierarchy()) captionRoutine_ = StartCoroutine(CaptionRoutine());
}

Coroutine PrizeMachinePanel::CaptionRoutine() {
    for (;;) {
        ShowCaption(priceFormat, Price());
        co_yield WaitForSeconds(kCaptionInterval);
        // The balance is read anew each turn: coins earned meanwhile shrink the shortfall.
        Ref<ProgressFacade> progress = ProgressFacade::Instance();
        const int coins = !progress.IsNull() ? progress->GetCoins() : 0;
        // The shortfall is shown without its sign: 30 coins against a price of 100 give 70.
        ShowCaption(shortFormat, std::abs(coins - Price()));
        co_yield WaitForSeconds(kCaptionInterval);
    }
}

void PrizeMachinePanel::PlaySpin() {
    Reset();
    if (flash) flash->Show();
    if (animator && animator->isActiveAndEnabled()) animator->Play(kSpinState);
    // Set even when the animator is missing or inactive, so spinning() tells that a spin was asked
    // for, not that an animation is playing.
    spinning_ = true;
}

void PrizeMachinePanel::StopSpin() {
    if (flash) flash->HideAgain();
    if (animator && animator->isActiveAndEnabled()) animator->Play(kIdleState);
    spinning_ = false;
    // The spin leaves the panel wherever its last frame put it.
    transform().SetLocalPosition(Vector3(0, 0, 0));
    transform().SetLocalRotation(Quaternion::identity());
}

void PrizeMachinePanel::RevealCharacter(int id) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    // Without a catalog an empty record stands in, and the image and label are still updated from
    // it.
    const CharacterData character = catalog ? catalog->GetCharacter(id) : CharacterData{};
    if (characterImage) {
        characterImage->Clear();
        characterImage->LoadSkin(character.skinPath);
    }
    // The catalogue name serves as the end of a text key: "fox" would look up
    // "character.name.fox".
    if (nameLabel) nameLabel->SetText(Text(kNamePrefix + character.name));
}

}  // namespace quorvel
