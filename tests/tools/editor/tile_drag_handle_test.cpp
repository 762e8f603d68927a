// Tile drag handle: the grid and world mapping with its half-to-even snap, cursor moves with their
// clamp, notice and event, what it builds on awake, and pointer releases on the board.
#include "tools/editor/tile_drag_handle.h"

#include <vector>

#include "tests/tools/editor/editor_scene.h"

namespace quorvel {
namespace {

using testing::EditorSceneTest;
using TileDragHandleTest = EditorSceneTest;

TEST(CellLattice, CursorPositionsAndCellsMapBothWays) {
    const CellLattice lattice{100.0f, 90.0f};
    EXPECT_EQ(lattice.CursorPosition(GridPoint(2, 3), 7.0f), Vector3(250.0f, 225.0f, 7.0f));
    EXPECT_EQ(lattice.CellOfCursor(Vector3(250.0f, 225.0f, 0.0f)), GridPoint(2, 3));
    for (GridPoint cell : {GridPoint(0, 0), GridPoint(0, 1), GridPoint(17, 9), GridPoint(4000, 25)})
        EXPECT_EQ(lattice.CellOfCursor(lattice.CursorPosition(cell, 0.0f)), cell) << cell.ToString();
}

TEST(CellLattice, ReleasePointsSnapToTheCellHalvesGoingToTheEvenIndex) {
    const CellLattice lattice{100.0f, 90.0f};
    struct Case {
        float wx, wy;
        GridPoint cell;
    };
    // x: (wx - 50) / 100; y: (wy + 45) / 90.
    const std::vector<Case> cases = {
        {250.0f, 225.0f, {2, 3}},    // the middle of (2, 3)
        {300.0f, 225.0f, {2, 3}},    // x 2.5: even 2
        {400.0f, 225.0f, {4, 3}},    // x 3.5: even 4
        {299.0f, 225.0f, {2, 3}},    // x 2.49
        {301.0f, 225.0f, {3, 3}},    // x 2.51
        {250.0f, 180.0f, {2, 2}},    // y 2.5: even 2
        {250.0f, 270.0f, {2, 4}},    // y 3.5: even 4
        {-100.0f, 225.0f, {-2, 3}},  // x -1.5: even -2 (clamped later by MoveTo)
        {0.0f, 0.0f, {0, 0}},        // x -0.5 and y 0.5: both to 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(lattice.CellAt(Vector3(c.wx, c.wy, 0.0f)), c.cell) << c.wx << ", " << c.wy;
}

TEST_F(TileDragHandleTest, AwakeBuildsTheEditorBoardAndStartPutsTheCursorOnRowOne) {
    BuildEditor();
    ASSERT_TRUE(handle_->boardView);
    EXPECT_TRUE(handle_->boardView->tintByHeight) << "the editor's tiles show their height band";
    EXPECT_EQ(handle_->boardView->transform().parent(), &handle_->boardRoot->transform());
    ASSERT_TRUE(handle_->cursorObject);
    EXPECT_EQ(handle_->cursorObject->transform().parent(), &handle_->boardRoot->transform());
    EXPECT_EQ(handle_->cursorObject->transform().localScale(), Vector3(100.0f, 90.0f, 1.0f));
    EXPECT_EQ(TileDragHandle::Current(), handle_);

    EXPECT_EQ(handle_->cursorCell->position, GridPoint(0, 1));
    EXPECT_EQ(handle_->CurrentCell(), GridPoint(0, 1));
    EXPECT_EQ(moves_, std::vector<GridPoint>{GridPoint(0, 1)});
    EXPECT_EQ(handle_->cursorObject->transform().position(), Vector3(50.0f, 45.0f, 10.0f))
        << "z: the board root's depth in front of the camera";
}

TEST_F(TileDragHandleTest, NegativeCellsAreClampedWithANoticeForEachCoordinate) {
    BuildEditor();
    moves_.clear();
    struct Step {
        GridPoint asked;
        GridPoint reached;
        int notices;
        bool moved;
    };
    const std::vector<Step> steps = {
        {{-3, 5}, {0, 5}, 1, true},  {{-1, -1}, {0, 0}, 2, true},
        {{0, -4}, {0, 0}, 1, false},  // clamped onto the cell it is on: no event
        {{0, 0}, {0, 0}, 0, false},  {{12, 40}, {12, 40}, 0, true},  // no upper bound
    };
    for (const Step& s : steps) {
        notices_.clear();
        moves_.clear();
        handle_->MoveTo(s.asked);
        EXPECT_EQ(handle_->CurrentCell(), s.reached) << s.asked.ToString();
        EXPECT_EQ(notices_, std::vector<EditorNotice>(s.notices, EditorNotice::CellOutOfRange))
            << s.asked.ToString();
        EXPECT_EQ(moves_, s.moved ? std::vector<GridPoint>{s.reached} : std::vector<GridPoint>{})
            << s.asked.ToString();
    }
}

TEST_F(TileDragHandleTest, MovedHandlersSeeTheCursorObjectAlreadyOnTheNewCell) {
    BuildEditor();
    GridPoint seen;
    handle_->Moved.Add([&](GridPoint) { seen = handle_->CurrentCell(); });
    handle_->MoveTo(GridPoint(6, 2));
    EXPECT_EQ(seen, GridPoint(6, 2));
}

TEST_F(TileDragHandleTest, AReleaseOnTheBoardMovesTheCursorToTheCellUnderIt) {
    BuildEditor();
    ReleaseAt(ScreenOf(GridPoint(3, 2)));
    EXPECT_EQ(handle_->CurrentCell(), GridPoint(3, 2));
    // A press alone moves nothing; the release does.
    PointerDown(ScreenOf(GridPoint(1, 1)));
    EXPECT_EQ(handle_->CurrentCell(), GridPoint(3, 2));
    InputDriver::Release(TouchInput::kPointerButton);
    Engine::RunFrame();
    EXPECT_EQ(handle_->CurrentCell(), GridPoint(1, 1));
}

TEST_F(TileDragHandleTest, ReleasesOnTheControlsOrWhileEditingIsOffAreIgnored) {
    BuildEditor();
    const GridPoint start = handle_->CurrentCell();
    ReleaseAt(Vector2(300.0f, kLimitY));  // exactly on the limit: the controls
    ReleaseAt(Vector2(300.0f, kLimitY + 50.0f));
    EXPECT_EQ(handle_->CurrentCell(), start);

    handle_->editingEnabled = false;
    ReleaseAt(ScreenOf(GridPoint(2, 2)));
    EXPECT_EQ(handle_->CurrentCell(), start);
    handle_->editingEnabled = true;

    // The limit is computed once: moving the marker afterwards changes nothing.
    handle_->releaseLimitMarker->transform().SetPosition(Vector3(0.0f, 10.0f, 0.0f));
    ReleaseAt(Vector2(ScreenOf(GridPoint(2, 2)).x, kLimitY - 1.0f));
    EXPECT_NE(handle_->CurrentCell(), start);
    ASSERT_TRUE(handle_->LimitScreenPoint());
    EXPECT_EQ(handle_->LimitScreenPoint()->y, kLimitY);
}

}  // namespace
}  // namespace quorvel
