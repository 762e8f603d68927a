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

int PrizeMachinePanel::Price() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config ? config->prizeMachine.price : 0;
}

void PrizeMachinePanel::Reset() {
    if (priceLabel) priceLabel->SetText("");
    if (nameLabel) nameLabel->SetText("");
    if (flash) flash->SetColor(Color(1, 1, 1, 0));
    if (characterImage) characterImage->Clear();
    if (captionRoutine_) StopCoroutine(captionRoutine_);
    captionRoutine_ = {};
}

void PrizeMachinePanel::ShowPrice() {
    Reset();
    priceFormat = Text(kPriceKey);
    if (priceLabel) priceLabel->SetText(FormatText(priceFormat, {std::to_string(Price())}));
    if (pricePanel) pricePanel->SetActive(true);
}

void PrizeMachinePanel::ShowPriceShort() {
    Reset();
    priceFormat = Text(kPriceKey);
    shortFormat = Text(kShortKey);
    if (priceLabel) priceLabel->SetText(FormatText(priceFormat, {std::to_string(Price())}));
    if (pricePanel) pricePanel->SetActive(true);
    if (gameObject().activeInHierarchy()) captionRoutine_ = StartCoroutine(CaptionRoutine());
}

Coroutine PrizeMachinePanel::CaptionRoutine() {
    for (;;) {
        if (priceLabel) priceLabel->SetText(FormatText(priceFormat, {std::to_string(Price())}));
        co_yield WaitForSeconds(kCaptionInterval);
        Ref<ProgressFacade> progress = ProgressFacade::Instance();
        const int coins = progress ? progress->GetCoins() : 0;
        if (priceLabel) priceLabel->SetText(FormatText(shortFormat, {std::to_string(std::abs(coins - Price()))}));
        co_yield WaitForSeconds(kCaptionInterval);
    }
}

void PrizeMachinePanel::PlaySpin() {
    Reset();
    if (flash) flash->SetColor(Color(1, 1, 1, 1));
    spinning = true;
}

void PrizeMachinePanel::StopSpin() {
    if (flash) flash->SetColor(Color(1, 1, 1, 0));
    spinning = false;
    transform().SetLocalPosition(Vector3(0, 0, 0));
    transform().SetLocalRotation(Quaternion::identity());
}

void PrizeMachinePanel::RevealCharacter(int id) {
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    const CharacterData character = catalog ? catalog->GetCharacter(id) : CharacterData{};
    if (characterImage) {
        characterImage->Clear();
        characterImage->LoadSkin(character.skinPath);
    }
    if (nameLabel) nameLabel->SetText(Text(kNamePrefix + character.name));
}

}  // namespace quorvel
