// Editor camera: the drag threshold, panning against the finger with the zoom, the editing lock, the
// dragged flag that outlives the drag by the rest of its frame, the pan buttons and re-centring.
#include "tools/editor/pinch_zoom_camera.h"

#include <vector>

#include "tests/tools/editor/editor_scene.h"

namespace quorvel {
namespace {

using testing::EditorSceneTest;
using PinchZoomCameraTest = EditorSceneTest;

TEST_F(PinchZoomCameraTest, ATouchThatStaysUnderTheThresholdNeitherPansNorLocks) {
    BuildEditor();
    EXPECT_EQ(pan_->panStep, 95.0f) << "(100 + 90) / 2";
    const Vector3 before = camera_->transform().position();
    // 20 pixels in all against a threshold of 23.75; the release then moves the cursor as a tap.
    PointerDown(Vector2(400.0f, 300.0f));
    PointerTo(Vector2(412.0f, 300.0f));
    PointerTo(Vector2(412.0f, 308.0f));
    InputDriver::Release(TouchInput::kPointerButton);
    Engine::RunFrame();
    EXPECT_EQ(camera_->transform().position(), before);
    EXPECT_TRUE(handle_->editingEnabled);
    EXPECT_FALSE(pan_->dragged);
}

TEST_F(PinchZoomCameraTest, ADragPansAgainstTheFingerLocksEditingAndIsNoCursorMove) {
    BuildEditor();
    const Vector3 start = camera_->transform().position();
    const GridPoint cursor = handle_->CurrentCell();

    PointerDown(Vector2(1400.0f, 300.0f));
    PointerTo(Vector2(1430.0f, 300.0f));  // past the threshold: the drag starts, the camera waits
    EXPECT_TRUE(pan_->dragging());
    EXPECT_FALSE(handle_->editingEnabled) << "a drag locks editing";
    EXPECT_EQ(camera_->transform().position(), start);
    EXPECT_FALSE(pan_->dragged);

    PointerTo(Vector2(1440.0f, 300.0f));  // 10 pixels right at size 300: 15.5 units left
    EXPECT_EQ(camera_->transform().position(), start + Vector3(-15.5f, 0.0f, 0.0f));
    EXPECT_TRUE(pan_->dragged);

    camera_->SetOrthographicSize(600.0f);
    PointerTo(Vector2(1440.0f, 290.0f));  // twice the zoom: 10 pixels down move it 31 units up
    EXPECT_EQ(camera_->transform().position(), start + Vector3(-15.5f, 31.0f, 0.0f));

    // Even with editing unlocked during the drag, the release that ends it moves no cursor; the
    // dragged flag stays through that frame and is clear once it has ended.
    handle_->editingEnabled = true;
    ASSERT_NE(
        handle_->lattice.CellAt(camera_->ScreenToWorldPoint(Vector3(1440.0f, 290.0f, handle_->BoardDepth()))),
        cursor)
        << "the release point lies on another cell";
    InputDriver::Release(TouchInput::kPointerButton);
    Engine::RunFrame();
    EXPECT_EQ(handle_->CurrentCell(), cursor);
    EXPECT_FALSE(pan_->dragging());
    EXPECT_FALSE(pan_->dragged);

    // The next tap is a cursor move again.
    ReleaseAt(ScreenOf(GridPoint(2, 1)));
    EXPECT_EQ(handle_->CurrentCell(), GridPoint(2, 1));
}

TEST_F(PinchZoomCameraTest, NothingPansWhilePanningIsOff) {
    BuildEditor();
    pan_->panningEnabled = false;
    const Vector3 start = camera_->transform().position();
    PointerDown(Vector2(400.0f, 300.0f));
    PointerTo(Vector2(500.0f, 300.0f));
    PointerTo(Vector2(600.0f, 300.0f));
    EXPECT_EQ(camera_->transform().position(), start);
    EXPECT_TRUE(handle_->editingEnabled);
}

TEST_F(PinchZoomCameraTest, PanButtonsStepByThePanStepAndRecentringFollowsTheCursor) {
    BuildEditor();
    const Vector3 start = camera_->transform().position();
    struct Case {
        int direction;
        Vector3 step;
    };
    const std::vector<Case> cases = {
        {0, {0, 95, 0}}, {1, {0, -95, 0}}, {2, {-95, 0, 0}}, {3, {95, 0, 0}}, {4, {0, 0, 0}}, {-1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        camera_->transform().SetPosition(start);
        pan_->Pan(c.direction);
        EXPECT_EQ(camera_->transform().position(), start + c.step) << c.direction;
    }

    handle_->MoveTo(GridPoint(3, 17));
    pan_->RecentreOnCursor();
    // The cursor of (3, 17) stands at (350, 1485); two rows up, at the camera's own depth.
    EXPECT_EQ(camera_->transform().position(), Vector3(350.0f, 1485.0f + 180.0f, start.z));
}

}  // namespace
}  // namespace quorvel
