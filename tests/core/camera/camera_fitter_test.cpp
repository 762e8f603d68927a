// Board camera: band following with the three-frame average, and culling of the tiles around the view.
#include "core/camera/camera_fitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/board_view/tile_view.h"
#include "fx/camera/camera_intro_motion.h"
#include "tests/core/ball/ball_scene.h"

namespace quorvel {
namespace {

using testing::B;
using testing::S;

class CameraFitterTest : public testing::BallSceneTest {
  protected:
    void SetUp() override {
        BallSceneTest::SetUp();
        Ref<GameObject> cameraObject = GameObject::Create("Camera");
        camera_ = cameraObject->AddComponent<Camera>();
        camera_->SetOrthographicSize(100.0f);
        camera_->SetAspect(1.0f);
        fitter_ = GameObject::Create("Fitter")->AddComponent<CameraFitter>();
        fitter_->camera = camera_;
        fitter_->director = director_;
        director_->cameraFitter = fitter_;
    }

    // A tile view per solid cell, at its place on the lattice, entered in the board view.
    void AddTiles() {
        for (int x = 0; x < grid_->Width(); ++x)
            for (int y = 0; y < grid_->Height(); ++y) {
                std::shared_ptr<BoardCell> cell = grid_->GetCell(x, y);
                if (cell->value == CellValue::Empty) continue;
                Ref<GameObject> object = GameObject::Create("Tile");
                object->transform().SetPosition(Vector3(x * 100.0f, y * 90.0f, 0.0f));
                Ref<TileView> tile = object->AddComponent<TileView>();
                tile->cell = cell->Clone();
                boardView_->tiles.insert_or_assign(cell->position, tile);
            }
    }
    bool Active(int x, int y) { return boardView_->TryGetTile(x, y)->gameObject().activeSelf(); }

    Ref<Camera> camera_;
    Ref<CameraFitter> fitter_;
};

TEST_F(CameraFitterTest, LandingInTheNextBandLiftsTheTargetAtOnceAndTheAverageOverThreeFrames) {
    // The ball starts on row 7, the top of band 0, and climbs onto row 8.
    std::vector<std::vector<std::int32_t>> rows(10, std::vector<std::int32_t>{B, B, B});
    rows[0] = {0, 0, 0};
    rows[1] = {0, B, B};
    rows[2][0] = S;
    Place(rows);
    ASSERT_EQ(mover_->GetStartCell(), GridPoint(0, 7));
    fitter_->Setup();
    EXPECT_EQ(camera_->transform().position().y, 0.0f);
    EXPECT_EQ(camera_->transform().position().z, -10.0f);

    TapBeforePlay();
    StartPlay();
    std::vector<float> heights;
    for (int i = 0; i < 4; ++i) {
        Engine::RunFrame();
        heights.push_back(camera_->transform().position().y);
    }
    EXPECT_EQ(mover_->GetBandRow(), 8);
    EXPECT_EQ(fitter_->GetFocus().y, 720.0f);
    EXPECT_EQ(heights, (std::vector<float>{240.0f, 480.0f, 720.0f, 720.0f}));
    EXPECT_EQ(camera_->transform().position().z, -10.0f);
}

const std::vector<std::vector<std::int32_t>> kLong = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {S, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B},
};

TEST_F(CameraFitterTest, TilesInsideTheViewAreOnAndMergedOnesStayOff) {
    Place(kLong);
    AddTiles();
    boardView_->TryGetTile(10, 0)->merged = true;
    fitter_->offsetX = 1000.0f;  // the view spans x 900 to 1100, widened by a cell each side
    fitter_->Setup();
    for (int x = 0; x < 20; ++x)
        EXPECT_FALSE(Active(x, 0)) << x;  // Setup switches every tile off

    director_->State = PlayState::kWon;  // the camera stands still, culling goes on
    Engine::RunFrame();
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(Active(x, 0), x >= 8 && x <= 12 && x != 10) << x;

    // Moving on: the column left behind lies in the scanned margin and is switched off.
    fitter_->offsetX = 1100.0f;
    director_->State = PlayState::kPlaying;
    Engine::RunFrames(3);
    EXPECT_FALSE(Active(8, 0));
    EXPECT_TRUE(Active(13, 0));

    // After a loss nothing is culled any more.
    director_->State = PlayState::kLost;
    fitter_->offsetX = 0.0f;
    Engine::RunFrames(3);
    EXPECT_TRUE(Active(13, 0));
}

TEST_F(CameraFitterTest, WithCullingOffNoTileIsEverSwitched) {
    Place(kLong);
    AddTiles();
    fitter_->culling = false;
    fitter_->Setup();
    director_->State = PlayState::kIntro;
    Engine::RunFrames(2);
    for (int x = 0; x < 20; ++x)
        EXPECT_TRUE(Active(x, 0)) << x;
}

TEST_F(CameraFitterTest, WhileTheIntroMotionRunsTheFitterNeitherMovesNorCulls) {
    Place(kLong);
    AddTiles();
    Ref<CameraIntroMotion> intro = camera_->gameObject().AddComponent<CameraIntroMotion>();
    intro->duration = 0.5f;
    fitter_->Setup();
    director_->State = PlayState::kIntro;
    intro->PlayIntro();
    EXPECT_TRUE(intro->IsBusy());
    Engine::RunFrames(4);
    EXPECT_TRUE(intro->IsBusy());
    for (int x = 0; x < 3; ++x)
        EXPECT_FALSE(Active(x, 0)) << x;
    Engine::RunSeconds(0.5);
    EXPECT_FALSE(intro->IsBusy());
    Engine::RunFrame();
    EXPECT_TRUE(Active(0, 0));
    EXPECT_EQ(camera_->transform().position().y, 0.0f);
}

}  // namespace
}  // namespace quorvel
