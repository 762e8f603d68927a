// SettingsScreen: the menu's settings. A scroll list of rows that animate in and out, four two-state
// switches (sound, tap feedback, effects, cloud sync), the language chooser, the game-services controls
// and the rate control. Every change is saved at once through the progress facade and reported to
// analytics; network actions wait behind the blocking overlay for the connection check.
#pragma once

#include <string>
#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/object/event.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "fx/ui/toggle_group_cycler.h"
#include "platform/localisation/language_manager.h"
#include "ui/framework/screen_base.h"

namespace quorvel {

class SettingsScreen;

// One row of the list: shown and hidden through its animator's show bool; in the controller mode its
// selection scrolls the list to it.
class AnimatorBoolToggle : public Behaviour, public ISelectHandler {
  public:
    static constexpr const char* kShowBool = "Shown";

    Ref<Animator> animator;
    int showHash = 0;
    Ref<SettingsScreen> owner;
    int index = 0;

    void Show();
    void Hide();
    void OnSelect();
    void OnSelect(BaseEventData&) override { OnSelect(); }

  protected:
    void Awake() override;
};

class SettingsScreen : public ScreenBase {
  public:
    static constexpr const char* kCloudUnavailableKey = "settings.cloud_unavailable";
    static constexpr const char* kOkKey = "common.ok";
    static constexpr int kLeaderboardId = 2;
    static constexpr float kSignOutWait = 1.2f;

    // Raised after every change of the effects switch (the board's ripple listens).
    static inline Event<> EffectsChanged;

    Ref<ToggleGroupCycler> soundToggle;
    Ref<ToggleGroupCycler> tapFeedbackToggle;
    Ref<TextLabel> languageLabel;
    Ref<GameObject> rateControl;
    Ref<ToggleGroupCycler> effectsToggle;
    Ref<ToggleGroupCycler> cloudSyncToggle;
    Ref<GameObject> switchHiddenControl;
    std::vector<Ref<GameObject>> gameServicesControls;
    Ref<GameObject> signInControl;
    Ref<GameObject> signOutControl;
    Ref<GameObject> rowContainer;
    Ref<ScrollRect> scrollView;
    Ref<Slider> scrollIndicator;
    Ref<GameObject> controllerOnlyObject;
    Ref<GameObject> alternatePanel;
    Ref<GameObject> mainPanel;

    std::vector<LanguageInfo> languages;
    int languageIndex = 0;
    int chosenLanguageIndex = -1;
    std::vector<Ref<AnimatorBoolToggle>> rows;

    void OnShow(const ScreenArgsRef& args) override;
    void OnHide() override;
    void Refresh() override;

    void OnSoundToggled(int index);
    void OnTapFeedbackToggled(int index);
    void OnEffectsToggled(int index);
    void OnCloudSyncToggled(int index);

    void NextLanguage();
    void OnSignInPressed();
    void OnSignOutPressed();
    void OnRatePressed();
    void OnAchievementsPressed();
    void OnLeaderboardPressed();
    void ShowAlternatePanel();

    // An index outside the list (an empty list) changes nothing.
    void SetLanguage(int index);
    void SyncWithCloud();
    void RefreshGameServices();
    void ScrollToRow(int index);
    void SyncScrollIndicator();

  protected:
    void Awake() override;

  private:
    void BindSwitches(bool bind);
    void CloudSwitchEnabled();
    void Guarded(std::function<void()> action, const char* event);
    Coroutine SignOutRoutine();
};

}  // namespace quorvel
