// OffersScreen: the list of offers (world packs, coin packs, ads off, the bundle, all levels). A tap on an
// offer grants it at once, with no payment: the saved progress changes through the facade, a dialog
// confirms it and the list is rebuilt, so owned offers drop out. The screen also opens the offerwall and
// polls it for credited coins while shown.
#pragma once

#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/object/component.h"
#include "engine/scene/prefab.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text_label.h"
#include "ui/framework/screen_base.h"

namespace quorvel {

enum class OfferKind : int {
    WorldPack1 = 0,
    CoinPack1 = 1,
    CoinPack2 = 2,
    CoinPack3 = 3,
    AdsOff = 4,
    Bundle = 5,
    WorldPack2 = 6,
    AllLevels = 7,
};

// The enumerator's name ("CoinPack1"), used in analytics and by controls that name their offer.
std::string_view OfferKindName(OfferKind kind);
// Case-sensitive; none for a name that is no kind.
std::optional<OfferKind> ParseOfferKind(std::string_view name);

class OffersScreen;

class OfferItemView : public Behaviour {
  public:
    static constexpr const char* kLabelKeyPrefix = "offers.item.";

    std::vector<int> platformCodes;
    int kind = 0;
    Ref<TextLabel> secondaryLabel;
    Ref<TextLabel> mainLabel;
    Ref<OffersScreen> owner;
    int index = 0;

    void Init(Ref<OffersScreen> screen, int itemIndex);
    int GetIndex() const { return index; }
    OfferKind Kind() const { return static_cast<OfferKind>(kind); }
    void OnChoose();
    void OnSelected();
};

class OffersScreen : public ScreenBase {
  public:
    static constexpr const char* kCoinsTextKey = "offers.coins_granted";
    static constexpr const char* kCreditsTextKey = "offers.credits_earned";
    static constexpr const char* kGrantTextKey = "offers.granted";
    static constexpr const char* kConfirmKey = "common.ok";
    static constexpr const char* kWorldCaptionPrefix = "world.name.";
    static constexpr const char* kGrantEvent = "offer_granted";
    static constexpr const char* kShowEvent = "offers_shown";
    static constexpr const char* kKindParameter = "offer";
    static constexpr const char* kCoinsParameter = "coins";
    static constexpr const char* kOfferwallEvent = "offerwall_opened";
    static constexpr const char* kNoConnectionEvent = "offerwall_no_connection";
    static constexpr const char* kOfferwallPlacement = "offers";
    static constexpr const char* kPanelParameter = "panel";
    static constexpr const char* kCoinsGainedName = "coins_from_offers";
    static constexpr int kConfirmColour = 7;
    static constexpr float kCreditsPollInterval = 5.0f;
    static constexpr float kCoinLabelInterval = 1.0f;

    std::vector<Ref<Prefab>> itemPrefabs;
    Ref<Prefab> spacerPrefab;
    Ref<ScrollRect> scrollView;
    Ref<Transform> contentParent;
    Ref<TextLabel> coinLabel;
    Ref<Prefab> worldPopupPrefab;
    Ref<Animator> panelAnimator;
    std::list<Ref<OfferItemView>> items;
    std::list<Ref<GameObject>> spacers;

    void OnShow(const ScreenArgsRef& args) override;
    void OnHide() override;
    // Shows the coin balance.
    void Refresh() override { RefreshCoins(); }

    void Rebuild();
    void ClearItems();
    void BuildItems();
    Ref<OfferItemView> CreateItem(const Ref<Prefab>& prefab, int itemIndex);
    // True at the first platform code that matches; an empty list gives false.
    static bool PassesPlatformFilter(const OfferItemView& item);
    // Whether the offer of that kind may be listed now (owned offers and switched-off ones are not).
    static bool IsListed(OfferKind kind);
    void RefreshCoins();

    void GrantOffer(OfferKind kind);
    // Whether a tap on an offer counts: not while the popups move or another one (the last grant's
    // dialog) has taken the offers' place.
    bool TakesTaps();
    // A name that is no kind is logged as an error and grants nothing.
    void GrantOfferByName(std::string name);
    void GrantWorldPack(int world);
    void GrantCoins(int amount);
    void GrantNoAds();
    void GrantBundle();
    void GrantAllLevels();

    void ScrollToItem(const OfferItemView& item);
    void OpenOfferwall();
    void OnOfferwallConnectivity(bool online);
    void CloseDialog(int button);
    void PanelOn();
    void PanelOff();

    static void ShowCreditsEarned(int amount);
    static void CloseCreditsDialog(int button);

  private:
    void AddSpacer();
    void ShowGrantDialog();
    static bool ControllerMode();
    Coroutine ResetScrollRoutine();
    Coroutine CoinLabelRoutine();
    Coroutine CreditsPollRoutine();
};

// The offers' component types for their prefab files.
void RegisterOffersPrefabTypes();

}  // namespace quorvel
