// The settings screen's prefab types.
#include "ui/menu/settings_prefab_types.h"

#include "engine/scene/prefab_types.h"
#include "ui/menu/settings_screen.h"

namespace quorvel {

// Ties the names that prefab files use to the settings screen's components, their reference fields
// and the methods its controls call. The strings are the contract with those files: a C++ member
// can be renamed freely as long as its string stays the same, while a changed string no longer
// matches prefabs that use the old one.
void RegisterSettingsPrefabTypes() {
    PrefabTypes::Register<AnimatorBoolToggle>("AnimatorBoolToggle").Field("animator", &AnimatorBoolToggle::animator);
    // State that the code fills in itself is left out: rows, languages and both language indices
    // here, and showHash, owner and index on the rows. The four switch handlers are missing from
    // the methods too, because BindSwitches attaches them in code whenever the screen is shown.
    PrefabTypes::Register<SettingsScreen>("SettingsScreen")
        .Field("soundToggle", &SettingsScreen::soundToggle)
        .Field("tapFeedbackToggle", &SettingsScreen::tapFeedbackToggle)
        .Field("languageLabel", &SettingsScreen::languageLabel)
        .Field("rateControl", &SettingsScreen::rateControl)
        .Field("effectsToggle", &SettingsScreen::effectsToggle)
        .Field("cloudSyncToggle", &SettingsScreen::cloudSyncToggle)
        .Field("switchHiddenControl", &SettingsScreen::switchHiddenControl)
        .Field("gameServicesControls", &SettingsScreen::gameServicesControls)
        .Field("signInControl", &SettingsScreen::signInControl)
        .Field("signOutControl", &SettingsScreen::signOutControl)
        .Field("rowContainer", &SettingsScreen::rowContainer)
        .Field("scrollView", &SettingsScreen::scrollView)
        .Field("scrollIndicator", &SettingsScreen::scrollIndicator)
        .Field("controllerOnlyObject", &SettingsScreen::controllerOnlyObject)
        .Field("alternatePanel", &SettingsScreen::alternatePanel)
        .Field("mainPanel", &SettingsScreen::mainPanel)
        .Method("NextLanguage", &SettingsScreen::NextLanguage)
        .Method("OnSignInPressed", &SettingsScreen::OnSignInPressed)
        .Method("OnSignOutPressed", &SettingsScreen::OnSignOutPressed)
        .Method("OnRatePressed", &SettingsScreen::OnRatePressed)
        .Method("OnAchievementsPressed", &SettingsScreen::OnAchievementsPressed)
        .Method("OnLeaderboardPressed", &SettingsScreen::OnLeaderboardPressed)
        .Method("ShowAlternatePanel", &SettingsScreen::ShowAlternatePanel)
        .Method("SyncScrollIndicator", &SettingsScreen::SyncScrollIndicator);
}

}  // namespace quorvel
