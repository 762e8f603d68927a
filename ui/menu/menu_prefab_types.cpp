// Field tables of the menu's components.
#include "ui/menu/menu_prefab_types.h"

#include "engine/scene/prefab_types.h"
#include "fx/ui/ui_element_animator.h"
#include "services/showcase/character_showcase.h"
#include "ui/framework/screen_prefab_types.h"
#include "ui/framework/ui_root.h"
#include "ui/menu/daily_reset_timer.h"
#include "ui/menu/daily_run_screen.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/scene_root.h"
#include "ui/menu/settings_prefab_types.h"
#include "ui/menu/world_select_screen.h"
#include "ui/widgets/widget_prefab_types.h"

namespace quorvel {

// Entry point for the menu scene's component types. The strings are what prefab files refer to,
// while the member pointers are checked by the compiler, so renaming a member in C++ can leave its
// string, and with it existing prefabs, unchanged.
void RegisterMenuPrefabTypes() {
    // The shared groups of screens, widgets, settings, animators and showcase come from their own
    // functions; the types below are the menu's own.
    RegisterScreenPrefabTypes();
    RegisterMenuWidgetPrefabTypes();
    RegisterSettingsPrefabTypes();
    RegisterUiAnimatorPrefabTypes();
    RegisterShowcasePrefabTypes();

    PrefabTypes::Register<SplashController>("SplashController").Field("fadeAnimator", &SplashController::fadeAnimator);
    // The manager prefabs are separate numbered fields and not a list, so another slot needs a new
    // member in SceneRoot and a line here.
    PrefabTypes::Register<SceneRoot>("SceneRoot")
        .Field("managerPrefab1", &SceneRoot::managerPrefab1)
        .Field("managerPrefab2", &SceneRoot::managerPrefab2)
        .Field("managerPrefab3", &SceneRoot::managerPrefab3)
        .Field("managerPrefab4", &SceneRoot::managerPrefab4)
        .Field("managerPrefab5", &SceneRoot::managerPrefab5)
        .Field("managerPrefab6", &SceneRoot::managerPrefab6)
        .Field("managerPrefab7", &SceneRoot::managerPrefab7)
        .Field("managerPrefab8", &SceneRoot::managerPrefab8)
        .Field("homeScreenPrefab", &SceneRoot::homeScreenPrefab)
        .Field("alternateScreenPrefab", &SceneRoot::alternateScreenPrefab)
        .Field("uiRoot", &SceneRoot::uiRoot);
    // Registered without fields or methods: a prefab can carry the component by name but has
    // nothing to set on it through this table.
    PrefabTypes::Register<DailyResetTimer>("DailyResetTimer");
    // The label may stay unset when the component sits on the object with the TextLabel, because
    // Refresh falls back to that one.
    PrefabTypes::Register<CoinCountLabel>("CoinCountLabel").Field("label", &CoinCountLabel::label);

    // HomeScreen embeds this screen through its worldSelect field and passes its own show and hide
    // on to it. The methods at the end of the chain are the names buttons can be bound to.
    PrefabTypes::Register<WorldSelectScreen>("WorldSelectScreen")
        .Field("levelSpawner", &WorldSelectScreen::levelSpawner)
        .Field("previousWorldButton", &WorldSelectScreen::previousWorldButton)
        .Field("nextWorldButton", &WorldSelectScreen::nextWorldButton)
        .Field("completedCountLabel", &WorldSelectScreen::completedCountLabel)
        .Field("coinsLabel", &WorldSelectScreen::coinsLabel)
        .Field("secondCoinsLabel", &WorldSelectScreen::secondCoinsLabel)
        .Field("worldCaptionLabel", &WorldSelectScreen::worldCaptionLabel)
        .Field("lockedWorldPopup", &WorldSelectScreen::lockedWorldPopup)
        .Field("beyondLastWorldPopup", &WorldSelectScreen::beyondLastWorldPopup)
        .Field("characterMarker", &WorldSelectScreen::characterMarker)
        .Field("characterNameLabel", &WorldSelectScreen::characterNameLabel)
        .Field("hostScreen", &WorldSelectScreen::hostScreen)
        .Field("appearSound", &WorldSelectScreen::appearSound)
        .Method("PreviousWorld", &WorldSelectScreen::PreviousWorld)
        .Method("NextWorld", &WorldSelectScreen::NextWorld)
        .Method("ShowCurrentWorld", &WorldSelectScreen::ShowCurrentWorld)
        .Method("Play", &WorldSelectScreen::Play)
        .Method("PlayNextChallenge", &WorldSelectScreen::PlayNextChallenge);

    // Lists what a prefab sets. State the screen keeps for itself while running, such as
    // showcaseInstance, promoOpen and newDayNoticeEnabled, is left out, and so are handlers that
    // take arguments, such as OnOfferwallCredits. Labels, images and the showcase may stay unset,
    // as the screen tests them before use; levelSelectScreen, dailyChooserScreen and newDayPopup
    // are handed on untested, so a prefab should fill them in.
    PrefabTypes::Register<HomeScreen>("HomeScreen")
        .Field("dailyChooserScreen", &HomeScreen::dailyChooserScreen)
        .Field("newDayPopup", &HomeScreen::newDayPopup)
        .Field("showcasePrefab", &HomeScreen::showcasePrefab)
        .Field("showcaseParent", &HomeScreen::showcaseParent)
        .Field("dailyBestLabel", &HomeScreen::dailyBestLabel)
        .Field("dailyCountdownLabel", &HomeScreen::dailyCountdownLabel)
        .Field("progressGroup", &HomeScreen::progressGroup)
        .Field("progressTint", &HomeScreen::progressTint)
        .Field("servicesPanel", &HomeScreen::servicesPanel)
        .Field("servicesFocus", &HomeScreen::servicesFocus)
        .Field("levelSelectScreen", &HomeScreen::levelSelectScreen)
        .Field("cloudIndicator", &HomeScreen::cloudIndicator)
        .Field("worldSelect", &HomeScreen::worldSelect)
        .Field("coinsLabel", &HomeScreen::coinsLabel)
        .Field("firstFocus", &HomeScreen::firstFocus)
        .Field("progressButton", &HomeScreen::progressButton)
        .Field("showcase", &HomeScreen::showcase)
        .Field("logoImage", &HomeScreen::logoImage)
        .Field("logoDefault", &HomeScreen::logoDefault)
        .Field("logoRegional", &HomeScreen::logoRegional)
        .Method("OnPlayButton", &HomeScreen::OnPlayButton)
        .Method("OnDailyButton", &HomeScreen::OnDailyButton)
        .Method("OnGameServicesButton", &HomeScreen::OnGameServicesButton)
        .Method("OnAchievementsButton", &HomeScreen::OnAchievementsButton)
        .Method("OnLeaderboardButton", &HomeScreen::OnLeaderboardButton)
        .Method("OnSignOutButton", &HomeScreen::OnSignOutButton)
        .Method("OnPromoButton", &HomeScreen::OnPromoButton)
        .Method("OnOfferwallButton", &HomeScreen::OnOfferwallButton)
        .Method("ShowQuitDialog", &HomeScreen::ShowQuitDialog)
        .Method("RefreshCoins", &HomeScreen::RefreshCoins)
        .Method("OpenDeveloperScene", &HomeScreen::OpenDeveloperScene);

    // Easy, medium and hard each have their own method name next to SelectDifficulty, so a button
    // can be bound straight to one difficulty.
    PrefabTypes::Register<DailyRunScreen>("DailyRunScreen")
        .Field("coinsLabel", &DailyRunScreen::coinsLabel)
        .Field("dailyRewardLabels", &DailyRunScreen::dailyRewardLabels)
        .Method("SelectEasy", &DailyRunScreen::SelectEasy)
        .Method("SelectMedium", &DailyRunScreen::SelectMedium)
        .Method("SelectHard", &DailyRunScreen::SelectHard)
        .Method("SelectDifficulty", &DailyRunScreen::SelectDifficulty);
    // Has a text field but no methods, so a button cannot be bound to this popup through its
    // table.
    PrefabTypes::Register<CountMessagePopup>("CountMessagePopup").Field("messageText", &CountMessagePopup::messageText);
}

}  // namespace quorvel
