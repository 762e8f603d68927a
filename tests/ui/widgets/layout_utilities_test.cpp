// The layout helpers: edges, corners and sizes about the pivot, the fitting component's triggers and the
// page strip's snapping.
#include "ui/widgets/layout_utilities.h"

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using LayoutUtilitiesTest = testing::EngineTest;

// Compares the layout helpers with rectangles and positions worked out by hand. The first tests
// build a rectangle with a known pivot, size and position, change it through RectTransformEdges or
// an OrientationLayout, and read its world rectangle back. The page tests build a strip whose
// scroll view and grid are disabled, so that the velocity and the children's places come from the
// test, then step frames until the strip settles on a page.
Ref<RectTransform> MakeRect(const char* name, Vector2 pivot, Vector2 size, Vector2 at) {
    Ref<RectTransform> r = GameObject::Create(name)->AddComponent<RectTransform>();
    r->SetPivot(pivot);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(at);
    r->PlaceChain();
    return r;
}

// Placing the chain again before reading lets a test see a change at once, without running a
// frame.
Rect WorldRectOf(RectTransform& r) {
    r.PlaceChain();
    return r.WorldRect();
}

TEST_F(LayoutUtilitiesTest, EveryAnchorModePutsItsEdgeOrCornerOnTheTargetWhateverThePivot) {
    // Which edges of the rectangle must land on the target's x and y (none: that axis stays put).
    enum X { kXKeep, kLeft, kRight };
    enum Y { kYKeep, kBottom, kTop };
    struct Case {
        int mode;
        X x;
        Y y;
    };
    // Modes 1 to 4 pin one edge and leave the other axis alone, and 5 to 8 pin a corner. With the
    // target at (300, 200), mode 6 puts the right edge at x 300 and the bottom at y 200, so the
    // 100 x 40 rectangle spans x 200..300 and y 200..240.
    const std::vector<Case> cases = {{1, kXKeep, kTop},  {2, kXKeep, kBottom}, {3, kLeft, kYKeep},
                                     {4, kRight, kYKeep}, {5, kRight, kTop},    {6, kRight, kBottom},
                                     {7, kLeft, kTop},    {8, kLeft, kBottom}};
    // The last pivot differs on the two axes, so code that mixed them up or assumed a centred
    // pivot would miss the target.
    const std::vector<Vector2> pivots = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.25f, 0.75f}};
    Ref<Transform> target = Ref<Transform>::FromThis(&GameObject::Create("Target")->transform());
    target->SetPosition(Vector3(300.0f, 200.0f, 0.0f));
    for (const Vector2 pivot : pivots) {
        for (const Case& c : cases) {
            Ref<RectTransform> r = MakeRect("Fitted", pivot, Vector2(100.0f, 40.0f), Vector2(-50.0f, 20.0f));
            // The target lies at z 0, so a fit that copied its whole position would lose this 7.
            r->transform().SetPosition(Vector3(r->transform().position().x, r->transform().position().y, 7.0f));
            // Taken before the fit, as the axis a mode does not pin is compared with it.
            const Rect before = WorldRectOf(*r);
            Ref<OrientationLayout> layout = r->gameObject().AddComponent<OrientationLayout>();
            layout->rect = r;
            // No size references are set, so the fit may move the rectangle but must keep its 100
            // x 40 size.
            layout->settings.anchorRule = EdgeAnchorRule{target, c.mode};
            layout->Apply();
            const Rect after = WorldRectOf(*r);
            const auto where = ::testing::Message() << "mode " << c.mode << " pivot " << pivot.x << "," << pivot.y;
            EXPECT_FLOAT_EQ(after.width, 100.0f) << where;
            EXPECT_FLOAT_EQ(after.height, 40.0f) << where;
            EXPECT_FLOAT_EQ(c.x == kLeft ? after.x : c.x == kRight ? after.x + after.width : after.x,
                            c.x == kXKeep ? before.x : 300.0f)
                << where;
            EXPECT_FLOAT_EQ(c.y == kBottom ? after.y : c.y == kTop ? after.y + after.height : after.y,
                            c.y == kYKeep ? before.y : 200.0f)
                << where;
            EXPECT_FLOAT_EQ(r->transform().position().z, 7.0f) << where << ": z is kept";
            // No frame runs inside these loops, so each rectangle is destroyed at once instead of
            // piling up over the 32 cases.
            DestroyImmediate(Ref<GameObject>::FromThis(&r->gameObject()));
        }
    }
}

