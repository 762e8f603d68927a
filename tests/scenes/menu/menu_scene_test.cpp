// The menu road headless: the splash hands over to the menu scene, the managers come up in order, the
// language is chosen, the home screen and the menu music start, and the screens lead into play.
#include "scenes/menu/menu_scene.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/bank/sound_ids.h"
#include "audio/manager/sound_manager.h"
#include "core/director/game_director.h"
#include "engine/core/time.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_store.h"
#include "tests/scenes/menu/menu_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

// Checks how the menu scene starts: the timing from splash to home screen and music, the order of
// its managers, the choice of language, and the first screen picked from the load arguments. The
// device language is faked through the LANG variable, which has to be set before the boot that
// reads it. Times are measured in engine time from the moment the menu scene becomes active. The
// other two tests reach the same start-up by a restart from the saved file and by loading the menu
// directly with arguments.
class MenuSceneTest : public testing::MenuTest {
  protected:
    // The environment belongs to the whole process, so a LANG left set would reach the tests that
    // run afterwards.
    void TearDown() override {
        unsetenv("LANG");
        MenuTest::TearDown();
    }
    static Ref<SplashController> Splash() {
        for (const Ref<SplashController>& s : FindObjectsOfType<SplashController>(true)) return s;
        return {};
    }
};

TEST_F(MenuSceneTest, TheSplashHandsOverToTheMenuWhoseManagersHomeScreenAndMusicComeInOrder) {
    setenv("LANG", "de_DE.UTF-8", 1);
    SceneManager::LoadScene(MenuScene::kSplashIndex);
    Engine::RunFrame();
    const double start = Time::timeAsDouble();
    Ref<SplashController> splash = Splash();
    ASSERT_TRUE(splash);
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == MenuScene::kMenuIndex; }));
    const double menuAt = Time::timeAsDouble();
    EXPECT_NEAR(menuAt - start, 1.0, 0.05) << "the splash waits a second";

    Ref<SceneRoot> root = SceneRoot::Instance();
    ASSERT_TRUE(root);
    std::vector<std::string> order;
    // Children are listed in the order they were attached, which makes this list a record of the
    // start-up order.
    for (Transform* child : root->transform().children())
        order.push_back(child->gameObject().name());
    // The progress facade, made fifth, is the process's: taken out to live beyond the scene.
    EXPECT_EQ(order, (std::vector<std::string>{"Content Catalog", "Daily Reset Timer", "Save Manager", "Sound Bank",
                                               SceneRoot::kSoundEventsName, "Game Config", "Achievements"}));
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->gameObject().name(), "Progress");
    EXPECT_EQ(progress->transform().parent(), nullptr);
    Engine::RunFrame();
    EXPECT_EQ(LanguageManager::Instance().currentLanguageCode(), "de") << "the device's language";
    EXPECT_EQ(ProgressFacade::Instance()->GetLanguage(""), "de") << "and saved on the first run";

    // The splash survives the load, fades half a second after it and goes 0.6 s later.
    ASSERT_TRUE(splash) << "the splash outlives its scene";
    // Counts the trigger calls recorded by the animator, so the moment the fade is asked for is
    // caught without judging the picture.
    ASSERT_TRUE(RunUntil([&] { return splash->fadeAnimator->CountCalls(AnimatorCall::Kind::SetTrigger, "FadeOut") > 0; }));
    EXPECT_NEAR(Time::timeAsDouble() - menuAt, 0.5, 0.05);
    // The reference turns false once the splash object is destroyed: 0.5 s to the fade plus 0.6 s
    // gives the 1.1 s below.
    ASSERT_TRUE(RunUntil([&] { return !splash; }));
    EXPECT_NEAR(Time::timeAsDouble() - menuAt, 1.1, 0.05);

    // The first screen is asked for 1.2 s after the menu started; the music follows three frames later.
    Ref<SoundManager> music = root->managerInstance4->GetComponent<SoundManager>();
    ASSERT_TRUE(music);
    ASSERT_TRUE(RunUntil([&] { return music->IsTrackPlaying(TrackId::Menu); }));
    // Three frames at 1/60 s add 0.05 s, so the music is due about 1.25 s after the menu became
    // active.
    EXPECT_NEAR(Time::timeAsDouble() - menuAt, 1.2 + 3.0 / 60.0, 0.05);
    ASSERT_TRUE(RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }));
    // The wait for the music has already taken the time to about 1.25 s, hence the wider tolerance
    // around 1.2.
    EXPECT_NEAR(Time::timeAsDouble() - menuAt, 1.2, 0.1);
    // A single warning or error logged along the road fails the test, even if the screens came up.
    for (const LogCapture::Entry& e : log_->entries())
        EXPECT_EQ(e.type, LogType::Info) << e.text;
}

