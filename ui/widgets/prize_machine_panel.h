// PrizeMachinePanel: the display of the prize machine: the price caption (alternating with the shortfall
// while the player cannot pay), the spin with its white flash, and the revealed character's sprite and
// name.
#pragma once

#include <string>

#include "engine/object/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_label.h"
#include "fx/character/character_sprite_animator.h"

namespace quorvel {

class PrizeMachinePanel : public Behaviour {
  public:
    static constexpr const char* kPriceKey = "reward.price";
    static constexpr const char* kShortKey = "reward.short";
    static constexpr const char* kNamePrefix = "character.name.";
    static constexpr float kCaptionInterval = 2.5f;

    Ref<TextLabel> priceLabel;
    Ref<TextLabel> nameLabel;
    Ref<GameObject> pricePanel;
    Ref<Graphic> flash;
    Ref<CharacterSpriteAnimator> characterImage;
    std::string priceFormat;
    std::string shortFormat;
    bool spinning = false;

    void ShowPrice();
    void ShowPriceShort();
    void PlaySpin();
    void StopSpin();
    void RevealCharacter(int id);

  private:
    void Reset();
    static int Price();
    Coroutine CaptionRoutine();
    CoroutineHandle captionRoutine_;
};

}  // namespace quorvel