TEST_F(LayoutUtilitiesTest, SizesGrowAboutThePivot) {
    struct Case {
        Vector2 pivot;
        Rect expected;  // of a 100 x 40 rectangle grown to 160 x 100
    };
    // The 100 x 40 rectangle spans x 0..100, y 0..40 before.
    const std::vector<Case> cases = {{{0.5f, 0.5f}, Rect(-30.0f, -30.0f, 160.0f, 100.0f)},
                                     {{0.0f, 0.0f}, Rect(0.0f, 0.0f, 160.0f, 100.0f)},
                                     {{1.0f, 1.0f}, Rect(-60.0f, -60.0f, 160.0f, 100.0f)},
                                     {{0.25f, 0.5f}, Rect(-15.0f, -30.0f, 160.0f, 100.0f)}};
    for (const Case& c : cases) {
        Ref<RectTransform> r = MakeRect("Sized", c.pivot, Vector2(100.0f, 40.0f), Vector2(0.0f, 0.0f));
        // Putting the corner at the origin first makes the start the same for every pivot. Growing
        // by 60 then moves each lower edge by -60 times the pivot: 0.25 gives x = -15 and 0.5
        // gives -30.
        RectTransformEdges::SetBottomLeftCorner(*r, 0.0f, 0.0f);
        RectTransformEdges::SetSize(*r, Vector2(160.0f, 100.0f));
        const Rect after = WorldRectOf(*r);
        EXPECT_FLOAT_EQ(after.x, c.expected.x) << c.pivot.x;
        EXPECT_FLOAT_EQ(after.y, c.expected.y) << c.pivot.y;
        EXPECT_EQ(RectTransformEdges::GetSize(*r), Vector2(160.0f, 100.0f));
        RectTransformEdges::SetWidth(*r, 50.0f);
        RectTransformEdges::SetHeight(*r, 10.0f);
        // The width was set first, so this also shows that setting the height leaves the width at
        // 50.
        EXPECT_EQ(RectTransformEdges::GetSize(*r), Vector2(50.0f, 10.0f));
    }
}

TEST_F(LayoutUtilitiesTest, TheFitFollowsReferencesAndReappliesOnlyWhenTheOrientationChanges) {
    // The screen is made landscape and a frame is run before the component exists, so its first
    // frames see no change of orientation.
    InputDriver::SetScreenSize(1920, 1080);
    Engine::RunFrame();
    auto at = [](const char* name, float x, float y) {
        Ref<Transform> t = Ref<Transform>::FromThis(&GameObject::Create(name)->transform());
        t->SetPosition(Vector3(x, y, 0.0f));
        return t;
    };
    Ref<RectTransform> r = MakeRect("Fitted", Vector2(0.5f, 0.5f), Vector2(10.0f, 10.0f), Vector2(0.0f, 0.0f));
    Ref<OrientationLayout> layout = r->gameObject().AddComponent<OrientationLayout>();
    layout->applyMode = OrientationLayout::kOnOrientationChange;
    // The size comes from the distance between the references: 250 - 50 = 200 wide and 400 - 100 =
    // 300 high.
    layout->settings.bottomReference = at("Bottom", 0.0f, 100.0f);
    layout->settings.topReference = at("Top", 0.0f, 400.0f);
    layout->settings.leftReference = at("Left", 50.0f, 0.0f);
    layout->settings.rightReference = at("Right", 250.0f, 0.0f);
    layout->settings.anchorRule = EdgeAnchorRule{at("Anchor", 5.0f, 5.0f), 0};
    Engine::RunFrame();
    Engine::RunFrame();
    EXPECT_EQ(RectTransformEdges::GetSize(*r), Vector2(10.0f, 10.0f)) << "same orientation: nothing applied";

    InputDriver::SetScreenSize(1080, 1920);
    Engine::RunFrame();
    EXPECT_EQ(RectTransformEdges::GetSize(*r), Vector2(200.0f, 300.0f));
    // The rectangle grows about its centred pivot at x 0, so 200 wide starts at -100. Had the
    // anchor at x 5 been applied, an edge would lie there.
    EXPECT_EQ(WorldRectOf(*r).x, -100.0f) << "an anchor rule of mode 0 pins nothing";

    // The size is spoiled on purpose: a second fit in the same orientation would bring back 200 x
    // 300 and show itself.
    RectTransformEdges::SetSize(*r, Vector2(10.0f, 10.0f));
    Engine::RunFrame();
    EXPECT_EQ(RectTransformEdges::GetSize(*r), Vector2(10.0f, 10.0f)) << "applied once per change";
    // Turning back is a change too, and the unmoved references give the same size as before.
    InputDriver::SetScreenSize(1920, 1080);
    Engine::RunFrame();
    EXPECT_EQ(RectTransformEdges::GetSize(*r), Vector2(200.0f, 300.0f));
}

struct PageStrip {
    Ref<ScrollRect> scroll;
    Ref<HorizontalPageLayout> pages;
    Ref<RectTransform> content;
};

