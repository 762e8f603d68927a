// BackKeyButton: turns the back key into a click of its button, in every mode. All back buttons share one
// 0.4 s window, so one back press clicks one button; while a popup is open only buttons of priority 10 or
// more react, and while the blocking overlay is up none does.
#pragma once

#include <optional>

#include "engine/object/component.h"
#include "engine/object/listener_list.h"
#include "engine/ui/selectable.h"
#include "ui/framework/screen_base.h"

namespace quorvel {

class BackKeyButton : public Behaviour {
  public:
    // The input code of the back key, as the input controller hands it out.
    static constexpr int kBackCode = 3;
    static constexpr int kPopupPriority = 10;
    static constexpr float kPressWindowSeconds = 0.4f;

    int priority = 1;
    Ref<Button> button;       // found at start when unset
    Ref<ScreenBase> screen;   // the nearest screen above, found at start when unset

    // Heard for every input the input controller hands out (code 3 is back).
    void OnInput(int code);
    // False without a screen; else whether its root's popup navigator shows something.
    bool IsPopupOpen() const;

    // Every registered back button hears the input, in the order they started; destroyed ones drop out.
    static void Notify(int code);
    // The unscaled time of the last accepted press; none before the first.
    static std::optional<float> lastPressTime;
    static void ResetForTests() { lastPressTime.reset(); }

  protected:
    void Start() override;

  private:
    static ListenerList<BackKeyButton>& Listeners();
};

}  // namespace quorvel
