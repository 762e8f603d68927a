// RewardScreen: the prize machine. The player pays the prize price in coins and wins a random character,
// one not owned yet while there is one, shown with a short spin and reveal. The screen also opens the
// offerwall, where coins are earned. RewardPicker chooses the character.
#pragma once

#include <optional>

#include "audio/events/sound_cues.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/scene/prefab.h"
#include "engine/ui/text_label.h"
#include "ui/framework/screen_base.h"
#include "ui/widgets/prize_machine_panel.h"

namespace quorvel {

// The platform's characters but the default one and those unlocked by adverts, the ones not owned
// preferred; none when the catalogue offers none at all.
std::optional<int> RewardPicker();

class RewardScreen : public ScreenBase {
  public:
    static inline Event<>& SpinStarted = SoundCues::RewardSpinStarted;
    static inline Event<>& PrizeShown = SoundCues::RewardPrizeShown;  // 3 s after the spin started
    static inline Event<>& SpinStopped = PrizeShown;

    static constexpr float kSpinSeconds = 3.0f;
    static constexpr float kRevealSeconds = 3.0f;
    static constexpr const char* kShownEvent = "reward_screen_shown";
    static constexpr const char* kSpinEvent = "reward_spin_pressed";
    static constexpr const char* kWonEvent = "reward_character_won";
    static constexpr const char* kOfferwallEvent = "reward_offerwall_opened";
    static constexpr const char* kNoConnectionEvent = "reward_no_connection";
    static constexpr const char* kCoinsKey = "coins";
    static constexpr const char* kCanPayKey = "can_pay";
    static constexpr const char* kCharacterKey = "character";
    static constexpr const char* kOfferwallPlacement = "offers";

    Ref<Prefab> nextScreen;
    Ref<Prefab> shortOfCoinsPopup;
    Ref<Prefab> unusedReference;
    Ref<PrizeMachinePanel> prizePanel;
    Ref<GameObject> firstButton;
    Ref<GameObject> panelButton;
    Ref<GameObject> secondButton;
    Ref<TextLabel> coinCaption1;
    Ref<TextLabel> coinCaption2;
    int wonCharacterId = 0;

    void OnShow(const ScreenArgsRef& args) override;
    void Refresh() override { RefreshCoins(); }
    void RefreshCoins();
    void UpdatePriceState();
    void OnSpinPressed();
    // False when there was no character to grant (nothing is changed then).
    bool GrantRandomCharacter();
    void ShowNextScreen();
    void SetButtonsActive(bool active);
    void OnOfferwallPressed();
    void OnConnectivityResult(bool connected);
    bool Spinning() const { return spinning_; }

  private:
    Coroutine RevealRoutine();
    bool spinning_ = false;
};

// The prize machine's component types for its prefab files.
void RegisterRewardPrefabTypes();

}  // namespace quorvel