// Builds a strip with a 220-wide view and cells of 200 with 20 between them, so neighbouring pages
// lie 220 apart, which is one pitch. Moving the content by a whole number of pitches puts an item
// in the middle.
PageStrip MakeStrip(int children) {
    PageStrip s;
    Ref<GameObject> view = GameObject::Create("View");
    Ref<RectTransform> viewRect = view->AddComponent<RectTransform>();
    viewRect->SetSizeDelta(Vector2(220.0f, 300.0f));
    s.scroll = view->AddComponent<ScrollRect>();
    s.scroll->SetEnabled(false);  // the test sets its velocity
    Ref<GameObject> content = GameObject::Create("Content");
    content->transform().SetParent(&view->transform(), false);
    s.content = content->AddComponent<RectTransform>();
    Ref<GridLayoutGroup> grid = content->AddComponent<GridLayoutGroup>();
    grid->SetCellSize(Vector2(200.0f, 200.0f));
    grid->SetSpacing(Vector2(20.0f, 0.0f));
    grid->SetEnabled(false);  // the children stay where the test puts them
    for (int i = 0; i < children; ++i) {
        Ref<GameObject> item = GameObject::Create("Item");
        item->transform().SetParent(&content->transform(), false);
        // The disabled grid places nothing, so the items are put by hand at 0, 220, 440 and so on,
        // the same pitch the cell size and spacing give.
        item->transform().SetLocalPosition(Vector3(220.0f * static_cast<float>(i), 0.0f, 0.0f));
    }
    s.pages = content->AddComponent<HorizontalPageLayout>();
    return s;
}

TEST_F(LayoutUtilitiesTest, ThePageStripSizesItsContentAndSnapsToTheNearestPageAfterAFling) {
    PageStrip s = MakeStrip(5);
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(s.content->sizeDelta().x, 1480.0f) << "(5 + 2) * 200 + 4 * 20";

    // Pages round halves to even: 2.5 pitches is page 2, 3.5 page 4 (the strip allows 630 either way).
    const std::vector<std::pair<float, float>> rounding = {{2.5f, 440.0f}, {-2.5f, -440.0f}, {1.4f, 220.0f},
                                                           {3.5f, 630.0f}, {0.0f, 0.0f}};
    // The limit of 630 is half of what the content exceeds the view by: (1480 - 220) / 2. So 3.5
    // pitches round to page 4 at 880 and are cut back to 630, while -2.5 rounds to -440.
    for (const auto& [pitches, expected] : rounding) {
        s.content->transform().SetLocalPosition(Vector3(pitches * 220.0f, 0.0f, 0.0f));
        s.pages->SnapToNearestPage();
        EXPECT_FLOAT_EQ(s.pages->target.x, expected) << pitches;
        EXPECT_FALSE(s.pages->settled);
    }

    // -300 is 1.36 pitches to the left, so its nearest page is at -220. The target is cleared to 0
    // first so that the recomputing can be seen.
    s.content->transform().SetLocalPosition(Vector3(-300.0f, 0.0f, 0.0f));
    s.pages->target = Vector2(0.0f, 0.0f);
    s.scroll->SetVelocity(Vector2(-1200.0f, 0.0f));
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(s.pages->target.x, -220.0f) << "a fast fling recomputes the target";
    // -500 is 2.27 pitches to the left, so the target must move on to -440 while the speed is
    // still high.
    s.content->transform().SetLocalPosition(Vector3(-500.0f, 0.0f, 0.0f));
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(s.pages->target.x, -440.0f) << "while it lasts";
    EXPECT_FLOAT_EQ(s.content->transform().localPosition().x, -500.0f) << "and the content is left alone";

    // At this lower speed the strip takes over and moves the content to its target. The loop gives
    // up after 120 frames, or 2 s, so a strip that does not settle fails the test instead of
    // hanging it.
    s.scroll->SetVelocity(Vector2(-100.0f, 0.0f));
    for (int i = 0; i < 120 && !s.pages->settled; ++i)
        Engine::RunFrame();
    ASSERT_TRUE(s.pages->settled);
    // The comparison is exact, so the last step must land on the target itself rather than merely
    // come close.
    EXPECT_EQ(s.content->transform().localPosition().x, -440.0f) << "stops exactly on the page";
    // The scaling is given another second to finish after the strip has settled.
    for (int i = 0; i < 60; ++i)
        Engine::RunFrame();
    // Child 2 sits at 440 within the content, and with the content at -440 it comes to 0, the
    // centre.
    Transform* centred = s.content->transform().GetChild(2);
    EXPECT_NEAR(centred->localScale().x, 1.5f, 1e-3f) << "the centred item grows";
    EXPECT_NEAR(s.content->transform().GetChild(1)->localScale().x, 1.0f, 1e-3f);

    s.pages->StopSnapping();
    // -310 lies between pages, so a strip that was still snapping would pull it away within the
    // frame.
    s.content->transform().SetLocalPosition(Vector3(-310.0f, 0.0f, 0.0f));
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(s.content->transform().localPosition().x, -310.0f) << "stopped: left where put";
}

TEST_F(LayoutUtilitiesTest, AStripOfOnePageStaysOnIt) {
    PageStrip s = MakeStrip(1);
    Engine::RunFrame();
    // A single item has no neighbour to measure a pitch from. Starting 150 off centre, the strip
    // must still settle, and the finite check would catch an infinity or NaN from a division by
    // zero.
    s.content->transform().SetLocalPosition(Vector3(-150.0f, 0.0f, 0.0f));
    s.pages->SnapToNearestPage();
    for (int i = 0; i < 120 && !s.pages->settled; ++i)
        Engine::RunFrame();
    EXPECT_TRUE(s.pages->settled);
    EXPECT_TRUE(std::isfinite(s.content->transform().localPosition().x));
}

}  // namespace
}  // namespace quorvel
