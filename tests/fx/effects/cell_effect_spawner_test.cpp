// Cell effects in a small play scene: each collected score pickup shows the session's count over its
// cell two frames later, in the second colour exactly at the star thresholds, for 1.5 s.
#include "fx/effects/cell_effect_spawner.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/board_view/tile_view.h"
#include "fx/effects/cell_graphic_label.h"
#include "tests/core/ball/ball_scene.h"

namespace quorvel {
namespace {

using testing::B;
using testing::S;

const Color kCount(1.0f, 1.0f, 1.0f, 0.8f);
const Color kThreshold(1.0f, 0.9f, 0.5f, 0.6f);

class CellEffectSpawnerTest : public testing::BallSceneTest {
  protected:
    void SetUp() override {
        BallSceneTest::SetUp();
        config_->starThresholds = {3, 6, 9};
        catalog_->palette = {{CellEffectSpawner::kCountColour, kCount},
                             {CellEffectSpawner::kThresholdColour, kThreshold}};
        catalog_->Build();
        spawner_ = GameObject::Create("Cell Effects")->AddComponent<CellEffectSpawner>();
        spawner_->labelPrefab = Prefabs::Register("test-pickup-label", [] {
            Ref<GameObject> root = GameObject::Create("Label");
            root->AddComponent<CellGraphicLabel>()->text = root->AddComponent<TextLabel>();
            return root;
        });
        director_->cellEffectSpawner = spawner_;

        // Columns 1 to 12 hold a score pickup each, column 13 a coin (kind 1).
        std::vector<std::vector<std::int32_t>> rows = {std::vector<std::int32_t>(14, 0),
                                                       std::vector<std::int32_t>(14, B)};
        rows[1][0] = S;
        Place(rows, {}, [](BoardGrid& grid) {
            for (int x = 1; x <= 13; ++x)
                grid.GetCell(x, 0)->pickup = std::make_shared<CellPickup>(x == 13 ? 1 : 0);
        });
        for (int x = 0; x < grid_->Width(); ++x) {
            Ref<GameObject> object = GameObject::Create("Tile");
            object->transform().SetPosition(Vector3(x * 100.0f, 0.0f, 7.0f));
            Ref<TileView> tile = object->AddComponent<TileView>();
            tile->cell = grid_->GetCell(x, 0)->Clone();
            boardView_->tiles.insert_or_assign(GridPoint(x, 0), tile);
        }
        session_->Begin(nullptr);
        director_->SubscribeCellEffects();
    }

    // The ball collects the pickup of a column (the director's own entry point).
    void Collect(int x) { director_->OnPickupReached(grid_->GetCell(x, 0)); }
    std::vector<Ref<CellGraphicLabel>> Labels() const {
        return spawner_->gameObject().GetComponentsInChildren<CellGraphicLabel>();
    }

    Ref<CellEffectSpawner> spawner_;
};

TEST_F(CellEffectSpawnerTest, EachPickupShowsTheCountOverItsCellTwoFramesLater) {
    for (int x = 1; x <= 12; ++x) {
        Collect(x);
        Engine::RunFrame();
        EXPECT_EQ(Labels().size(), static_cast<std::size_t>(x - 1)) << "one frame after pickup " << x;
        Engine::RunFrame();
        ASSERT_EQ(Labels().size(), static_cast<std::size_t>(x)) << "two frames after pickup " << x;
        const Ref<CellGraphicLabel> label = Labels().back();
        EXPECT_EQ(label->text->text(), std::to_string(x));
        const bool onThreshold = x == 3 || x == 6 || x == 9;
        EXPECT_EQ(label->text->color(), onThreshold ? kThreshold : kCount) << x;
        // Over the cell's centre (tile position plus half a cell), in the spawner's plane.
        EXPECT_EQ(label->transform().localPosition(), Vector3(x * 100.0f + 50.0f, 45.0f, 0.0f)) << x;
        EXPECT_EQ(label->transform().localScale(), Vector3::one());
    }
    EXPECT_EQ(Labels().front()->text->text(), "1");
}

TEST_F(CellEffectSpawnerTest, LabelsGoAfterTheirTimeAndOnlyScorePickupsShowOne) {
    Collect(1);
    Collect(2);   // the same frame: both read the count two frames on
    Collect(13);  // a coin: no label
    Engine::RunFrames(2);
    ASSERT_EQ(Labels().size(), 2u);
    EXPECT_EQ(Labels()[0]->text->text(), "2");
    EXPECT_EQ(Labels()[1]->text->text(), "2");

    Engine::RunSeconds(CellEffectSpawner::kLabelSeconds - 0.1);
    EXPECT_EQ(Labels().size(), 2u);
    Engine::RunSeconds(0.15);
    EXPECT_TRUE(Labels().empty());
}

TEST_F(CellEffectSpawnerTest, NoTileAtTheCellMeansNoLabel) {
    boardView_->tiles.erase(GridPoint(4, 0));
    Collect(4);
    Engine::RunFrames(3);
    EXPECT_TRUE(Labels().empty());
}

TEST_F(CellEffectSpawnerTest, TheSpawnerLetsGoOfTheDirectorsEventWhenDestroyed) {
    const std::size_t before = director_->PickupReached.size();
    director_->SubscribeCellEffects();  // a second subscription adds nothing
    EXPECT_EQ(director_->PickupReached.size(), before);
    Destroy(spawner_->gameObjectRef());
    Engine::RunFrame();
    EXPECT_EQ(director_->PickupReached.size(), before - 1);
    Collect(1);
    Engine::RunFrames(3);
}

}  // namespace
}  // namespace quorvel
