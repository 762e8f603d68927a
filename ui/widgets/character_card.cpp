#include "ui/widgets/character_card.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "model/catalog/content_catalog.h"

namespace quorvel {

void CharacterCard::SetCharacter(const std::string& skin, int id) {
    skinPath = skin;
    characterId = id;
    if (preview) preview->LoadSkin(skin);
}

void CharacterCard::SetState(bool isOwned, bool isSelected) {
    owned = isOwned;
    selected = isSelected;
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    if (background && catalog)
        background->SetColor(catalog->GetColor(isSelected ? kSelectedColour : isOwned ? kOwnedColour : kLockedColour));
}

void CharacterCard::SetPreviewAlpha(float alpha) {
    if (!previewGraphic) return;
    Color c = previewGraphic->color();
    c.a = alpha;
    previewGraphic->SetColor(c);
}

void CharacterCard::SetVisible(bool show) {
    visible = show;
    if (preview) preview->gameObject().SetActive(show);
}

void CharacterCard::OnEnable() {
    if (marker) marker->SetActive(false);
    triggerCallback = nullptr;
}

void CharacterCard::PlayTriggerAfter(float delay) {
    if (gameObject().activeInHierarchy()) StartCoroutine(TriggerRoutine(delay));
}

Coroutine CharacterCard::TriggerRoutine(float delay) {
    co_yield WaitForSeconds(delay);
    if (animator) animator->SetTrigger(kTrigger);
    if (triggerCallback) triggerCallback(characterId);
}

void PagedScrollSnap::GoToPage(int page) {
    if (pageCount <= 0) return;
    page = std::clamp(page, 0, pageCount - 1);
    if (page != currentPage) DragBegan.Raise(currentPage);
    currentPage = page;
    if (content) content->SetAnchoredPosition(Vector2(-pageWidth * static_cast<float>(page), content->anchoredPosition().y));
    PageNearest.Raise(page);
    PageSettled.Raise(page);
}

}  // namespace quorvel
