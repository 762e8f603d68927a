// The home screen with a controller: arrow moves reach every home button (the shop column at the right
// edge too) and come back, and the closed game-services panel takes neither the focus nor a click.
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "save/facade/progress_facade.h"
#include "tests/scenes/menu/menu_fixture.h"
#include "ui/framework/scene_loader.h"
#include "ui/menu/world_select_screen.h"

namespace quorvel {
namespace {

class HomeNavigationTest : public testing::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The keys drive the controller mode; elsewhere a selected button lets go of the focus.
        PlatformInfo::SetForTests(PlatformInfo::kController);
        BootToHome();
        ProgressFacade::Instance()->MarkOnboardingDone();
        SceneLoader::LoadScene(MenuScene::kMenuIndex, false, nullptr, false);
        Engine::RunFrame();
        ASSERT_TRUE(RunUntil([] { return Home() && Home()->gameObject().activeInHierarchy(); }));
        Settle();
        events_ = EventSystem::current();
        ASSERT_NE(events_, nullptr);
    }
    static void Move(MoveDirection d) {
        UiInput::Navigate(d);
        Engine::RunFrame();
    }
    static void Press() {
        UiInput::Submit();
        Engine::RunFrames(30);  // the panel's fade
    }
    Ref<GameObject> Button(const std::string& path) const { return Find(Home()->gameObject(), path); }
    std::string Selected() const {
        Ref<GameObject> s = events_->currentSelectedGameObject();
        if (!s) return "nothing";
        std::string path = s->name();
        for (Transform* t = s->transform().parent(); t && &t->gameObject() != &Home()->gameObject(); t = t->parent())
            path = t->gameObject().name() + "/" + path;
        return path;
    }
    Ref<GameObject> FirstLevel() const {
        const std::vector<Ref<LevelButton>> levels = Home()->worldSelect->levelSpawner->Buttons();
        return levels.empty() ? Ref<GameObject>() : levels.front()->gameObjectRef();
    }

    EventSystem* events_ = nullptr;
};

struct Step {
    MoveDirection move;
    const char* arrives;
};

constexpr MoveDirection kLeft = MoveDirection::Left, kRight = MoveDirection::Right, kUp = MoveDirection::Up,
                        kDown = MoveDirection::Down;

TEST_F(HomeNavigationTest, ArrowsReachEveryHomeButtonAndComeBack) {
    for (const char* path : {"Bottom/Play", "Bottom/Daily", "Bottom/Services", "Extras/Settings", "Extras/Shop",
                             "Extras/Promo", "Extras/Items", "Extras/Prize", "Extras/Offers"})
        ASSERT_TRUE(Button(path) && Button(path)->activeInHierarchy()) << path;
    events_->SetSelectedGameObject(Button("Bottom/Play"));
    Engine::RunFrame();
    // Along the bottom row, up the shop column, over to the world page and all the way back.
    const Step walk[] = {
        {kRight, "Bottom/Daily"},       {kRight, "Extras/Settings"},    {kRight, "Extras/Shop"},
        {kRight, "Extras/Promo"},       {kRight, "Extras/Promo"},       {kUp, "Extras/Items"},
        {kUp, "Extras/Prize"},          {kUp, "Extras/Offers"},         {kUp, "Extras/Offers"},
        {kLeft, "WorldSelect/Next"},    {kRight, "Extras/Offers"},      {kDown, "Extras/Prize"},
        {kDown, "Extras/Items"},        {kDown, "Extras/Promo"},        {kLeft, "Extras/Shop"},
        {kLeft, "Extras/Settings"},     {kLeft, "Bottom/Daily"},        {kLeft, "Bottom/Play"},
        {kLeft, "Bottom/Services"},     {kRight, "Bottom/Play"},
    };
    int i = 0;
    for (const Step& s : walk) {
        Move(s.move);
        ASSERT_EQ(Selected(), s.arrives) << "step " << i;
        ++i;
    }
    Move(kUp);
    EXPECT_EQ(events_->currentSelectedGameObject(), FirstLevel()) << "up from Play onto the world page";
}

TEST_F(HomeNavigationTest, TheClosedServicesPanelTakesNeitherTheFocusNorAClick) {
    Ref<GameObject> level = FirstLevel();
    ASSERT_TRUE(level);
    // The closed panel lies over the world page's first level: a click there is the level's.
    const Rect r = RectTransform::Of(*level)->WorldRect();
    const RaycastResult hit = EventSystem::Raycast({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    ASSERT_TRUE(hit.gameObject);
    EXPECT_TRUE(hit.gameObject == level || hit.gameObject->transform().IsChildOf(level->transform()))
        << "the click lands on " << hit.gameObject->name();

    events_->SetSelectedGameObject(level);
    Engine::RunFrame();
    Move(kDown);
    EXPECT_EQ(Selected(), "Bottom/Services");
    for (MoveDirection d : {kUp, kLeft}) {
        events_->SetSelectedGameObject(Button("Bottom/Services"));
        Engine::RunFrame();
        Move(d);
        EXPECT_EQ(Selected().find("ServicesPanel"), std::string::npos) << Selected();
    }

    // Open (signed in), the panel is reached from its button and given back when it closes.
    HomeScreen::services.isSignedIn = [] { return true; };
    events_->SetSelectedGameObject(Button("Bottom/Services"));
    Engine::RunFrame();
    Press();
    ASSERT_TRUE(Home()->servicesPanel->IsOn());
    EXPECT_EQ(Selected(), "Bottom/Services");
    const Step into[] = {{kUp, "ServicesPanel/SignOut"},
                         {kUp, "ServicesPanel/Leaderboard"},
                         {kUp, "ServicesPanel/Achievements"},
                         {kDown, "ServicesPanel/Leaderboard"},
                         {kDown, "ServicesPanel/SignOut"}};
    for (const Step& s : into) {
        Move(s.move);
        ASSERT_EQ(Selected(), s.arrives);
    }
    Press();  // sign out: the panel closes and the focus goes back to its button
    EXPECT_FALSE(Home()->servicesPanel->IsOn());
    EXPECT_EQ(Selected(), "Bottom/Services");
    Move(kUp);
    EXPECT_EQ(events_->currentSelectedGameObject(), level) << "closed again, up passes it by";
}

}  // namespace
}  // namespace quorvel
