// Rect transforms: where anchors, pivot, size and position put an element, the offsets, moves made through
// the transform, and how canvases scale to the screen.
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

using RectTransformTest = testing::UiFixture;

// Compares field by field with a small tolerance, since the rectangles come out of chained float
// arithmetic.
void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// An element's size is the span of its anchors in the parent plus sizeDelta. Its pivot lands on
// the matching point between the anchors, moved by anchoredPosition. Each case gives these inputs
// and the screen rectangle they must produce.
TEST_F(RectTransformTest, AnchorsPivotSizeAndPositionPlaceTheElementInItsParent) {
    // An 800 x 600 panel in the middle of the 1920 x 1080 canvas: (560, 240) to (1360, 840) on screen.
    Ref<Canvas> canvas = MakeCanvas();
    Ref<GameObject> panel = Box(canvas->gameObject(), "Panel", Rect(560, 240, 800, 600));
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect screen;
    };
    // Two cases traced. Pinned upper-right: the anchor is (1360, 840), the pivot moves to (1350,
    // 820), and taking off 100 x 50 gives the corner (1250, 770). Stretched middle: the anchors
    // span 400 x 300 from (760, 390), and the position adds 5 to each, giving (765, 395).
    const Case cases[] = {
        {"pinned to the centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {910, 515, 100, 50}},
        {"pinned lower-left", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {570, 260, 100, 50}},
        {"pinned upper-right, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 50},
         {-10, -20},
         {1250, 770, 100, 50}},
        {"stretched, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {570, 260, 780, 560}},
        {"a band along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0}, {560, 740, 800, 100}},
        {"a stretched middle, pivot lower-left",
         {0.25f, 0.25f},
         {0.75f, 0.75f},
         {0, 0},
         {0, 0},
         {5, 5},
         {765, 395, 400, 300}},
    };
    // A new child is built for each case and destroyed at its end, so no setting carries over to
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<GameObject> child = GameObject::Create("Child");
        child->transform().SetParent(&panel->transform(), false);
        Ref<RectTransform> r = child->AddComponent<RectTransform>();
        r->SetAnchorMin(c.anchorMin);
        r->SetAnchorMax(c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetSizeDelta(c.sizeDelta);
        r->SetAnchoredPosition(c.anchoredPosition);
        ExpectRect(r->WorldRect(), c.screen);
        // The offsets are the same rectangle seen from the anchors' corners.
        const Vector2 lo = r->offsetMin(), hi = r->offsetMax();
        // Both offsets were read before either is written, so the second value cannot come from a
        // half-updated rectangle. Writing them back must change nothing.
        r->SetOffsetMin(lo);
        r->SetOffsetMax(hi);
        ExpectRect(r->WorldRect(), c.screen);
        DestroyImmediate(child);
    }
}

TEST_F(RectTransformTest, OffsetsResizeAgainstTheAnchorsAndChildrenFollowTheirParent) {
    Ref<Canvas> canvas = MakeCanvas();
    Ref<GameObject> panel = Box(canvas->gameObject(), "Panel", Rect(0, 0, 400, 300));
    Ref<RectTransform> fill = GameObject::Create("Fill")->AddComponent<RectTransform>();
    fill->transform().SetParent(&panel->transform(), false);
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    fill->SetOffsetMin({10, 20});
    fill->SetOffsetMax({-30, -40});
    // The width is 400 - 10 - 30 = 360 and the height 300 - 20 - 40 = 240.
    ExpectRect(fill->WorldRect(), Rect(10, 20, 360, 240));
    // The size delta is offsetMax minus offsetMin: -30 - 10 = -40 and -40 - 20 = -60.
    EXPECT_EQ(fill->sizeDelta(), Vector2(-40, -60));

    // A corner badge stays in its corner when the panel grows.
    Ref<RectTransform> badge = GameObject::Create("Badge")->AddComponent<RectTransform>();
    badge->transform().SetParent(&panel->transform(), false);
    badge->SetAnchorMin({1, 1});
    badge->SetAnchorMax({1, 1});
    badge->SetSizeDelta({20, 20});
    RectTransform::Of(*panel)->SetSizeDelta({600, 500});
    // The badge is centred on the panel's upper-right corner, now (600, 500), so it starts 10
    // before it on both axes. No layout pass is run between the resize and this read.
    ExpectRect(badge->WorldRect(), Rect(590, 490, 20, 20));
    ExpectRect(fill->WorldRect(), Rect(10, 20, 560, 440));

    // Sets the final width although the anchors stretch, so the size delta has to make up the
    // difference to the 600-wide parent.
    fill->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 100);
    EXPECT_FLOAT_EQ(fill->rect().width, 100);
    fill->SetInsetAndSizeFromParentEdge(RectEdge::Top, 5, 50);
    // The panel is 500 high, so the lower edge is 500 - 5 - 50 = 445. The x and width are taken
    // from the element itself, which leaves only the vertical axis under test.
    ExpectRect(fill->WorldRect(), Rect(fill->WorldRect().x, 445, fill->WorldRect().width, 50));
}

TEST_F(RectTransformTest, MovesThroughTheTransformBecomeTheAnchoredPosition) {
    Ref<Canvas> canvas = MakeCanvas();
    Ref<GameObject> a = Box(canvas->gameObject(), "A", Rect(100, 100, 200, 200));
    Ref<GameObject> b = Box(canvas->gameObject(), "B", Rect(1000, 500, 400, 400));
    Ref<RectTransform> item = Box(*a, "Item", Rect(10, 10, 50, 50))->GetComponent<RectTransform>();

    // A tween or game code moving the transform: the layout keeps the element where it was put.
    item->transform().SetLocalPosition(item->transform().localPosition() + Vector3(5, -5, 0));
    // The step of (5, -5) is added to the (10, 10) the box was placed with.
    EXPECT_EQ(item->anchoredPosition(), Vector2(15, 5));
    Canvas::ForceUpdateCanvases();
    ExpectRect(item->WorldRect(), Rect(115, 105, 50, 50));

    // Moved to another parent with its world place kept, then laid out under the new parent.
    item->transform().SetParent(&b->transform(), true);
    Canvas::ForceUpdateCanvases();
    ExpectRect(item->WorldRect(), Rect(115, 105, 50, 50));
    // The position is now measured from B's corner: 115 - 1000 = -885 and 105 - 500 = -395.
    EXPECT_EQ(item->anchoredPosition(), Vector2(-885, -395));
    RectTransform::Of(*b)->SetAnchoredPosition({1100, 500});
    // B moved 100 to the right and the item went with it, which shows it really hangs on the new
    // parent.
    ExpectRect(item->WorldRect(), Rect(215, 105, 50, 50));
}

TEST_F(RectTransformTest, RotatedAndScaledElementsContainScreenPointsInTheirTurnedCorners) {
    Ref<Canvas> canvas = MakeCanvas();
    Ref<GameObject> bar = Box(canvas->gameObject(), "Bar", Rect(900, 500, 200, 40));
    Ref<RectTransform> r = bar->GetComponent<RectTransform>();
    // Rotation and scale act around the pivot, so it goes to the middle first. The position is
    // then set to the bar's centre, (1000, 520), to keep the bar where it was.
    r->SetPivot({0.5f, 0.5f});
    r->SetAnchoredPosition({1000, 520});
    bar->transform().SetLocalEulerAngles({0, 0, 90});
    bar->transform().SetLocalScale({1.5f, 1, 1});
    // The length scales to 200 * 1.5 = 300 and the quarter turn stands it upright: 40 wide and 300
    // high around (1000, 520).
    ExpectRect(r->WorldRect(), Rect(980, 370, 40, 300));
    // This point is inside only with the scale applied, since unscaled the bar would end at y 620.
    // The next point lies in the unturned bar but outside the turned one.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*r, {1000, 660}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*r, {1090, 520}));
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*r, {1000, 620}, local));
    // The point is 100 pixels above the pivot. After the turn, up on screen is the bar's own x
    // axis, and undoing the scale gives 100 / 1.5.
    EXPECT_NEAR(local.x, 100.0f / 1.5f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
}

