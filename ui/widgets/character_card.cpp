/*
 * Passes the owner's choices on to a card's preview, graphics, marker and animator, and runs its
 * timed effects as coroutines. OnEnable is the reset point: it stops the running routines, starts
 * one idle loop and empties TriggerFired, so a handler has to be added after it. A delayed trigger
 * reports the id the card holds when the delay ends, not the one it had when asked.
 */
#include "ui/widgets/character_card.h"

#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "model/catalog/content_catalog.h"

namespace quorvel {

void CharacterCard::SetCharacter(const std::string& skinPath, int id) {
    characterId = id;
    // A path without frames is logged by the preview, which keeps what it showed.
    if (preview) preview->LoadSkin(skinPath);
}

void CharacterCard::SetState(bool owned, bool selected) {
    if (!background) return;
    // Selected wins over owned: a card that is both gets palette id 3, one only owned 2, one that
    // is neither 5.
    const int palette = selected ? kSelectedColour : owned ? kOwnedColour : kNeitherColour;
    if (Ref<ContentCatalog> catalog = ContentCatalog::Instance()) background->SetColor(catalog->GetColor(palette));
    // Read back from the background, so the two graphics match even when there was no catalogue to
    // give a new colour.
    if (secondGraphic) secondGraphic->SetColor(background->color());
}

void CharacterCard::SetPreviewAlpha(float alpha) {
    if (preview) preview->SetTint(1.0f, 1.0f, 1.0f, alpha);
}

void CharacterCard::SetVisible(bool visible) {
    if (root) root->SetActive(visible);
}

void CharacterCard::SetSelected(bool selected) {
    if (selected && selectedMarker) selectedMarker->SetActive(true);
    if (animator) animator->Play(selected ? kSelectedState : kUnselectedState);
}

void CharacterCard::PlayTriggerAfter(float delay) {
    StartCoroutine(TriggerRoutine(kTrigger, delay));
}

void CharacterCard::RestartIdle() {
    StartCoroutine(IdleRoutine());
}

void CharacterCard::OnEnable() {
    StopAllCoroutines();
    StartCoroutine(IdleRoutine());
    if (selectedMarker) selectedMarker->SetActive(false);
    TriggerFired.Clear();
}

Coroutine CharacterCard::IdleRoutine() {
    co_yield nullptr;
    for (;;) {
        // A blink, unless the preview is busy with its cycle.
        if (preview) preview->OnEnable();
        co_yield WaitForSeconds(Random::Range(kIdleMinSeconds, kIdleMaxSeconds));
    }
}

Coroutine CharacterCard::TriggerRoutine(const char* trigger, float delay) {
    co_yield WaitForSeconds(delay);
    TriggerFired.Raise(characterId);
    if (animator) animator->SetTrigger(trigger);
}

}  // namespace quorvel
