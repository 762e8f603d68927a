// The settings screen opened from the home screen: its switches save through the progress facade with
// one analytics event per change, the language cycles through the shipped languages, the game-services
// controls follow the sign-in, and a row selected in the controller mode scrolls into view.
#include "ui/menu/settings_screen.h"

#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "platform/analytics/analytics_plugin.h"
#include "save/facade/progress_facade.h"
#include "tests/scenes/menu/menu_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

// Opens the settings popup from the home screen by clicking, operates its rows by their paths
// under this prefix, and compares the switches with what the progress facade stores and what the
// analytics plugin recorded. The home screen must be past the first level before the settings
// button can be clicked, so OpenHome runs before OpenSettings. Platform, sign-in and language are
// process-wide settings that the tests change in place, and after a change of platform or sign-in
// the screen has to be refreshed to follow it.
constexpr const char* kRows = "Panel/List/Viewport/Content/";

class SettingsScreenTest : public testing::MenuTest {
  protected:
    // The home screen of a player past the first level (the extras, settings among them, are open).
    void OpenHome() {
        BootToHome();
        ProgressFacade::Instance()->MarkOnboardingDone();
        Home()->ApplyOnboardingState();
    }
    // The cast gives null when the popup on top is not the settings screen, which is why the tests
    // assert on the result before using it.
    Ref<SettingsScreen> OpenSettings() {
        Click(*Find(Home()->gameObject(), "Extras/Settings"));
        Settle();
        ScreenBase* popup = Root()->popupNavigator->GetCurrentScreen();
        return Ref<SettingsScreen>::FromThis(dynamic_cast<SettingsScreen*>(popup));
    }
    // The 30 frames let the switch handle the click before the caller reads the saved value. A
    // missing path ends only this helper, so the checks after the call still run.
    void Press(const Ref<SettingsScreen>& s, const std::string& path) {
        Ref<GameObject> target = Find(s->gameObject(), path);
        ASSERT_TRUE(target) << path;
        Click(*target);
        Engine::RunFrames(30);
    }
    // Counts since the last ClearRecorded, so a test that expects an exact number clears the
    // record first.
    static int Logged(const std::string& name) {
        int n = 0;
        for (const AnalyticsPlugin::Call& c : AnalyticsPlugin::Recorded())
            if (c.name == name) ++n;
        return n;
    }
};

TEST_F(SettingsScreenTest, TheSwitchesSaveThroughTheFacadeWithOneEventPerChange) {
    OpenHome();
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    // A volume between 0 and 1 is stored on purpose: the switch has only two positions, and this
    // shows that anything above 0 reads as on.
    progress->SetMasterVolume(0.3f);
    progress->SetSettingsToggle(false);
    Ref<SettingsScreen> s = OpenSettings();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->soundToggle->current, 1) << "0.3 is sound on";
    EXPECT_EQ(s->tapFeedbackToggle->current, 0);
    EXPECT_FALSE(s->effectsToggle->gameObject().activeSelf()) << "the effects switch is never shown";
    EXPECT_EQ(Logged("settings_opened"), 1);

    AnalyticsPlugin::ClearRecorded();
    Press(s, std::string(kRows) + "Sound/Switch");
    EXPECT_EQ(progress->GetMasterVolume(), 0.0f);
    Press(s, std::string(kRows) + "Sound/Switch");
    // The switch does not remember the old level: 0.3 goes to 0 when switched off and to 1 when
    // switched on again.
    EXPECT_EQ(progress->GetMasterVolume(), 1.0f) << "on is full volume, never the previous 0.3";
    EXPECT_EQ(Logged("settings_sound_off"), 1);
    EXPECT_EQ(Logged("settings_sound_on"), 1);

    Press(s, std::string(kRows) + "TapFeedback/Switch");
    EXPECT_TRUE(progress->GetSettingsToggle());
    Press(s, std::string(kRows) + "TapFeedback/Switch");
    EXPECT_FALSE(progress->GetSettingsToggle());
    EXPECT_EQ(Logged("settings_tap_feedback_on"), 1);
    EXPECT_EQ(Logged("settings_tap_feedback_off"), 1);

    // Off the phone the cloud switch needs a sign-in.
    PlatformInfo::SetForTests(PlatformInfo::kAndroid);
    // The platform and the sign-in are read during a refresh, so the open screen is refreshed
    // after each of these changes.
    s->Refresh();
    EXPECT_FALSE(s->cloudSyncToggle->active) << "not signed in: the cloud switch is off";
    EXPECT_TRUE(s->signInControl->activeSelf());
    EXPECT_FALSE(s->signOutControl->activeSelf());
    for (const Ref<GameObject>& c : s->gameServicesControls) EXPECT_FALSE(c->activeSelf());
    HomeScreen::services.isSignedIn = [] { return true; };
    s->Refresh();
    EXPECT_TRUE(s->cloudSyncToggle->active);
    EXPECT_FALSE(s->signInControl->activeSelf());
    EXPECT_TRUE(s->signOutControl->activeSelf());
    Press(s, std::string(kRows) + "CloudSync/Switch");
    EXPECT_EQ(progress->GetOptionMode(), 2);
    Settle();
    Press(s, std::string(kRows) + "CloudSync/Switch");
    // Mode 0 is the state in which the home screen still asks its cloud question, so switching off
    // has to store the answer no instead.
    EXPECT_EQ(progress->GetOptionMode(), 1) << "off is 1, never 0";
    EXPECT_EQ(Logged("settings_cloud_on"), 1);
    EXPECT_EQ(Logged("settings_cloud_off"), 1);

    // A hidden screen's switches save nothing.
    s->ClosePopup();
    Settle();
    // The event is raised directly because the hidden switch cannot be clicked. If the screen
    // still listened, the volume would drop to 0.
    s->soundToggle->changed.Raise(0);
    EXPECT_EQ(progress->GetMasterVolume(), 1.0f);
}