// A match of 0 takes the ratio of the widths, 1 that of the heights, and values between blend the
// two logarithms. For 3840 x 1080 at 0.5 the ratios are 2 and 1, so the scale is 2 to the power
// 0.5, about 1.414.
TEST_F(RectTransformTest, CanvasesScaleFromTheirReferenceResolution) {
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    const Case cases[] = {
        {1920, 1080, 0.5f, 1.0f}, {960, 540, 0.5f, 0.5f},          {3840, 1080, 0.0f, 2.0f},
        {3840, 1080, 1.0f, 1.0f}, {3840, 1080, 0.5f, 1.41421356f},  // halfway on a log scale
    };
    Ref<Canvas> canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Screen::SetResolution(c.width, c.height, false);
        canvas->SetMatchWidthOrHeight(c.match);
        // No frame runs in this test, so the layout has to be updated by hand after each change.
        canvas->UpdateLayout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        // The root covers the screen, in canvas units.
        ExpectRect(canvas->rectTransform().WorldRect(), Rect(0, 0, c.width, c.height));
        // WorldRect is in screen pixels while rect is in canvas units, so the width is divided by
        // the scale: 960 / 0.5 = 1920.
        EXPECT_NEAR(canvas->rectTransform().rect().width, c.width / c.scale, 1e-2f);
    }

    // A camera canvas covers its camera's part of the screen.
    Screen::SetResolution(1920, 1080, false);
    Ref<Camera> camera = GameObject::Create("Camera")->AddComponent<Camera>();
    // The camera's rectangle is given in fractions of the screen: the right half of 1920 starts at
    // 960 and is 960 wide.
    camera->SetRect(Rect(0.5f, 0, 0.5f, 1));
    canvas->SetRenderMode(CanvasRenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->UpdateLayout();
    ExpectRect(canvas->rectTransform().WorldRect(), Rect(960, 0, 960, 1080));
}

}  // namespace
}  // namespace quorvel
