// The UI root: navigator wiring, the fixed dialogs and the controller-mode focus bookkeeping.
#include "ui/framework/ui_root.h"

#include "engine/io/application.h"
#include "engine/ui/event_system.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/dialog_popup.h"

namespace quorvel {

namespace {
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kRed{1, 0, 0, 1};

// Asked afresh by each handler instead of being kept in a field. Outside this mode the handlers
// still park and clear the focus, but they put none back.
bool ControllerMode() {
    return PlatformInfo::Is(PlatformInfo::kController);
}

// Empty both when nothing is selected and when the scene has no event system, so callers can store
// the result without a test of their own.
Ref<GameObject> Selected() {
    EventSystem* events = EventSystem::current();
    return events ? events->currentSelectedGameObject() : Ref<GameObject>();
}

// A remembered object that was destroyed meanwhile selects nothing.
void Select(const Ref<GameObject>& object) {
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(object);
}

std::string Text(const char* key) {
    return LanguageManager::Instance().GetTextValue(key);
}

std::string NameOf(const Ref<GameObject>& object) {
    return object ? object->name() : std::string("nothing");
}
}  // namespace

// Each handler is removed before it is added, so enabling the component again leaves one
// subscription and not two; a doubled overlay handler would run its second pass after the first
// had cleared the selection and so park nothing. The input mode is applied here too, so it is set
// again on each enable.
void UiRoot::OnEnable() {
    BlockingOverlay::Shown.Remove(this, &UiRoot::HandleOverlayShown);
    BlockingOverlay::Hidden.Remove(this, &UiRoot::HandleOverlayHidden);
    BlockingOverlay::Shown.Add(this, &UiRoot::HandleOverlayShown);
    BlockingOverlay::Hidden.Add(this, &UiRoot::HandleOverlayHidden);
    if (popupNavigator) popupNavigator->SubscribeBlockers();
    ApplyInputMode();
}

// Each navigator gets this root through Init before its events are subscribed. Screens and popups
// have separate handlers because a closing screen only drops the focus, while a closing popup
// hands it back to what was selected beneath it.
void UiRoot::Start() {
    const Ref<UiRoot> self = Ref<UiRoot>::FromThis(this);
    if (mainNavigator) {
        mainNavigator->Init(self);
        mainNavigator->ScreenShown.Add(this, &UiRoot::HandleScreenShown);
        mainNavigator->ScreenClosed.Add(this, &UiRoot::HandleScreenClosed);
    }
    if (popupNavigator) {
        popupNavigator->Init(self);
        popupNavigator->ScreenShown.Add(this, &UiRoot::HandlePopupShown);
        popupNavigator->ScreenClosed.Add(this, &UiRoot::HandlePopupClosed);
    }
}

// The dialog's whole description travels as one DialogArgs under a single key. The button count is
// passed apart from the colours and labels and is not checked against them, so callers keep the
// three in step, as the one-button and three-button dialogs below do. Without a popup navigator
// nothing is shown and the callback is dropped uncalled.
void UiRoot::ShowDialog(int kind, std::string text, int buttonCount, std::vector<Color> colours,
                        std::vector<std::string> labels, std::function<void(int)> callback) {
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kDialog, DialogArgs{kind, std::move(text), buttonCount, std::move(colours),
                                           std::move(labels), std::move(callback)});
    if (popupNavigator) popupNavigator->Show(dialogPrefab, std::move(args), 0.0f);
}

void UiRoot::ShowMessage() {
    ShowDialog(kMessageKind, Text(kNoConnectionKey), 1, {kGreen}, {Text(kNoConnectionButtonKey)},
               [root = Ref<UiRoot>::FromThis(this)](int choice) {
                   if (root) root->ClosePopupOnChoice(choice);
               });
}

void UiRoot::ClosePopupOnChoice(int /*choice*/) {
    if (popupNavigator) popupNavigator->HideCurrent();
}

