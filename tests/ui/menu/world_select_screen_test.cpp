// WorldSelectScreen in the menu scene: a stored last level the catalogue lacks, pages of different
// sizes, the popups a page opens and closes (and the ones it leaves alone), and the home screen's
// developer scene behind its flag.
#include "ui/menu/world_select_screen.h"

#include <string>
#include <vector>

#include "model/catalog/content_catalog.h"
#include "save/facade/progress_facade.h"
#include "tests/scenes/menu/menu_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

// Checks the world page embedded in the home screen: which world and level it shows, how its
// buttons and arrows follow the catalogue, and which popups it may close. Each test loads the menu
// scene, then pages with ShowWorld and waits until the page is no longer busy before reading
// buttons or arrows. The stored last level is read when the scene opens, so tests that change it
// open the scene again. The cloud question shares the popup navigator with the page's own popup
// and is declined at the start unless a test needs it.
class WorldSelectScreenTest : public testing::MenuTest {
  protected:
    // The home screen of a returning player, its embedded page settled.
    void OpenHome(bool declineCloud = true) {
        SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
        Engine::RunFrame();
        ASSERT_TRUE(RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }));
        Settle();
        if (declineCloud) DeclineCloudQuestion();
    }
    static Ref<WorldSelectScreen> Page() { return Home()->worldSelect; }
    // An inactive popup counts as none, so null means that nothing is visible on the popup layer.
    static ScreenBase* CurrentPopup() {
        ScreenBase* popup = Root()->popupNavigator->GetCurrentScreen();
        return popup && popup->gameObject().activeInHierarchy() ? popup : nullptr;
    }
    // Fails when the transition does not finish, which is the main risk with a page that has few
    // buttons or none to wait for.
    static void WaitIdle(const Ref<WorldSelectScreen>& page) {
        ASSERT_TRUE(RunUntil([&] { return !page->IsBusy(); })) << "the page transition ends";
    }
};

TEST_F(WorldSelectScreenTest, AStoredLastLevelOutsideTheCatalogueBecomesTheFirstAndIsSaved) {
    OpenHome();
    ProgressFacade& p = *ProgressFacade::Instance();
    p.MarkOnboardingDone();
    struct Case {
        int world;
        int level;
    };
    // The pairs cover a world past the end, a level past the end of a valid world, nothing stored
    // at all, and a valid world without a level.
    for (const Case& c : {Case{7, 2}, Case{0, 9}, Case{-1, -1}, Case{2, -1}}) {
        p.SetLastLevel(c.world, c.level);
        OpenHome();
        // The replacement is read from the facade and not from the page, because correcting only
        // the shown page would leave the bad value in the save.
        const std::int64_t stored = p.GetLastLevel();
        EXPECT_EQ(stored, 0) << "(" << c.world << ", " << c.level << ") is replaced by (0, 0) and saved";
        EXPECT_EQ(Page()->shownWorld, 0);
        EXPECT_FALSE(Page()->IsBusy()) << "the home screen still works";
    }
    p.SetLastLevel(3, 5);
    OpenHome();
    EXPECT_EQ(Page()->shownWorld, 3) << "a level the catalogue has is kept";
    EXPECT_EQ(Page()->selectedLevel, 5);
}

TEST_F(WorldSelectScreenTest, PagesOfOtherSizesFinishTheirTransitionAndAnEmptyOneAtOnce) {
    OpenHome();
    ProgressFacade::Instance()->MarkOnboardingDone();
    // The worlds are unlocked and the scene is opened again, so that paging below is not
    // interrupted by the locked-world popup.
    ProgressFacade::Instance()->UnlockAllLevels();
    OpenHome();
    Ref<WorldSelectScreen> page = Page();
    ASSERT_EQ(page->levelSpawner->Buttons().size(), 9u);
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    // The live catalogue is changed before the pages are built, so moving from world 0 means going
    // from nine buttons to three and then to none.
    catalog->worlds[1].levels.resize(3);
    catalog->worlds[2].levels.clear();

    page->ShowWorld(1, false, false);
    WaitIdle(page);
    // The extra frames would reveal buttons of the old page that outlive the transition.
    Engine::RunFrames(60);
    EXPECT_EQ(page->levelSpawner->Buttons().size(), 3u);
    EXPECT_TRUE(page->nextWorldButton->gameObject().activeSelf()) << "navigation back";

    page->ShowWorld(2, false, false);
    WaitIdle(page);
    EXPECT_TRUE(page->levelSpawner->Buttons().empty());
    EXPECT_TRUE(page->previousWorldButton->gameObject().activeSelf());

    page->ShowWorld(0, false, false);
    WaitIdle(page);
    EXPECT_FALSE(page->previousWorldButton->gameObject().activeSelf()) << "world 0 has no previous";
    // The catalogue ends at world 3, so this page has a previous world but no next one.
    page->ShowWorld(3, false, false);
    WaitIdle(page);
    EXPECT_FALSE(page->nextWorldButton->gameObject().activeSelf()) << "the last world has no next";
}

TEST_F(WorldSelectScreenTest, ALockedWorldOpensItsPopupAndAPageClosesOnlyWhatItOpened) {
    // The question is left open on purpose: it is the popup that the page did not open.
    OpenHome(false);
    ScreenBase* question = CurrentPopup();
    ASSERT_NE(question, nullptr) << "the first run's cloud question";
    Ref<WorldSelectScreen> page = Page();
    ProgressFacade::Instance()->MarkOnboardingDone();
    page->ShowCurrentWorld();
    WaitIdle(page);
    Settle();
    EXPECT_EQ(CurrentPopup(), question) << "a page rebuild leaves the cloud question up";
    // The question has to go before the next step, or it would still be the current popup when the
    // locked-world popup is looked for.
    DeclineCloudQuestion();

    page->ShowWorld(1, false, false);
    Settle();
    ScreenBase* locked = CurrentPopup();
    ASSERT_NE(locked, nullptr);
    // The comparison is by instance, so another popup of the same type would not pass.
    EXPECT_EQ(Ref<ScreenBase>::FromThis(locked), Root()->popupNavigator->InstanceOf(page->lockedWorldPopup));
    EXPECT_TRUE(page->levelSpawner->Buttons().at(0)->locked()) << "a locked world's page is shown locked";
    page->ShowWorld(0, false, false);
    Settle();
    EXPECT_EQ(CurrentPopup(), nullptr) << "paging to an open world closes the locked-world popup";
}

TEST_F(WorldSelectScreenTest, TheDeveloperSceneNeedsTheDeveloperFlag) {
    OpenHome();
    Home()->OpenDeveloperScene();
    // A scene load would take effect within these frames, so the unchanged scene shows that the
    // request was refused and not merely late.
    Engine::RunFrames(5);
    EXPECT_EQ(ActiveScene(), MenuScene::kMenuIndex);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "developer flag"));
}

}  // namespace
}  // namespace quorvel
