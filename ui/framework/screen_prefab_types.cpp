// Field tables of the screen framework's components.
#include "ui/framework/screen_prefab_types.h"

#include "engine/scene/prefab_types.h"
#include "fx/ui/pop_in_animator.h"
#include "fx/ui/ui_behaviour_prefab_types.h"
#include "platform/localisation/localized_text.h"
#include "ui/framework/back_key_button.h"
#include "ui/framework/blocking_overlay.h"
#include "ui/framework/connectivity_probe.h"
#include "ui/framework/dialog_popup.h"
#include "ui/framework/localized_fonts.h"
#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"

namespace quorvel {

namespace {
// Ties the names used in prefab files to the C++ types, fields and methods of the screen
// framework. RegisterScreenPrefabTypes first runs the registrars for localisation, fonts, pop-in
// and UI behaviours, then adds the screen base, the plain screens, the dialog, the navigator, the
// UI root and the remaining components. The strings are the contract with the files: a C++ member
// can be renamed freely while its string stays, but a changed string no longer matches the files
// that use it.
template <class T>
void RegisterScreen(const char* name) {
    PrefabTypes::Register<T>(name);
}
}  // namespace

void RegisterScreenPrefabTypes() {
    // These registrars run on every call, so they have to bear repetition just as the entries
    // below do.
    RegisterLocalisationPrefabTypes();
    RegisterLocalizedFontPrefabTypes();
    RegisterPopInPrefabTypes();
    RegisterUiBehaviourPrefabTypes();  // the button prefab carries the press effect
    // uiRoot has no entry because the navigator sets it in Init through SetUiRoot. The methods
    // listed are the ones a button can be wired to by name.
    PrefabTypes::RegisterBase<ScreenBase>("ScreenBase")
        .Field("focusElements", &ScreenBase::focusElements)
        .Field("soundRepeatCount", &ScreenBase::soundRepeatCount)
        .Field("soundInterval", &ScreenBase::soundInterval)
        .Field("soundPlayFirst", &ScreenBase::soundPlayFirst)
        .Field("animator", &ScreenBase::animator)
        .Method("Refresh", &ScreenBase::Refresh)
        .Method("ShowScreen", &ScreenBase::ShowScreen)
        .Method("CloseScreen", &ScreenBase::CloseScreen)
        .Method("ShowPopup", &ScreenBase::ShowPopup)
        .Method("ClosePopup", &ScreenBase::ClosePopup)
        .Method("Back", &ScreenBase::Back)
        .Method("FocusFirstSelectable", &ScreenBase::FocusFirstSelectable);
    // The plain screens declare no fields or methods to expose beyond the base's, so a type and a
    // name are enough.
    RegisterScreen<SimpleScreenA>("SimpleScreenA");
    RegisterScreen<SimpleScreenB>("SimpleScreenB");

    // Goes through PrefabRecords rather than PrefabTypes, with two fields and no method to wire.
    PrefabRecords::Register<DialogIconEntry>()
        .Field("kind", &DialogIconEntry::kind)
        .Field("sprite", &DialogIconEntry::sprite);
    // Has fields alone; the dialog methods that can be wired by name are on DialogButton.
    PrefabTypes::Register<DialogPopup>("DialogPopup")
        .Field("panelHeights", &DialogPopup::panelHeights)
        .Field("icon", &DialogPopup::icon)
        .Field("messageText", &DialogPopup::messageText)
        .Field("buttons", &DialogPopup::buttons)
        .Field("panel", &DialogPopup::panel)
        .Field("icons", &DialogPopup::icons);
    PrefabTypes::Register<DialogButton>("DialogButton")
        .Field("button", &DialogButton::button)
        .Field("label", &DialogButton::label)
        .Field("background", &DialogButton::background)
        .Field("index", &DialogButton::index)
        .Method("Click", &DialogButton::Click)
        .Method("OnPressed", &DialogButton::OnPressed)
        .Method("OnSubmitted", &DialogButton::OnSubmitted);

    // The name HideCurrent leads to HideCurrentFromPrefab, as the method of that name returns a
    // coroutine handle. Show has no entry; buttons reach it through ScreenBase::ShowScreen and
    // ShowPopup, which pass no args and no delay.
    PrefabTypes::Register<ScreenNavigator>("ScreenNavigator")
        .Field("screenPrefabs", &ScreenNavigator::screenPrefabs)
        .Field("initialScreen", &ScreenNavigator::initialScreen)
        .Field("container", &ScreenNavigator::container)
        .Field("sceneScreens", &ScreenNavigator::sceneScreens)
        .Field("instantiateScreens", &ScreenNavigator::instantiateScreens)
        .Method("HideCurrent", &ScreenNavigator::HideCurrentFromPrefab)
        .Method("Back", &ScreenNavigator::Back);
    // NavigatorOf reads mainNavigator and popupNavigator; while popupNavigator is unset, a
    // screen's ShowPopup and ClosePopup do nothing.
    PrefabTypes::Register<UiRoot>("UiRoot")
        .Field("dialogPrefab", &UiRoot::dialogPrefab)
        .Field("mainNavigator", &UiRoot::mainNavigator)
        .Field("popupNavigator", &UiRoot::popupNavigator)
        .Field("countPopupPrefab", &UiRoot::countPopupPrefab)
        .Field("popupPrefabA", &UiRoot::popupPrefabA)
        .Field("popupPrefabB", &UiRoot::popupPrefabB)
        .Method("ShowMessage", &UiRoot::ShowMessage)
        .Method("ShowLinkPrompt", &UiRoot::ShowLinkPrompt)
        .Method("ShowCountPopup", &UiRoot::ShowCountPopup)
        .Method("ShowPopupPrefabA", &UiRoot::ShowPopupPrefabA)
        .Method("ShowPopupPrefabB", &UiRoot::ShowPopupPrefabB)
        .Method("ClosePopupOnChoice", &UiRoot::ClosePopupOnChoice);

    PrefabTypes::Register<BackKeyButton>("BackKeyButton")
        .Field("priority", &BackKeyButton::priority)
        .Field("button", &BackKeyButton::button)
        .Field("screen", &BackKeyButton::screen);
    // Shown and Hidden have no entry, since ScreenNavigator::SubscribeBlockers connects to them in
    // code.
    PrefabTypes::Register<BlockingOverlay>("BlockingOverlay")
        .Field("overlayParent", &BlockingOverlay::overlayParent)
        .Field("overlayPrefab", &BlockingOverlay::overlayPrefab)
        .Method("Show", &BlockingOverlay::Show)
        .Method("Hide", &BlockingOverlay::Hide);
    // Both scenes ask it before anything that needs the network.
    PrefabTypes::Register<ConnectivityProbe>("ConnectivityProbe")
        .Field("host", &ConnectivityProbe::host)
        .Field("timeoutSeconds", &ConnectivityProbe::timeoutSeconds);
    // Its transition events are likewise connected in code; files get the three Raise methods by
    // name.
    PrefabTypes::Register<PopupHost>("PopupHost")
        .Field("transitionDuration", &PopupHost::transitionDuration)
        .Field("popupParent", &PopupHost::popupParent)
        .Field("popupPrefabs", &PopupHost::popupPrefabs)
        .Method("RaiseTransitionStart", &PopupHost::RaiseTransitionStart)
        .Method("RaiseTransitionEnd", &PopupHost::RaiseTransitionEnd)
        .Method("RaiseTransition", &PopupHost::RaiseTransition);
}

}  // namespace quorvel
