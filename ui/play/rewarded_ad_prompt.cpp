/*
 * Keeps a rewarded video on request for a button, looping on a timer with a pending flag shared
 * with the request callback, and closes the popup in whichever navigator is current.
 */
#include "ui/play/rewarded_ad_prompt.h"

#include "ui/framework/screen_navigator.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/scene_root.h"
#include "ui/play/main_menu_screen.h"
#include "ui/play/play_adverts.h"

namespace quorvel {

Coroutine RewardedAdPrompt::PrefetchRoutine(Ref<Behaviour> owner, std::shared_ptr<Pending> state) {
    while (owner && owner->isActiveAndEnabled()) {
        co_yield WaitForSeconds(kRequestInterval);
        // The owner may have been disabled or destroyed during the wait, so it is checked again
        // before any request.
        if (!owner || !owner->isActiveAndEnabled()) break;
        if (!state->pending && !PlayAdverts::IsRewardedVideoReady()) {
            // Set before the call, so a callback that answers at once is not overwritten.
            state->pending = true;
            PlayAdverts::RequestRewardedVideo([state](bool) { state->pending = false; });
        }
    }
}

void RewardedAdPrompt::CloseCurrentPopup() {
    if (SceneRoot::Instance()) {
        Ref<UiRoot> root = SceneRoot::GetUiRoot();
        if (root && root->popupNavigator) root->popupNavigator->HideCurrent();
        return;
    }
    Ref<MainMenuScreen> overlay = MainMenuScreen::Instance();
    if (overlay && overlay->popupNavigator) overlay->popupNavigator->HideCurrent();
}

}  // namespace quorvel
