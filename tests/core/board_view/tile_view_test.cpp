// Tile view: overlapping rises, the pulse (and none on toggles), the drop, the checkpoint flag, and
// the tile order.
#include "core/board_view/tile_view.h"

#include <stdexcept>

#include "tests/core/board_view/board_test_support.h"

namespace quorvel {
namespace {

using namespace testing;
using TileViewTest = BoardTest;

// A rise adds its distance to the position the tile has when the rise begins, not to the target of
// the rise before. If the first has covered m = 30 units when the second starts, the tile ends at
// 30 + 90 = 120 and not at 180.
TEST_F(TileViewTest, EachRiseMovesOnFromWhereItFoundTheTile) {
    Ref<BoardView> view = BuildView(Grid({{R, R}}));
    Ref<TileView> apart = view->TryGetTile(0, 0);
    Ref<TileView> overlapping = view->TryGetTile(1, 0);
    const float y0 = Local(apart).y;
    const float h0 = apart->sizableSprite->height;

    apart->MoveBy(90.0f);
    overlapping->MoveBy(90.0f);
    RunFor(0.05f);
    const float m = Local(overlapping).y - y0;
    // m must lie strictly between 0 and 90. Otherwise the first rise had not begun or was already
    // over, and the test would not cover an overlap.
    ASSERT_GT(m, 0.0f);
    ASSERT_LT(m, 90.0f);
    overlapping->MoveBy(90.0f);
    RunFor(0.2f);
    // This tile's second rise begins only after its first has had time to end, so it gains the
    // full 180 units.
    apart->MoveBy(90.0f);
    RunFor(0.2f);

    EXPECT_FLOAT_EQ(Local(apart).y, y0 + 180.0f);
    EXPECT_FLOAT_EQ(apart->sizableSprite->height, h0 + 180.0f) << "the sprite grows with the rise";
    EXPECT_FLOAT_EQ(Local(overlapping).y, y0 + m + 90.0f);
}

TEST_F(TileViewTest, PulseDipsAndComesBackButNotOnToggles) {
    Ref<BoardView> view = BuildView(Grid({{0, R, 0}, {TB, B, B}}));
    Ref<TileView> riser = view->TryGetTile(1, 1);  // top of a stack that rises: its sprite dips too
    Ref<TileView> block = view->TryGetTile(2, 0);  // a lone block keeps its sprite height
    Ref<TileView> toggle = view->TryGetTile(0, 0);
    // stackMove decides what a pulse does to the sprite: where it is false the height shrinks
    // along with the dip, where it is true the height is left alone. These assertions make sure
    // that both cases are present.
    ASSERT_FALSE(riser->stackMove);
    ASSERT_TRUE(block->stackMove);
    const Vector3 riserAt = Local(riser);
    const Vector3 blockAt = Local(block);
    const Vector3 toggleAt = Local(toggle);
    const float riserHeight = riser->sizableSprite->height;
    const float blockHeight = block->sizableSprite->height;

    for (const Ref<TileView>& tile : {riser, block, toggle})
        tile->Pulse();
    // Compared before any frame runs, so the dip of 4 units has to happen inside Pulse itself.
    // Only the way back takes time.
    EXPECT_EQ(Local(riser), riserAt - Vector3(0, 4, 0));
    EXPECT_EQ(Local(block), blockAt - Vector3(0, 4, 0));
    EXPECT_EQ(Local(toggle), toggleAt);
    EXPECT_FLOAT_EQ(riser->sizableSprite->height, riserHeight - 4.0f);
    EXPECT_FLOAT_EQ(block->sizableSprite->height, blockHeight);
    RunFor(0.1f);
    EXPECT_EQ(Local(riser), riserAt);
    EXPECT_EQ(Local(block), blockAt);
    EXPECT_FLOAT_EQ(riser->sizableSprite->height, riserHeight);
}

// After one second the tile must have fallen more than 675 units, 90 percent of the full 750,
// without reaching 750 itself.
TEST_F(TileViewTest, DropStopsJustShortOfItsFullDistance) {
    Ref<BoardView> view = BuildView(Grid({{B}}));
    Ref<TileView> tile = view->TryGetTile(0, 0);
    const float y0 = Local(tile).y;

    tile->DropAway(0.0f);
    RunFor(1.0f);
    const float fallen = y0 - Local(tile).y;
    EXPECT_LT(fallen, 750.0f);
    EXPECT_GT(fallen, 750.0f * 0.9f);
}

// The flag comes from the catalogue's overlay prefab and hangs on the tile from the build onward,
// with its banner hidden. Reaching the checkpoint shows the banner and turns both tile colours
// yellow, all before a frame runs.
TEST_F(TileViewTest, CheckpointTileGetsAFlagThatShowsWhenReached) {
    Ref<BoardView> view = BuildView(Grid({{CP}}));
    Ref<TileView> tile = view->TryGetTile(0, 0);
    ASSERT_TRUE(tile->checkpointFlag);
    EXPECT_EQ(tile->checkpointFlag->transform().parent(), &tile->transform());
    EXPECT_FALSE(tile->checkpointFlag->target->activeSelf());

    view->ShowCheckpointReached(GridPoint(0, 0));
    EXPECT_TRUE(tile->checkpointFlag->target->activeSelf());
    EXPECT_EQ(MainColor(*tile), Color::yellow());
    EXPECT_EQ(SecondaryColor(*tile), Color::yellow());
}

// The telling pair is (0, 1) against (1, 0): the first has the higher row but the lower column,
// and it comes first. This is the same order in which the view lists its tiles.
TEST_F(TileViewTest, TilesOrderByColumnThenRow) {
    Ref<BoardView> view = BuildView(Grid({{B, B}, {B, B}}));
    const TileView& low = *view->TryGetTile(0, 0);
    const TileView& high = *view->TryGetTile(0, 1);
    const TileView& next = *view->TryGetTile(1, 0);
    EXPECT_EQ(low.CompareTo(&high), -1);
    EXPECT_EQ(high.CompareTo(&low), 1);
    EXPECT_EQ(high.CompareTo(&next), -1) << "the column decides first";
    EXPECT_EQ(low.CompareTo(&low), 0);
    EXPECT_THROW(low.CompareTo(nullptr), std::invalid_argument);
    // A board view is an object of another type. Like null, it is refused with an exception, so no
    // meaningless order is returned.
    EXPECT_THROW(low.CompareTo(view.get()), std::invalid_argument);
}

}  // namespace
}  // namespace quorvel