TEST_F(MenuSceneTest, ASavedLanguageWinsOverTheDeviceOnTheNextRun) {
    setenv("LANG", "es_ES.UTF-8", 1);
    BootToHome();
    EXPECT_EQ(LanguageManager::Instance().currentLanguageCode(), "es");
    // The saved language has to be on disk before the restart, because the store in memory is
    // dropped below.
    ASSERT_TRUE(SaveStore::Process().Flush());

    Engine::Shutdown();
    SaveStore::ResetProcess();
    // Without this the manager could carry "es" over in memory, and the check at the end would
    // pass without the save being read.
    LanguageManager::DestroyInstance();
    Reboot(1.0 / 60.0);
    MenuScene::Register();
    PlayScene::Register();
    // A device language different from the saved one is needed to tell which of the two was used.
    setenv("LANG", "ru_RU.UTF-8", 1);
    BootToHome();
    EXPECT_EQ(LanguageManager::Instance().currentLanguageCode(), "es") << "the saved language is kept";
}

TEST_F(MenuSceneTest, TheMenuShowsTheScreenItsArgumentsAskFor) {
    struct Case {
        bool withLevel;
        // Empty means the argument is left out altogether, which is a separate case from passing
        // false.
        std::optional<bool> alternate;
        bool alternateShown;
        bool table;
    };
    for (const Case& c : {Case{false, std::nullopt, false, false}, Case{true, false, false, true},
                          Case{true, true, true, true}, Case{false, true, true, true}}) {
        auto args = std::make_shared<ScreenArgs>();
        if (c.withLevel) args->Set(ArgKeys::kMenuLevel, LevelParams("w0_l2", 0, 2));
        if (c.alternate) args->Set(ArgKeys::kOpenAlternateScreen, *c.alternate);
        // With nothing set, null is passed in place of an empty table, so the first case covers a
        // load without arguments.
        SceneLoader::LoadScene(MenuScene::kMenuIndex, false, args->size() ? args : nullptr, false);
        Engine::RunFrames(8);  // no intro delay: the screen is asked for at the scene root's start
        Ref<UiRoot> root = Root();
        ASSERT_TRUE(root);
        ScreenBase* current = root->mainNavigator->GetCurrentScreen();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(dynamic_cast<HomeScreen*>(current) == nullptr, c.alternateShown);
        // An empty history counts as no table, which also keeps back() from being called on an
        // empty list.
        EXPECT_EQ(root->mainNavigator->history().empty() ? false : static_cast<bool>(root->mainNavigator->history().back().args), c.table);
        if (c.withLevel) {
            const ScreenArgsRef& shown = root->mainNavigator->history().back().args;
            ASSERT_TRUE(shown);
            // Level 2 must arrive with the home screen and with the alternate screen alike, as
            // both cases with a level pass through here.
            EXPECT_EQ(shown->TryGet<LevelParams>(ArgKeys::kMenuLevel)->level, 2) << "the level goes with the table";
        }
    }
}

}  // namespace
}  // namespace quorvel
