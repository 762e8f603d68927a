// The small UI behaviours.
#include "ui/widgets/small_ui_behaviours.h"

#include <memory>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/ui/event_system.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "ui/framework/scene_loader.h"
#include "ui/framework/screen_args.h"
#include "ui/framework/screen_base.h"

namespace quorvel {

namespace {
bool ControllerMode() { return PlatformInfo::Is(PlatformInfo::kController); }
}  // namespace

void FocusableToggle::Awake() {
    // Neither reference is a registered prefab field, so they are looked up on the same object
    // here unless code has already set them.
    if (!selectable) selectable = GetComponent<Selectable>();
    if (!popIn) popIn = GetComponent<PopInAnimator>();
    // Both events are static and outlive this object, so OnDestroy has to remove the same two
    // handlers, or a later raise would call into a destroyed toggle.
    LockChanged.Add(this, &FocusableToggle::OnLockChanged);
    ScreenBase::ScreenHidden.Add(this, &FocusableToggle::RestoreInteractable);
    targetScale = Vector3::one();
}

void FocusableToggle::OnDestroy() {
    LockChanged.Remove(this, &FocusableToggle::OnLockChanged);
    ScreenBase::ScreenHidden.Remove(this, &FocusableToggle::RestoreInteractable);
}

void FocusableToggle::OnLockChanged(bool lock) {
    // With pressScaling on, a toggle still held down when a lock or unlock arrives goes back to
    // full size on its next Update.
    targetScale = Vector3::one();
    if (!selectable) return;
    if (lock) {
        // Only the first lock saves the state. From interactable true, two locks in a row keep
        // true saved, and one unlock brings it back. An unlock with no lock before it changes
        // nothing on the selectable.
        if (!locked_) savedInteractable = selectable->interactable();
        locked_ = true;
        selectable->SetInteractable(false);
    } else if (locked_) {
        locked_ = false;
        selectable->SetInteractable(savedInteractable);
    }
}

// Lets a hidden screen end a lock too, without waiting for LockChanged to be raised with false.
void FocusableToggle::RestoreInteractable() {
    if (!selectable) return;
    selectable->SetInteractable(savedInteractable);
    locked_ = false;
}

void FocusableToggle::Press() {
    targetScale = Vector3(kPressedScale, kPressedScale, kPressedScale);
    pressed = true;
    // On a controller Focus starts this animation, so a press cuts it short.
    if (ControllerMode() && popIn) popIn->Stop();
}

void FocusableToggle::Update() {
    if (pressed && pressScaling) transform().SetLocalScale(targetScale);
}

void FocusableToggle::Release() {
    targetScale = Vector3::one();
    pressed = false;
    // Update stops writing the scale once pressed is false, so full size is set here directly.
    if (pressScaling) transform().SetLocalScale(Vector3::one());
}

void FocusableToggle::Click() {
    pressed = false;
    // The clicked toggle listens to this event as well, so with lockValue true it locks itself
    // along with the others. silentLock holds back this event only, not the broadcast below.
    if (!silentLock) LockChanged.Raise(lockValue);
    if (broadcastOn) Broadcast.Raise(broadcastId);
}

void FocusableToggle::Focus() {
    if (!ControllerMode()) {
        StartCoroutine(ClearSelectionNextFrame());
        return;
    }
    if (!popIn) popIn = gameObject().AddComponent<PopInAnimator>();
    if (popIn) popIn->Play();
}

Coroutine FocusableToggle::ClearSelectionNextFrame() {
    // Waits a frame so that the selection is not cleared from inside the OnSelect call that
    // started this.
    co_yield nullptr;
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject({});
}

void AutoScrollView::Restart() {
    if (scrollView) scrollView->SetVerticalNormalizedPosition(1.0f);
    startTime = Time::time();
    endTime = startTime + duration;
}

void AutoScrollView::Update() {
    if (paused || !scrollView) return;
    // Position 1 is the top and 0 the bottom. With a duration of 12, three seconds after startTime
    // gives 1 - 0.25 = 0.75.
    const float position = 1.0f - Mathf::InverseLerp(startTime, endTime, Time::time());
    scrollView->SetVerticalNormalizedPosition(position);
    // The position is read back from the view, and the restart comes just short of 0, so the
    // scroll does not depend on reaching the bottom exactly.
    if (scrollView->verticalNormalizedPosition() <= kRestartAt) Restart();
}

// Turns the view's position back into elapsed time and moves the time span to match. At 0.75 with
// a duration of 12, elapsed is 12 - 9 = 3, so startTime becomes three seconds ago and the next
// Update carries on from 0.75. With no view it counts as being at the top.
void AutoScrollView::Resume() {
    const float position = scrollView ? scrollView->verticalNormalizedPosition() : 1.0f;
    const float elapsed = duration - Mathf::Lerp(0.0f, duration, position);
    startTime = Time::time() - elapsed;
    endTime = startTime + duration;
    paused = false;
}

// Oldest press first; true stands for a long press, false for a short one.
OnboardingSkipGesture::OnboardingSkipGesture()
    : pattern{false, false, true, false, true, true, false, false, false, true, false, true} {}

void OnboardingSkipGesture::Press() { pressTime = Time::time(); }

void OnboardingSkipGesture::Release() {
    // A press of exactly kLongPress counts as short.
    presses.push_back(Time::time() - pressTime > kLongPress);
    Check();
}

bool OnboardingSkipGesture::EndsWith(const std::vector<bool>& input, const std::vector<bool>& pattern) {
    // This check also keeps input.size() - i below from wrapping round when fewer presses than the
    // pattern have been made.
    if (input.size() < pattern.size()) return false;
    for (std::size_t i = 1; i <= pattern.size(); ++i)
        if (input[input.size() - i] != pattern[pattern.size() - i]) return false;
    return true;
}

// Runs after each release and acts only when the latest presses match. The menu loads even when
// there is no progress to mark.
void OnboardingSkipGesture::Check() {
    if (!EndsWith(presses, pattern)) return;
    if (Ref<ProgressFacade> facade = ProgressFacade::Instance()) {
        facade->MarkOnboardingDone();
    } else {
        GameLog::Warning("OnboardingSkipGesture: no progress to mark the onboarding done in");
    }
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kIntroDelay, true);
    SceneLoader::LoadScene(kMenuScene, false, args, false);
}

}  // namespace quorvel
