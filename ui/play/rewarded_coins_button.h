// LocalizedSpriteButton: a button that gives a fixed number of coins for a watched rewarded video. Its
// artwork follows the loaded language, it keeps a video requested while it is enabled, and after a
// watched video it grants the coins, remembers the amount and tells the player in a dialog. In the
// controller mode, which shows no adverts, it takes itself out of view.
#pragma once

#include <memory>
#include <string>

#include "engine/object/game_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "ui/framework/screen_base.h"
#include "ui/play/rewarded_ad_prompt.h"

namespace quorvel {

class LocalizedSpriteButton : public Behaviour {
  public:
    static constexpr const char* kRewardTextKey = "rewarded.reward_text";
    static constexpr const char* kConfirmKey = "dialog.no_connection.button";
    static constexpr const char* kAmountFormatKey = "rewarded.amount";
    static constexpr float kRequestInterval = RewardedAdPrompt::kRequestInterval;
    static constexpr int kDialogIcon = 3;

    Ref<Button> button;
    std::string rewardText;
    std::string confirmLabel;
    Ref<ScreenBase> ownerScreen;
    int rewardAmount = 5;
    Ref<TextLabel> amountLabel;
    Ref<GameObject> imageA;
    Strong<Sprite> spriteADefault;  // Strong: the sprites the button puts on its images
    Strong<Sprite> spriteAAlternative;
    Ref<GameObject> imageB;
    Strong<Sprite> spriteBDefault;
    Strong<Sprite> spriteBAlternative;
    std::string alternativeLanguageCode = "ru";

    void OnPressed() { ShowVideo(); }
    void ShowVideo();
    void OnVideoResult(int result);
    // The request pending, for the tests.
    bool requestPending() const { return request_ && request_->pending; }

  protected:
    void Start() override;

  private:
    void ShowAmount(int amount);

    std::shared_ptr<RewardedAdPrompt::Pending> request_;
};

}  // namespace quorvel
