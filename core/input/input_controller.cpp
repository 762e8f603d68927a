// Input controller: codes 0 and 1 on the frame the tap goes down, 2 on release, 3 for back.
#include "core/input/input_controller.h"

#include <algorithm>
#include <vector>

#include "core/director/game_director.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "model/analytics/analytics_events.h"
#include "model/log/game_log.h"
#include "ui/framework/back_key_button.h"

namespace quorvel {

namespace {
InputController* g_instance = nullptr;
static_assert(BackKeyButton::kBackCode == InputCode::kBack);
}

InputController* InputController::Instance() {
    return g_instance;
}

void InputController::Awake() {
    g_instance = this;
    leftTaps_ = PlayerPrefs::GetInt(kLeftTapsKey, 0);
    rightTaps_ = PlayerPrefs::GetInt(kRightTapsKey, 0);
}

void InputController::Start() {
    if (director) director->PlayFinished.Add(this, &InputController::SaveStats);
}

void InputController::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void InputController::CountTap(float x) {
    int half = Screen::width() / 2;
    if (x < static_cast<float>(half))
        ++leftTaps_;
    else
        ++rightTaps_;
}

void InputController::Update() {
    if (Input::GetButtonDown(Buttons::kBack))
        Notify({InputCode::kBack, Input::GetButtonDownTime(Buttons::kBack)});
    if (!acceptingTaps_) return;
    if (Input::GetButtonDown(Buttons::kTap)) {
        CountTap(Input::mousePosition().x);
        Notify({InputCode::kTap, Input::GetButtonDownTime(Buttons::kTap)});
    }
    bool held = Input::GetButton(Buttons::kTap);
    if (held && !heldLastFrame_) Notify({InputCode::kPress, Input::GetButtonDownTime(Buttons::kTap)});
    if (heldLastFrame_ && !held) Notify({InputCode::kRelease, Input::GetButtonUpTime(Buttons::kTap)});
    heldLastFrame_ = held;
}

void InputController::Notify(const InputEvent& input) {
    // A listener may remove itself (a screen closing on back); one added now hears the next input.
    listeners_.ForEachPresent([&input](InputListener* l) { l->OnInput(input); });
    // The screens' back buttons listen below this layer; they hear every input after the listeners.
    BackKeyButton::Notify(input.code);
}

void InputController::SaveStats(bool /*won*/) {
    if (PlatformInfo::Is(PlatformInfo::kController)) return;
    if (leftTaps_ + rightTaps_ >= kReportAfterTaps) {
        // Ties count as right-handed.
        AnalyticsEvents::LogEventOnce(leftTaps_ > rightTaps_ ? kLeftHandedEvent : kRightHandedEvent, nullptr);
        leftTaps_ = 0;
        rightTaps_ = 0;
    }
    PlayerPrefs::SetInt(kLeftTapsKey, leftTaps_);
    PlayerPrefs::SetInt(kRightTapsKey, rightTaps_);
    PlayerPrefs::Save();
}

}  // namespace quorvel
