// ItemShopScreen: the music items, one at a time: its name in the sale-state colour, its price while it
// is on sale, the coin balance and a cycling description, with its preview playing. Next and previous
// page through the items, Buy spends coins on the current item (or shows how many are missing), Confirm
// applies the current item and closes the shop. ItemDescriptionCycler shows the lines of the current sale
// state one after another.
#pragma once

#include <string>
#include <vector>

#include "audio/events/sound_cues.h"
#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/scene/prefab.h"
#include "engine/ui/text_label.h"
#include "model/config/game_config.h"
#include "ui/framework/screen_base.h"
#include "ui/widgets/label_widgets.h"

namespace quorvel {

class ScreenNavigator;

// The kinds of description lines; the names go into the localisation keys.
enum class DescriptionKind : int { None = 0, Locked = 1, Owned = 2, OnSale = 3 };
const char* DescriptionKindName(int kind);

class ItemDescriptionCycler : public Behaviour {
  public:
    static constexpr const char* kKeyPrefix = "shop.items.description.";
    static constexpr const char* kSeparator = ".";

    Ref<TextLabel> text;
    int kind = 0;
    std::vector<std::string> lines;
    bool cycling = false;
    float interval = 4.0f;
    float nextTime = 0.0f;
    int cursor = 0;

    void Setup(DescriptionKind descriptionKind, bool cycle);

  protected:
    void Update() override;
};

class ItemShopScreen : public ScreenBase {
  public:
    static inline Event<>& Shown = SoundCues::ItemShopShown;
    static inline Event<>& Hidden = SoundCues::ItemShopHidden;

    static constexpr const char* kBuyOnTrigger = "BuyOn";
    static constexpr const char* kBuyOffTrigger = "BuyOff";
    static constexpr const char* kFeatureTrigger = "Open";
    static constexpr const char* kHighlightStates[2][2] = {{"Highlight", "Settle"}, {"HighlightSpecial", "SettleSpecial"}};
    static constexpr const char* kFeatureTextKey = "shop.items.feature_unavailable";
    static constexpr const char* kConfirmKey = "common.ok";
    static constexpr int kOnSaleColour = 23;
    static constexpr int kOwnedColour = 20;
    static constexpr int kSpecialItem = 20;
    static constexpr float kCrossFadeSeconds = 0.2f;
    static constexpr float kFeatureFocusDelay = 0.25f;

    Ref<ColouredLabel> nameLabel;
    Ref<Animator> featureAnimator;
    Ref<Animator> shopAnimator;
    Ref<TextLabel> priceLabel;
    Ref<TextLabel> coinLabel;
    Ref<ItemDescriptionCycler> description;
    Ref<Prefab> shortfallScreen;
    Ref<GameObject> featureFocusTarget;
    Ref<GameObject> buyFocusTarget;
    std::vector<int> items;
    int currentIndex = 0;
    bool crossFadeLock = false;
    bool forSale = false;
    bool buyModeShown = false;

    void OnShow(const ScreenArgsRef& args) override;
    void OnHide() override;

    void Next();
    void Previous();
    // Refused (logged) unless the current item is on sale: an owned or free item costs nothing.
    void Buy();
    void Confirm();
    void PlayPreview();
    void StopPreview();
    void OpenFeaturePanel();

    void ShowItemAt(int index);
    void ShowItem();
    void UpdateSaleState();
    void UpdateCoins();
    void SetBuyMode(bool on);
    void PlayHighlights(bool regular);
    void CloseDialog(int button);

    int CurrentId() const;
    ShopItemDefinition CurrentRecord() const;

  private:
    void OnPopupClosed(ScreenBase* popup);
    Coroutine CrossFadeInTurn(std::string state, float duration);
    Coroutine FocusFeatureRoutine();

    Ref<ScreenNavigator> subscribedPopups_;
};

// Shows how many coins are missing for what the player tried to buy.
class CoinShortfallPopup : public ScreenBase {
  public:
    static constexpr const char* kTextKey = "shop.items.shortfall";
    Ref<TextLabel> countLabel;
    int missing = 0;
    void OnShow(const ScreenArgsRef& args) override;
};

// The shops' component types for their prefab files.
void RegisterShopPrefabTypes();

}  // namespace quorvel
