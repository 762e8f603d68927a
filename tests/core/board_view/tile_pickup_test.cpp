// Tile pickups in play: saved collections and a checkpoint continue hide pickups; the editor's board
// (tinted by height) shows them all.
#include <functional>
#include <vector>

#include "core/board_view/tile_view.h"
#include "core/director/game_director.h"
#include "save/manager/save_manager.h"
#include "tests/core/board_view/board_test_support.h"
#include "ui/framework/screen_args.h"

namespace quorvel {
namespace {

using namespace testing;

// Adds a real save manager and progress facade to the base fixture, since the build asks saved
// progress and the director's mode which pickups to leave out.
class TilePickupTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        Ref<GameObject> managers = GameObject::Create("Managers");
        Ref<SaveManager> save = managers->AddComponent<SaveManager>();
        facade_ = managers->AddComponent<ProgressFacade>();
        // The facade gets its save manager before it becomes the shared instance, so nobody can
        // reach it half wired.
        facade_->SetSaveManager(save);
        ProgressFacade::SetInstance(facade_);
        director_ = GameObject::Create("Director")->AddComponent<GameDirector>();
        // The director only carries the scene parameters here; disabled, it does not start a play
        // of its own.
        director_->SetEnabled(false);
    }

    // Blocks along row 0: kind-0 pickups at columns 0 and 1, kind-1 pickups at columns 2 and 3.
    static std::shared_ptr<BoardGrid> PickupBoard() {
        auto grid = Grid({{B, B, B, B}});
        // Gives kinds 0, 0, 1, 1 from left to right. The grid is made anew for each build, so one
        // case cannot pass collected pickups on to the next.
        for (int x = 0; x < 4; ++x)
            grid->GetCell(x, 0)->pickup = std::make_shared<CellPickup>(x < 2 ? 0 : 1);
        return grid;
    }

    // BuildView from the base is not used because it starts building at once. The director and the
    // tint flag must be set first, as they decide which pickups the build shows.
    Ref<BoardView> Build(bool tintByHeight) {
        Ref<BoardView> view = Instantiate(boardPrefab_)->GetComponent<BoardView>();
        view->director = director_;
        view->tintByHeight = tintByHeight;
        view->StartCoroutine(view->BuildBoard(PickupBoard()));
        return view;
    }

    // Turns the board into one flag per column, true where a pickup visual exists. Along the way
    // it checks that each visual refers to its tile's own pickup, is a child of the tile and sits
    // at the tile's position.
    static std::vector<bool> Shown(const BoardView& view) {
        std::vector<bool> shown;
        for (int x = 0; x < 4; ++x) {
            Ref<TileView> tile = view.TryGetTile(x, 0);
            shown.push_back(static_cast<bool>(tile->pickupVisual));
            if (tile->pickupVisual) {
                EXPECT_EQ(tile->pickupVisual->pickup, tile->cell->pickup);
                EXPECT_EQ(tile->pickupVisual->transform().parent(), &tile->transform());
                EXPECT_EQ(tile->pickupVisual->transform().position(), tile->transform().position());
            }
        }
        return shown;
    }

    Ref<ProgressFacade> facade_;
    Ref<GameDirector> director_;
};

// Column 2 is saved as collected in the level identified by 0 and 2, and column 3 in the daily
// run. Level (0, 2) hides only column 2, level (0, 3) hides nothing, and the daily run hides only
// column 3.
TEST_F(TilePickupTest, SavedCollectionsHideOnlyKindOneAndOnlyInTheirMode) {
    facade_->CollectLevelPickup(0, 2, GridPoint(2, 0));
    facade_->CollectDailyPickup(GridPoint(3, 0));
    struct Case {
        const char* what;
        std::function<void(ScreenArgs&)> mode;
        std::vector<bool> shown;
    };
    const std::vector<Case> cases = {
        {"the level with the saved pickup",
         [](ScreenArgs& a) { a.Set(ArgKeys::kLevelParams, LevelParams("l", 0, 2)); },
         {true, true, false, true}},
        {"another level",
         [](ScreenArgs& a) { a.Set(ArgKeys::kLevelParams, LevelParams("l", 0, 3)); },
         {true, true, true, true}},
        {"the daily run",
         [](ScreenArgs& a) { a.Set(ArgKeys::kRunParams, RunParams(1, 1, 1, 1, 9, 3, 1)); },
         {true, true, true, false}},
    };
    for (const Case& c : cases) {
        ScreenArgs args;
        c.mode(args);
        director_->ApplySceneParameters(args);
        EXPECT_EQ(Shown(*Build(false)), c.shown) << c.what;
        // The same saves and mode with tintByHeight set: the filter is bypassed and all four
        // pickups appear.
        EXPECT_EQ(Shown(*Build(true)), (std::vector<bool>{true, true, true, true}))
            << c.what << ", editor board";
    }
}

// Nothing is saved through the facade here, so whatever is hidden comes from the snapshot alone.
// It names one pickup of each kind, in columns 1 and 3, and both disappear, so kind makes no
// difference when continuing.
TEST_F(TilePickupTest, ContinuingHidesWhatWasCollectedBeforeTheCheckpoint) {
    SessionSnapshot snapshot;
    snapshot.scorePickups = {GridPoint(1, 0), GridPoint(3, 0)};
    ScreenArgs args;
    args.Set(ArgKeys::kLevelParams, LevelParams("l", 0, 0));
    args.Set(ArgKeys::kContinueSnapshot, snapshot);
    director_->ApplySceneParameters(args);

    Ref<BoardView> view = Build(false);
    EXPECT_EQ(Shown(*view), (std::vector<bool>{true, false, true, false}));
    // Also checks the data behind the visuals: the pickups still shown must not be marked as
    // collected.
    for (int x : {0, 2})
        EXPECT_FALSE(view->TryGetTile(x, 0)->cell->pickup->collected);
}

}  // namespace
}  // namespace quorvel
