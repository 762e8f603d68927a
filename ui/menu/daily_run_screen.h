// DailyRunScreen: the daily run's chooser. The player picks one of three difficulties; the choice is
// kept for the day and today's run starts.
#pragma once

#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/ui/text_label.h"
#include "model/modes/play_modes.h"
#include "ui/framework/screen_base.h"

namespace quorvel {

class DailyRunScreen : public ScreenBase {
  public:
    // The reward label's text: the difficulty's pickup maximum in its placeholder.
    static constexpr const char* kRewardKey = "daily.reward";
    static constexpr int kPlayScene = 3;

    Ref<TextLabel> coinsLabel;
    std::vector<Ref<TextLabel>> dailyRewardLabels;  // difficulties 1, 2, 3

    void OnShow(const ScreenArgsRef& args) override;
    void OnHide() override { ScreenBase::OnHide(); }
    void SelectDifficulty(int difficulty);
    void SelectEasy() { SelectDifficulty(1); }
    void SelectMedium() { SelectDifficulty(2); }
    void SelectHard() { SelectDifficulty(3); }

  private:
    Coroutine StartRunRoutine(RunParams run);
};

// CountMessagePopup: a popup with a localised message showing a count from its arguments.
class CountMessagePopup : public ScreenBase {
  public:
    static constexpr const char* kMessageKey = "popup.count.message";

    Ref<TextLabel> messageText;

    // `count` must be an integer; another type there is an invalid-cast error.
    void OnShow(const ScreenArgsRef& args) override;
    void OnHide() override { ScreenBase::OnHide(); }
};

}  // namespace quorvel
