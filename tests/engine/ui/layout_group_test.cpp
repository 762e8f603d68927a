// The grid layout: cells in reading order from a corner, padding and alignment, fixed counts and the
// flexible fit, inactive children left out.
#include "engine/ui/layout_group.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

using GridLayoutTest = testing::UiFixture;

struct Grid {
    Ref<GridLayoutGroup> group;
    std::vector<Ref<RectTransform>> cells;
};

// A 500 x 400 panel at the screen's lower-left with `n` children.
Grid MakeGrid(GameObject& canvas, int n) {
    Ref<GameObject> panel = testing::UiFixture::Box(canvas, "Panel", Rect(0, 0, 500, 400));
    Grid g;
    g.group = panel->AddComponent<GridLayoutGroup>();
    g.group->SetCellSize({100, 50});
    g.group->SetSpacing({20, 10});
    for (int i = 0; i < n; ++i)
        g.cells.push_back(testing::UiFixture::Box(*panel, "Cell" + std::to_string(i), Rect(0, 0, 1, 1))
                              ->GetComponent<RectTransform>());
    return g;
}

Vector2 LowerLeft(const RectTransform& r) {
    const Rect w = r.WorldRect();
    return {w.x, w.y};
}

TEST_F(GridLayoutTest, CellsFillRowsFromTheUpperLeftInsideThePadding) {
    Ref<Canvas> canvas = MakeCanvas();
    Grid g = MakeGrid(canvas->gameObject(), 5);
    g.group->SetPadding(RectOffset{10, 0, 5, 0});
    g.group->SetConstraint(GridConstraint::FixedColumnCount);
    g.group->SetConstraintCount(2);
    g.cells[3]->gameObject().SetActive(false);  // skipped: the fifth takes its place
    Canvas::ForceUpdateCanvases();
    // Rows hang from the top (y 400 - 5): 395 - 50 = 345, then 345 - 60 = 285, then 225.
    EXPECT_EQ(LowerLeft(*g.cells[0]), Vector2(10, 345));
    EXPECT_EQ(LowerLeft(*g.cells[1]), Vector2(130, 345));
    EXPECT_EQ(LowerLeft(*g.cells[2]), Vector2(10, 285));
    EXPECT_EQ(LowerLeft(*g.cells[4]), Vector2(130, 285));
    EXPECT_FLOAT_EQ(g.cells[0]->rect().width, 100);
    EXPECT_FLOAT_EQ(g.cells[0]->rect().height, 50);
}

TEST_F(GridLayoutTest, CornerAxisAlignmentAndTheFlexibleFit) {
    Ref<Canvas> canvas = MakeCanvas();
    Grid g = MakeGrid(canvas->gameObject(), 5);
    // Flexible: (500 + 20) / 120 = 4 columns fit; two rows of which the second holds one cell.
    g.group->SetStartCorner(GridCorner::LowerRight);
    g.group->SetChildAlignment(TextAnchor::MiddleCenter);
    Canvas::ForceUpdateCanvases();
    // The block is 460 x 110, centred: 20 in from the left, 145 down from the top; filled from the
    // lower-right, so the first cell is the bottom row's last.
    EXPECT_EQ(LowerLeft(*g.cells[0]), Vector2(380, 145));
    EXPECT_EQ(LowerLeft(*g.cells[3]), Vector2(20, 145));
    EXPECT_EQ(LowerLeft(*g.cells[4]), Vector2(380, 205));

    // Column by column: (400 + 10) / 60 = 6 rows fit, so the five cells make one column.
    g.group->SetStartCorner(GridCorner::UpperLeft);
    g.group->SetStartAxis(GridAxis::Vertical);
    g.group->SetChildAlignment(TextAnchor::UpperLeft);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(LowerLeft(*g.cells[0]), Vector2(0, 350));
    EXPECT_EQ(LowerLeft(*g.cells[4]), Vector2(0, 110));
}

}  // namespace
}  // namespace quorvel