void UiRoot::ShowLinkPrompt() {
    auto choose = [root = Ref<UiRoot>::FromThis(this)](int choice) {
        if (!root) return;
        Ref<ProgressFacade> progress = ProgressFacade::Instance();
        // Choices 0 and 2 set the flag to true and choice 1 sets it to false; any other number
        // leaves the saved flag alone and merely closes the popup.
        if (choice >= 0 && choice <= 2 && progress) progress->SetOptionFlag(choice != 1);
        // The popup is closed before the link opens, so it is already dismissed when the player
        // comes back from the browser.
        root->ClosePopupOnChoice(choice);
        if (choice == 0) Application::OpenURL(kLink);
    };
    ShowDialog(kLinkPromptKind, Text(kLinkPromptKey), 3, {kGreen, kYellow, kRed},
               {Text(kLinkYesKey), Text(kLinkLaterKey), Text(kLinkNeverKey)}, choose);
}

void UiRoot::ShowCountPopup(int value) {
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kCount, value);
    if (popupNavigator) popupNavigator->Show(countPopupPrefab, std::move(args), 0.0f);
}

void UiRoot::ShowPopupPrefabA() {
    if (popupNavigator) popupNavigator->Show(popupPrefabA, std::make_shared<ScreenArgs>(), 0.0f);
}

void UiRoot::ShowPopupPrefabB() {
    if (popupNavigator) popupNavigator->Show(popupPrefabB, std::make_shared<ScreenArgs>(), 0.0f);
}

void UiRoot::ApplyInputMode() {
    EventSystem* events = EventSystem::current();
    StandardInputModule* module = events ? events->inputModule() : nullptr;
    // Covers a missing event system as well as a missing module; the mode is then left as it was
    // and only a warning is logged.
    if (!module) {
        GameLog::Warning("no UI input module in the scene");
        return;
    }
    if (ControllerMode()) {
        module->SetForceModuleActive(true);
        module->ActivateModule();
    } else {
        module->SetForceModuleActive(false);
        module->DeactivateModule();
    }
}

void UiRoot::HandleOverlayShown() {
    // The selection must be read before the next line clears it. With nothing selected while the
    // overlay is up, controller input has no control behind it to act on.
    overlaySelection = Selected();
    Select(nullptr);
}

void UiRoot::HandleOverlayHidden() {
    if (ControllerMode()) Select(overlaySelection);
}

void UiRoot::HandleScreenShown(ScreenBase* screen) {
    if (!ControllerMode() || !screen) return;
    Ref<GameObject> first = screen->GetFirstActiveSelectable();
    GameLog::Info("focus on screen '" + screen->gameObject().name() + "': " + NameOf(first));
    // A screen without an active selectable yields an empty reference, which clears the focus and
    // is logged as "nothing".
    Select(first);
}

void UiRoot::HandleScreenClosed(ScreenBase* /*screen*/) {
    if (ControllerMode()) Select(nullptr);
}

void UiRoot::HandlePopupShown(ScreenBase* screen) {
    // Remembered before the popup's own first control takes the focus; in the other order the
    // popup would be remembered as the place to return to.
    popupSelection = Selected();
    if (ControllerMode() && screen) Select(screen->GetFirstActiveSelectable());
}

void UiRoot::HandlePopupClosed(ScreenBase* /*screen*/) {
    if (!ControllerMode()) return;
    // Clearing first makes the next call a real change of selection even if the remembered object
    // is still the selected one. The delayed second try then covers a focus lost while the popup
    // closes.
    Select(nullptr);
    Select(popupSelection);
    StartCoroutine(Reselect(popupSelection, kReselectDelay));
}

void UiRoot::HandleApplicationFocus(bool hasFocus) {
    GameLog::Info(std::string("application focus: ") + (hasFocus ? "gained" : "lost"));
    if (hasFocus) {
        // The input module is set up again before the selection is restored, so the restored
        // control meets a module already in the right mode.
        ApplyInputMode();
        if (ControllerMode()) {
            Select(focusLossSelection);
            GameLog::Info("focus restored: " + NameOf(focusLossSelection));
        }
        return;
    }
    focusLossSelection = Selected();
    Select(nullptr);
    GameLog::Info("focus parked: " + NameOf(focusLossSelection));
}

// The object is a by-value parameter, so a popup opened during the wait may overwrite
// popupSelection without changing what this coroutine restores. After the delay it steps in only
// if nothing, or an inactive object, is selected; a control the player has moved to meanwhile
// keeps the focus.
Coroutine UiRoot::Reselect(Ref<GameObject> object, float delay) {
    co_yield WaitForSeconds(delay);
    Ref<GameObject> selected = Selected();
    if (!selected || !selected->activeInHierarchy()) Select(object);
}

}  // namespace quorvel
