// Pickup edits: arming, applying and cancelling on the tile at the cursor, a failed selection that
// keeps the edit armed, the toggle on the top of a stack, and reading the kind text.
#include "tools/editor/board_edit_operations.h"

#include <string>
#include <vector>

#include "tests/tools/editor/editor_scene.h"

namespace quorvel {
namespace {

// Runs BoardEditOperations against a complete editor board, following each edit from the arming
// call to the tile's cell and the notice it raises. SetUp places one column of tiles and puts the
// cursor on its lowest tile; the tests then move the cursor through handle_, call ops_ and read
// the board back. Notices from the handle and from the operations share notices_, so comparing the
// whole list also shows that nothing else was reported.
class BoardEditOperationsTest : public testing::EditorSceneTest {
  protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        // Has to come first: it creates handle_ and the board that the rest of the setup uses.
        BuildEditor();
        ops_ = GameObject::Create("Edit operations")->AddComponent<BoardEditOperations>();
        ops_->Notice.Add([this](EditorNotice n) { notices_.push_back(n); });
        // A stack from row 3 to row 5 in column 2, a gap, and one more tile at row 7.
        testing::PlaceTiles(Board(), {{2, 3, 1}, {2, 4, 1}, {2, 5, 7}, {2, 7, 1}});
        handle_->MoveTo(GridPoint(2, 3));
        notices_.clear();
    }

    // Looks the tile up on each call, because an edit replaces the TileView. A tile must stand at
    // (x, y): the lookup result is dereferenced without a check.
    std::shared_ptr<CellPickup> PickupAt(int x, int y) { return Board().TryGetTile(x, y)->cell->pickup; }

    Ref<BoardEditOperations> ops_;
};

TEST_F(BoardEditOperationsTest, AnArmedPickupEditAddsAndRemovesOnTheTileAtTheCursor) {
    EXPECT_EQ(BoardEditOperations::Instance(), ops_);
    ops_->addKindText = "1";
    Ref<TileView> before = Board().TryGetTile(2, 3);
    ops_->ArmPickupEdit();
    EXPECT_EQ(ops_->pendingAction, BoardEditOperations::kPickupEdit);
    ops_->ApplyPendingAdd(false);
    ASSERT_TRUE(PickupAt(2, 3));
    EXPECT_EQ(PickupAt(2, 3)->kind, 1);
    EXPECT_NE(Board().TryGetTile(2, 3), before) << "the tile is built again to show its pickup";
    EXPECT_TRUE(Board().TryGetTile(2, 3)->pickupVisual);
    EXPECT_FALSE(ops_->pendingAction);

    ops_->ApplyPendingRemove();  // nothing armed: nothing happens
    ASSERT_TRUE(PickupAt(2, 3));
    ops_->ArmPickupEdit();
    ops_->ApplyPendingRemove();
    EXPECT_FALSE(PickupAt(2, 3));
    EXPECT_FALSE(ops_->pendingAction);

    ops_->ArmRefresh();
    ops_->ApplyPendingAdd(false);
    ops_->ArmRefresh();
    ops_->ApplyPendingRemove();
    EXPECT_FALSE(PickupAt(2, 3)) << "the refresh edit changes no data";
    // Five apply calls give four notices, since the removal with nothing armed is silent.
    EXPECT_EQ(notices_,
              (std::vector<EditorNotice>{EditorNotice::PickupAdded, EditorNotice::PickupRemoved,
                                         EditorNotice::TileRefreshedAdd, EditorNotice::TileRefreshed}));
}

TEST_F(BoardEditOperationsTest, AnEditStaysArmedThroughAFailedSelectionAndCancelDropsIt) {
    handle_->MoveTo(GridPoint(2, 6));
    ops_->ArmPickupEdit();
    EXPECT_FALSE(ops_->pendingAction) << "nothing to arm on an empty cell";
    EXPECT_EQ(notices_, std::vector<EditorNotice>{EditorNotice::NoTileSelected});

    handle_->MoveTo(GridPoint(2, 4));
    ops_->ArmPickupEdit();
    handle_->cursorCell->position = GridPoint(2, 6);  // an empty cell, without the editor's cancel
    ops_->ApplyPendingAdd(false);
    // The failed apply leaves the edit armed, so the next call succeeds without arming again once
    // the cursor is back on a tile.
    EXPECT_EQ(ops_->pendingAction, BoardEditOperations::kPickupEdit);
    handle_->cursorCell->position = GridPoint(2, 4);
    ops_->ApplyPendingAdd(false);
    EXPECT_TRUE(PickupAt(2, 4));

    ops_->ArmPickupEdit();
    ops_->ApplyPendingAdd(true);  // what the editor does on every cursor move
    EXPECT_FALSE(ops_->pendingAction);
    ops_->ApplyPendingRemove();
    EXPECT_TRUE(PickupAt(2, 4)) << "the cancelled removal did not happen";
}

TEST_F(BoardEditOperationsTest, ToggleWorksOnTheTopOfTheUnbrokenStackAndUndoesItself) {
    // The cursor is on row 3; the stack runs through rows 3, 4 and 5 and ends at the gap in row 6,
    // so the pickup lands on row 5.
    ops_->TogglePickupOnStack(1);
    ASSERT_TRUE(PickupAt(2, 5));
    EXPECT_EQ(PickupAt(2, 5)->kind, 1);
    EXPECT_FALSE(PickupAt(2, 3));
    EXPECT_FALSE(PickupAt(2, 7)) << "above the gap is another stack";
    EXPECT_EQ(Board().TryGetTile(2, 5)->cell->value, 7);
    EXPECT_TRUE(Board().TryGetTile(2, 4)->merged) << "the rebuilt top is merged with its stack again";

    ops_->TogglePickupOnStack(0);  // any kind takes the pickup off
    EXPECT_FALSE(PickupAt(2, 5));
    EXPECT_EQ(testing::TilesOf(Board()),
              (std::vector<testing::TileAt>{{2, 3, 1}, {2, 4, 1}, {2, 5, 7}, {2, 7, 1}}));

    handle_->MoveTo(GridPoint(2, 6));
    ops_->TogglePickupOnStack(0);
    // The list holds this one entry, so the two successful toggles above raised no notice.
    EXPECT_EQ(notices_, std::vector<EditorNotice>{EditorNotice::NoTileToToggle});
}

TEST(BoardEditOperationsKinds, KindTextsOutsideTheKindsReadAsZero) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"0", 0}, {"1", 1}, {" 1 ", 1}, {"2", 0}, {"-1", 0}, {"", 0}, {"one", 0}, {"1.5", 0},
    };
    // Zero is also a real kind, so a caller can't tell refused text from "0". "1.5" gives 0, not
    // 1: a leading digit isn't enough.
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(BoardEditOperations::ParseKindIndex(text, BoardEditOperations::kPickupKindCount), kind)
            << "'" << text << "'";
}

}  // namespace
}  // namespace quorvel
