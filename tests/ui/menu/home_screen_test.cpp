// HomeScreen in the menu scene: the cloud question and its answers, the services panel and the
// no-connection notice, offerwall credits, and the quit question held back around the promotion.
#include "ui/menu/home_screen.h"

#include <string>

#include "audio/events/sound_cues.h"
#include "save/facade/progress_facade.h"
#include "tests/scenes/menu/menu_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

// Drives the home screen through the real menu scene and judges it by the dialog on top of the
// popup navigator, the saved progress and a few widgets. The tests load the scene, let it settle,
// and then press dialog buttons or call the screen's handlers directly. On a first run the cloud
// question is on top, so tests about other dialogs answer it first. Platform services are replaced
// through the static hooks in HomeScreen::services, and the choice on the cloud is read back as
// option mode 1 for no and 2 for yes.
class HomeScreenTest : public testing::MenuTest {
  protected:
    void OpenHome() {
        SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
        Engine::RunFrame();
        ASSERT_TRUE(RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }));
        Settle();
    }
    // Gives null when there is no popup, when the popup is inactive and when it is of another
    // type, so a null result alone does not prove that the popup layer is empty.
    static DialogPopup* Dialog() {
        ScreenBase* popup = Root()->popupNavigator->GetCurrentScreen();
        if (!popup || !popup->gameObject().activeInHierarchy()) return nullptr;
        return dynamic_cast<DialogPopup*>(popup);
    }
    static std::string DialogText() {
        DialogPopup* d = Dialog();
        return d && d->messageText ? d->messageText->text() : std::string();
    }
    // Button0 is the confirming button and Button1 the declining one. A failed assertion leaves
    // only this helper, and the calling test goes on.
    void Press(const char* button) {
        DialogPopup* d = Dialog();
        ASSERT_NE(d, nullptr);
        Click(*Find(d->gameObject(), std::string("Panel/") + button));
        Settle();
    }
};

TEST_F(HomeScreenTest, TheCloudQuestionAsksUntilAnsweredAndNoMeansNeverAgain) {
    OpenHome();
    EXPECT_NE(DialogText().find("cloud"), std::string::npos) << "a first run asks";
    // Loading the scene again without pressing anything leaves the question unanswered, so it must
    // come back.
    OpenHome();
    EXPECT_NE(DialogText().find("cloud"), std::string::npos) << "unanswered, it asks again";
    Press("Button1");
    EXPECT_EQ(ProgressFacade::Instance()->GetOptionMode(), 1);
    OpenHome();
    EXPECT_EQ(Dialog(), nullptr) << "declined: no question";
    EXPECT_EQ(Home()->cloudIndicator->color(), Color(1, 0, 0, 1)) << "and no sync";
}

TEST_F(HomeScreenTest, YesTurnsTheCloudOnAndRemindsToSignIn) {
    OpenHome();
    Press("Button0");
    EXPECT_EQ(ProgressFacade::Instance()->GetOptionMode(), 2);
    Engine::RunFrames(90);  // the reminder comes 1.2 s later
    Settle();
    EXPECT_NE(DialogText().find("Sign in"), std::string::npos) << DialogText();
}

TEST_F(HomeScreenTest, TheServicesButtonOpensThePanelWhenSignedInElseTellsOfNoConnection) {
    OpenHome();
    Press("Button1");
    Ref<HomeScreen> home = Home();
    home->OnGameServicesButton();
    Settle();
    EXPECT_NE(DialogText().find("connection"), std::string::npos) << "no network: the notice";
    EXPECT_FALSE(home->servicesPanel->IsOn());
    Press("Button0");

    bool signedIn = true;
    HomeScreen::services.isSignedIn = [&] { return signedIn; };
    // The connection hook is not replaced yet, so the panel opens on the sign-in alone.
    home->OnGameServicesButton();
    EXPECT_TRUE(home->servicesPanel->IsOn());
    home->OnGameServicesButton();
    EXPECT_FALSE(home->servicesPanel->IsOn()) << "the button toggles the panel";

    int shown = 0;
    HomeScreen::services.showAchievements = [&] { ++shown; };
    // This hook answers within the call, so the action has already run when the count is checked
    // and no frames are needed.
    HomeScreen::services.checkConnection = [](std::function<void(bool)> done) { done(true); };
    home->OnAchievementsButton();
    EXPECT_EQ(shown, 1) << "connected: the action";
}

TEST_F(HomeScreenTest, OfferwallCreditsShowADialogOnlyForAPositiveAmount) {
    OpenHome();
    Press("Button1");
    Ref<HomeScreen> home = Home();
    home->OnOfferwallCredits(0);
    Settle();
    EXPECT_EQ(Dialog(), nullptr);
    // The balance is raised before the handler is called. The label then reads 25 and not 50, so
    // the handler only reports the credit and must not add it again.
    ProgressFacade::Instance()->AddCoins(25);
    home->OnOfferwallCredits(25);
    Settle();
    EXPECT_EQ(DialogText(), "You received 25 coins!");
    EXPECT_EQ(home->coinsLabel->text(), "25");
}

TEST_F(HomeScreenTest, NoQuitQuestionWhileThePromotionIsOpenOrJustClosed) {
    OpenHome();
    Press("Button1");
    Ref<HomeScreen> home = Home();
    SoundCues::PopupOpened.Raise();
    home->ShowQuitDialog();
    Settle();
    EXPECT_EQ(Dialog(), nullptr);
    SoundCues::PopupClosed.Raise();
    // These 10 frames and the 5 after the request stay inside the half second; the 40 that follow
    // take the clock past it.
    Engine::RunFrames(10);
    home->ShowQuitDialog();
    Engine::RunFrames(5);
    EXPECT_EQ(Dialog(), nullptr) << "within half a second of the close";
    Engine::RunFrames(40);
    home->ShowQuitDialog();
    Settle();
    EXPECT_NE(DialogText().find("Leave"), std::string::npos);
    Press("Button1");
    EXPECT_EQ(Dialog(), nullptr) << "no: the question closes";
}

}  // namespace
}  // namespace quorvel
