// The popups of the play scene's popup navigator that announce a world or a coin shortfall:
// WorldUnlockPopup counts up to a world's threshold (or, after an unlock, shows the world alone);
// TimedRewardScreen shows the coins a payment lacks and leads to the daily run or to a second screen.
#pragma once

#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/ui/text_label.h"
#include "ui/framework/overlay_pause_flag.h"
#include "ui/framework/screen_base.h"

namespace quorvel {

class WorldUnlockPopup : public ScreenBase {
  public:
    static constexpr const char* kCounterFormatKey = "popup.counter_format";
    static constexpr float kCountUpSeconds = 1.0f;

    Ref<TextLabel> counterLabel;
    Ref<TextLabel> captionLabel;
    std::vector<Ref<GameObject>> counterObjects;  // hidden when no counter is shown

    void OnShow(const ScreenArgsRef& args) override;
    // "0 of target" up to "target of target", the last at the duration's end.
    Coroutine CountUpRoutine(int target, float duration);

  private:
    void ShowCount(int n, int target);
};

class TimedRewardScreen : public ScreenBase {
  public:
    static constexpr const char* kShortfallKey = "popup.shortfall.text";
    static constexpr const char* kPercentSuffix = "%";
    static constexpr float kMenuBackDelay = 0.3f;
    static constexpr float kOtherScreenWait = 0.4f;
    static constexpr float kOtherScreenShowDelay = 0.3f;
    static constexpr const char* kDailyEvent = "daily_pressed";

    // Set while a lives offer has this popup open over the play scene: the HUD does not start play.
    // The one overlay pause flag of the game.
    static inline bool& playStartBlocked = OverlayPauseFlag::value;

    Ref<Prefab> dailyScreen;
    Ref<Prefab> otherScreen;
    Ref<TextLabel> shortfallLabel;
    Ref<TextLabel> dailyBestLabel;
    bool openedFromPlay = false;

    void OnShow(const ScreenArgsRef& args) override;
    void OnDailyPressed();
    void OnOtherPressed();
    static void ClearPlayStartBlock() { playStartBlocked = false; }

  protected:
    void OnDisable() override { ClearPlayStartBlock(); }

  private:
    void OpenDailyScreen();
    void BringBackPlayMenu();
};

}  // namespace quorvel
