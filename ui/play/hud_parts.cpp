// The HUD's animated panels and its captions.
#include "ui/play/hud_parts.h"

#include "engine/object/game_object.h"
#include "model/catalog/content_catalog.h"
#include "platform/localisation/language_manager.h"
#include "ui/widgets/ordinal_formatter.h"

namespace quorvel {

// Drives the HUD's animated panels and its block of three captions. Showing a panel starts a fade
// and nothing more, so the caller has to activate the object itself; hiding fades, stops the
// particles and leaves the deactivation to a coroutine. The caption methods for a level, a run and
// a challenge each set all three lines, blanking those they do not use, so no text of an earlier
// mode stays behind.
void AnimatorPanel::Show() {
    if (animator) animator->CrossFadeInFixedTime(kShowState, kFadeSeconds);
}

void AnimatorPanel::Hide() {
    if (!gameObject().activeInHierarchy()) return;
    if (animator) animator->CrossFadeInFixedTime(kHideState, kFadeSeconds);
    if (particles) particles->Stop();
    StartCoroutine(DeactivateRoutine());
}

Coroutine AnimatorPanel::DeactivateRoutine() {
    // The wait of 0.17 seconds outlasts the 0.1 second fade by 0.07, so the panel is faded out
    // before its object disappears.
    co_yield WaitForSeconds(kDeactivateAfter);
    gameObject().SetActive(false);
}

void LevelInfoLabels::Clear() {
    for (const Ref<TextLabel>& label : {topLabel, middleLabel, bottomLabel})
        if (label) label->SetText("");
}

void LevelInfoLabels::ShowLevel(int world, int levelNumber, int attempt) {
    LanguageManager& texts = LanguageManager::Instance();
    if (topLabel) topLabel->SetText(texts.GetTextValue(ContentCatalog::WorldCaptionKey(world)));
    if (middleLabel) middleLabel->SetText(FormatText(texts.GetTextValue(kLevelFormatKey), {std::to_string(levelNumber)}));
    ShowAttempt(attempt);
}

void LevelInfoLabels::ShowRun(int attempt) {
    if (topLabel) topLabel->SetText("");
    if (middleLabel) middleLabel->SetText(LanguageManager::Instance().GetTextValue(kRunCaptionKey));
    ShowAttempt(attempt);
}

void LevelInfoLabels::ShowAttempt(int attempt) {
    if (!bottomLabel) return;
    LanguageManager& texts = LanguageManager::Instance();
    // The ordinal is formed for the current language first and then placed whole into the
    // translated sentence, so both follow the same language.
    const std::string ordinal = OrdinalFormatter::Format(attempt, texts.currentLanguageCode());
    bottomLabel->SetText(FormatText(texts.GetTextValue(kAttemptFormatKey), {ordinal}));
}

void LevelInfoLabels::ShowChallenge(const std::string& caption) {
    if (topLabel) topLabel->SetText("");
    if (bottomLabel) bottomLabel->SetText("");
    if (middleLabel) middleLabel->SetText(caption);
}

void LevelInfoLabels::PlayHide() {
    // An animator without the trigger's state hides the labels at once.
    if (animator && animator->runtimeAnimatorController()) {
        animator->SetTrigger(kHideTrigger);
        return;
    }
    // The object switched off differs: the animator's own when there is an animator without a
    // controller, otherwise the one carrying this component.
    if (animator)
        animator->gameObject().SetActive(false);
    else
        gameObject().SetActive(false);
}

}  // namespace quorvel
