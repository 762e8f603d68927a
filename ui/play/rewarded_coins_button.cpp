// The rewarded coins button: language artwork, the background video request and the reward.
#include "ui/play/rewarded_coins_button.h"

#include "engine/core/world.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "ui/framework/ui_root.h"
#include "ui/play/play_adverts.h"
#include "ui/play/rewarded_ad_prompt.h"

namespace quorvel {

// In controller mode this returns before request_ is created, so no video is requested and
// requestPending() stays false.
void LocalizedSpriteButton::Start() {
    if (PlatformInfo::Is(PlatformInfo::kController)) {
        gameObject().SetActive(false);
        return;
    }
    LanguageManager& texts = LanguageManager::Instance();
    const bool alternative = texts.currentLanguageCode() == alternativeLanguageCode;
    // A missing object, image component or sprite leaves that picture as it was, so one incomplete
    // pair does not affect the other.
    auto apply = [alternative](const Ref<GameObject>& object, const Strong<Sprite>& normal, const Strong<Sprite>& other) {
        Ref<Image> image = object ? object->GetComponent<Image>() : Ref<Image>();
        const Strong<Sprite>& sprite = alternative ? other : normal;
        if (image && sprite) image->SetSprite(sprite);
    };
    apply(imageA, spriteADefault, spriteAAlternative);
    apply(imageB, spriteBDefault, spriteBAlternative);
    button = GetComponent<Button>();
    confirmLabel = texts.GetTextValue(kConfirmKey);
    rewardText = texts.GetTextValue(kRewardTextKey);
    if (button) {
        // Clearing first leaves OnPressed as the sole handler, so one press starts one video.
        button->onClick.Clear();
        button->onClick.Add(this, &LocalizedSpriteButton::OnPressed);
    }
    if (Ref<ProgressFacade> progress = ProgressFacade::Instance()) ShowAmount(progress->GetAdRewardAmount());
    // The state must exist before the routine starts, because the loop reads it through the
    // pointer without a null check.
    request_ = std::make_shared<RewardedAdPrompt::Pending>();
    StartCoroutine(RewardedAdPrompt::PrefetchRoutine(Ref<LocalizedSpriteButton>::FromThis(this), request_));
}

void LocalizedSpriteButton::ShowAmount(int amount) {
    if (amountLabel)
        amountLabel->SetText(FormatText(LanguageManager::Instance().GetTextValue(kAmountFormatKey), {std::to_string(amount)}));
}

void LocalizedSpriteButton::ShowVideo() {
    // The button can be gone by the time the video ends, so the callback holds a Ref and drops the
    // result if it no longer resolves.
    PlayAdverts::ShowRewardedVideo([self = Ref<LocalizedSpriteButton>::FromThis(this)](int result) {
        if (self) self->OnVideoResult(result);
    });
}

void LocalizedSpriteButton::OnVideoResult(int result) {
    // The next video is requested first, whatever the result was.
    PlayAdverts::RequestRewardedVideo();
    // Without an owner screen root stays null: a watched video still adds the coins, but no popup
    // or dialog appears.
    Ref<UiRoot> root = ownerScreen ? ownerScreen->GetUiRoot() : Ref<UiRoot>();
    if (result == PlayAdverts::kNoVideo && root) root->ShowPopupPrefabB();
    if (result == PlayAdverts::kRewarded) {
        if (Ref<ProgressFacade> progress = ProgressFacade::Instance()) {
            progress->AddCoins(rewardAmount);
            // The amount is stored before it is read back for the label. With rewardAmount 5, 5
            // coins are added, 5 is stored, and the label is formatted from the stored value.
            progress->SetAdRewardAmount(rewardAmount);
            ShowAmount(progress->GetAdRewardAmount());
        }
        if (ownerScreen) ownerScreen->Refresh();
        if (root)
            root->ShowDialog(kDialogIcon, FormatText(rewardText, {std::to_string(rewardAmount)}), 1, {Color(0, 1, 0, 1)},
                             {confirmLabel}, [](int) { RewardedAdPrompt::CloseCurrentPopup(); });
    }
    // Raised for every result, after the coins and dialog are dealt with.
    PlayAdverts::RewardedVideoClosed.Raise(false);
}

}  // namespace quorvel
