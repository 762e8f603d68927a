// The UI draw list: canvases in sort order, each tree parents first and siblings in order, colours
// under canvas groups and tints, masks clipping what lies below them, and nothing for the invisible.
#include "engine/ui/ui_render_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text_label.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

using UiRenderQueueTest = testing::UiFixture;

std::vector<std::string> Names(const std::vector<UiDraw>& draws) {
    std::vector<std::string> out;
    for (const UiDraw& d : draws)
        out.push_back(d.graphic->gameObject().name());
    return out;
}

TEST_F(UiRenderQueueTest, ListsCanvasesInOrderParentsFirstWithGroupAlphaAndMaskClips) {
    Ref<Canvas> top = MakeCanvas("Top", 10);
    Ref<Canvas> bottom = MakeCanvas("Bottom", -1);
    Picture(top->gameObject(), "Dialog", Rect(0, 0, 100, 100));
    Ref<Image> panel = Picture(bottom->gameObject(), "Panel", Rect(100, 100, 400, 300));
    Ref<TextLabel> title = Picture<TextLabel>(panel->gameObject(), "Title", Rect(0, 250, 400, 50));
    title->SetText("Quorvel");
    Picture<TextLabel>(panel->gameObject(), "Empty", Rect(0, 0, 10, 10));  // no text: nothing to draw
    Ref<Image> row = Picture(panel->gameObject(), "Row", Rect(-50, 0, 500, 40));
    Picture(panel->gameObject(), "Clear", Rect(0, 0, 10, 10))->SetColor(Color(1, 1, 1, 0));

    Ref<CanvasGroup> group = panel->gameObject().AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    panel->gameObject().AddComponent<RectMask2D>();
    row->SetColor(Color(1, 0, 0, 0.8f));

    Canvas::ForceUpdateCanvases();
    const std::vector<UiDraw> draws = UiRenderQueue::Collect();
    EXPECT_EQ(Names(draws), (std::vector<std::string>{"Panel", "Title", "Row", "Dialog"}));
    EXPECT_EQ(draws[1].kind, UiDraw::Kind::Text);
    EXPECT_FLOAT_EQ(draws[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(draws[2].color.a, 0.4f);
    // The panel is not clipped by its own mask; what lies below it is, to the panel's box.
    EXPECT_FALSE(draws[0].clipped);
    ASSERT_TRUE(draws[2].clipped);
    EXPECT_EQ(draws[2].clip, Rect(100, 100, 400, 300));
    EXPECT_FLOAT_EQ(draws[2].corners[0].x, 50.0f);
    EXPECT_FALSE(draws[3].clipped);
    EXPECT_EQ(draws[3].canvas, 1);
}

}  // namespace
}  // namespace quorvel
