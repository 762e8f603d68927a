// UiRoot: the one root of a UI scene. It owns the main and the popup navigator, wires them at start, keeps
// the controller-mode focus across screens, popups and the blocking overlay, and offers the dialogs every
// screen uses (a generic dialog, the connection notice, the link prompt, the count popup).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/scene/prefab.h"
#include "ui/framework/screen_navigator.h"

namespace quorvel {

class UiRoot : public Behaviour {
  public:
    // Localisation keys and the link of the fixed dialogs.
    static constexpr const char* kNoConnectionKey = "dialog.no_connection.text";
    static constexpr const char* kNoConnectionButtonKey = "dialog.no_connection.button";
    static constexpr const char* kLinkPromptKey = "dialog.link_prompt.text";
    static constexpr const char* kLinkYesKey = "dialog.link_prompt.rate";
    static constexpr const char* kLinkLaterKey = "dialog.link_prompt.later";
    static constexpr const char* kLinkNeverKey = "dialog.link_prompt.never";
    static constexpr const char* kLink = "https://quorvel.example.org/rate";
    static constexpr int kMessageKind = 2;
    static constexpr int kLinkPromptKind = 5;
    // Focus comes back this long after a popup closed, in case the closing lost it.
    static constexpr float kReselectDelay = 0.8f;

    Ref<Prefab> dialogPrefab;
    Ref<ScreenNavigator> mainNavigator;
    Ref<ScreenNavigator> popupNavigator;
    Ref<Prefab> countPopupPrefab;
    Ref<Prefab> popupPrefabA;
    Ref<Prefab> popupPrefabB;
    // Focus parked around the overlay, a loss of application focus and popups.
    Ref<GameObject> overlaySelection;
    Ref<GameObject> focusLossSelection;
    Ref<GameObject> popupSelection;

    void ShowDialog(int kind, std::string text, int buttonCount, std::vector<Color> colours,
                    std::vector<std::string> labels, std::function<void(int)> callback);
    // The connection notice: one green button that closes it.
    void ShowMessage();
    void ClosePopupOnChoice(int choice);
    // Three choices: 0 open the link (and never ask again), 1 later, 2 never.
    void ShowLinkPrompt();
    void ShowCountPopup(int value);
    void ShowPopupPrefabA();
    void ShowPopupPrefabB();

    // The controller mode drives the UI input module, forced on; elsewhere it is switched off.
    static void ApplyInputMode();

    // Focus handlers.
    void HandleOverlayShown();
    void HandleOverlayHidden();
    void HandleScreenShown(ScreenBase* screen);
    void HandleScreenClosed(ScreenBase* screen);
    void HandlePopupShown(ScreenBase* screen);
    void HandlePopupClosed(ScreenBase* screen);
    void HandleApplicationFocus(bool hasFocus);

  protected:
    void OnEnable() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override { HandleApplicationFocus(hasFocus); }

  private:
    Coroutine Reselect(Ref<GameObject> object, float delay);
};

}  // namespace quorvel
