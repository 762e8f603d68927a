// LivesOfferToggle: one of the HUD's extra-life offers before play (1, 3 or 5 lives for coins; the
// one-life offer also for a watched video). Switched on with too few coins it opens the shortfall popup
// and switches itself off again; otherwise it tells the director, whose event the HUD hears.
#pragma once

#include "engine/animation/animator.h"
#include "engine/math/color.h"
#include "engine/render/sprite.h"
#include "engine/scene/prefab.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"

namespace quorvel {

class PaidOptionPanel : public Behaviour {
  public:
    static constexpr const char* kSelectTrigger = "Select";

    int livesCount = 1;
    Ref<TextLabel> priceLabel;  // its parent is the price tag
    Ref<Image> icon;
    Strong<Sprite> iconOff;  // Strong: the sprites the offer swaps between
    Strong<Sprite> iconOn;
    Strong<Sprite> iconOffAd;
    Strong<Sprite> iconOnAd;
    Ref<Image> frame;
    Ref<Behaviour> selectedMark;
    Strong<Sprite> frameOff;
    Strong<Sprite> frameOn;
    Ref<TextLabel> caption;
    Color colourOff = Color(1, 1, 1, 0.75f);
    Color colourOn = Color(1, 1, 1, 1);
    Ref<Animator> selectAnimator;
    Ref<Toggle> toggle;
    int price = 0;
    Ref<Button> adButton;
    bool adAlternative = true;
    // The coin-shortfall popup of the overlay's popup navigator, opened when the coins are short.
    Ref<Prefab> shortfallPopup;

    void Select(bool on);
    // The price of the lives count in the configuration; 0 for another count.
    void ReadPrice();
    // The offer's toggle, looked up when unset.
    Ref<Toggle> GetToggle();

  protected:
    void Awake() override { ReadPrice(); }
    void Start() override;
};

using LivesOfferToggle = PaidOptionPanel;

}  // namespace quorvel
