// PrizeMachinePanel: the display of the prize machine: the price caption (alternating with the shortfall
// while the player cannot pay), the spin with its white flash and its animator state, and the revealed
// character's sprite and name.
#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/ui/text_label.h"
#include "fx/character/character_sprite_animator.h"
#include "fx/ui/graphic_color_switch.h"

namespace quorvel {

class PrizeMachinePanel : public Behaviour {
  public:
    static constexpr const char* kPriceKey = "reward.price";
    static constexpr const char* kShortKey = "reward.short";
    static constexpr const char* kNamePrefix = "character.name.";
    static constexpr const char* kSpinState = "Spin";
    static constexpr const char* kIdleState = "Idle";
    static constexpr float kCaptionInterval = 2.5f;

    Ref<TextLabel> priceLabel;
    Ref<TextLabel> nameLabel;
    Ref<GameObject> pricePanel;
    Ref<GraphicColorSwitch> flash;
    Ref<CharacterSpriteAnimator> characterImage;
    // The spin's animator (its controller has the spin and idle states); the one on the object when unset.
    Ref<Animator> animator;
    std::string priceFormat;
    std::string shortFormat;

    void ShowPrice();
    void ShowPriceShort();
    void PlaySpin();
    void StopSpin();
    void RevealCharacter(int id);

    bool spinning() const { return spinning_; }
    bool captionsAlternating() const { return captionRoutine_.IsRunning(); }

  protected:
    void Awake() override;

  private:
    void Reset();
    static int Price();
    void ShowCaption(const std::string& format, int value);
    Coroutine CaptionRoutine();
    CoroutineHandle captionRoutine_;
    bool spinning_ = false;
};

}  // namespace quorvel