TEST_F(SettingsScreenTest, TheLanguageCyclesTheShippedLanguagesInOrderAndIsReportedOnHide) {
    OpenHome();
    Ref<SettingsScreen> s = OpenSettings();
    ASSERT_TRUE(s);
    const std::vector<LanguageInfo>& shipped = LanguageManager::Instance().supportedLanguages();
    ASSERT_GE(shipped.size(), 2u);
    EXPECT_EQ(s->languageIndex, 0);
    EXPECT_EQ(s->languageLabel->text(), shipped[0].nativeName);
    // The loop runs once past the last index so that the wrap is covered: with two languages, i =
    // 1 expects entry 1 and i = 2 expects entry 0.
    for (std::size_t i = 1; i <= shipped.size(); ++i) {
        Press(s, std::string(kRows) + "Language/Next");
        const LanguageInfo& expected = shipped[i % shipped.size()];
        EXPECT_EQ(LanguageManager::Instance().currentLanguageCode(), expected.code) << i;
        EXPECT_EQ(ProgressFacade::Instance()->GetLanguage("en"), expected.code) << i;
        EXPECT_EQ(s->languageLabel->text(), expected.nativeName) << i;
    }
    EXPECT_EQ(s->languageIndex, 0) << "back to the first";

    // One step away from the first language makes the reported code differ from the starting one.
    // The record is cleared after the press, so the single event counted below comes from closing
    // the popup.
    Press(s, std::string(kRows) + "Language/Next");
    AnalyticsPlugin::ClearRecorded();
    s->ClosePopup();
    Settle();
    const std::vector<AnalyticsPlugin::Call> calls = AnalyticsPlugin::Recorded();
    int languageEvents = 0;
    for (const AnalyticsPlugin::Call& c : calls) {
        if (c.name != "settings_language") continue;
        ++languageEvents;
        EXPECT_EQ(c.parameters.at("language"), shipped[1].code);
    }
    EXPECT_EQ(languageEvents, 1);
    // The language manager is shared by the whole process, so the language is put back for the
    // tests that run later.
    LanguageManager::Instance().ChangeLanguage("en");
}

TEST_F(SettingsScreenTest, ARowSelectedInTheControllerModeScrollsIntoView) {
    OpenHome();
    Ref<SettingsScreen> s = OpenSettings();
    ASSERT_TRUE(s);
    // The scroll positions below depend on the number of rows: 1 - 3/6 is 0.5 for the row at index
    // 3, and 1 - 0/6 is 1.0, the top.
    ASSERT_EQ(s->rows.size(), 6u);
    PlatformInfo::SetForTests(PlatformInfo::kController);
    EventSystem::current()->SetSelectedGameObject(Ref<GameObject>::FromThis(&s->rows[3]->gameObject()));
    EXPECT_FLOAT_EQ(s->scrollView->verticalNormalizedPosition(), 0.5f);
    EventSystem::current()->SetSelectedGameObject(Ref<GameObject>::FromThis(&s->rows[0]->gameObject()));
    EXPECT_FLOAT_EQ(s->scrollView->verticalNormalizedPosition(), 1.0f);
    // The list stands at the top now, so a selection that still scrolled on the phone would move
    // it to 0.5.
    PlatformInfo::SetForTests(PlatformInfo::kPhone);
    EventSystem::current()->SetSelectedGameObject(Ref<GameObject>::FromThis(&s->rows[3]->gameObject()));
    EXPECT_FLOAT_EQ(s->scrollView->verticalNormalizedPosition(), 1.0f) << "only in the controller mode";
}

TEST_F(SettingsScreenTest, CloudOnWithoutACloudOnThePhoneSavesSyncsAndSaysItIsUnavailable) {
    OpenHome();
    Ref<SettingsScreen> s = OpenSettings();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->cloudSyncToggle->active) << "on the phone the switch is always there";
    Press(s, std::string(kRows) + "CloudSync/Switch");
    EXPECT_EQ(ProgressFacade::Instance()->GetOptionMode(), 2);
    // The mode is saved before the notice appears, so the choice is kept even though no cloud can
    // be reached.
    Settle();
    ScreenBase* popup = Root()->popupNavigator->GetCurrentScreen();
    auto* dialog = dynamic_cast<DialogPopup*>(popup);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->messageText->text(), LanguageManager::Instance().GetTextValue(SettingsScreen::kCloudUnavailableKey));
}

}  // namespace
}  // namespace quorvel
