// ListScrollCentering on a 300-wide view over three pages: the snap points and the start page, the glide
// to the nearest page after a drag (the first of two equally close), a new drag stopping the glide, and
// no glide for a view that does not scroll sideways.
#include "fx/ui/list_scroll_centering.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

// Lays a 900-wide strip of three pages in a 300-wide clamped view and checks where
// ListScrollCentering brings it to rest. Most tests place the content by hand and report the end
// of a drag through ReleaseAt; one sends real pointer events so that the scroll view and the
// component work together. A glide is then followed frame by frame until moving() turns false.
class ListScrollCenteringTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        MakeEventSystem();
        canvas_ = MakeCanvas();
        Ref<GameObject> view = Box(canvas_->gameObject(), "View", Rect(100, 100, 300, 200));
        view->AddComponent<Image>();
        scroll_ = view->AddComponent<ScrollRect>();
        content_ = Box(*view, "Pages", Rect(0, 0, 900, 200))->GetComponent<RectTransform>();
        scroll_->SetContent(content_);
        scroll_->SetVertical(false);
        scroll_->SetMovementType(ScrollMovementType::Clamped);
        centering_ = view->AddComponent<ListScrollCentering>();
        centering_->content = content_;
        centering_->pageCount = 3;
        centering_->startPage = 2;
        // The page fields are set before this frame, because it is where the content gets moved to
        // the start page.
        Engine::RunFrame();
    }
    float X() const { return content_->transform().localPosition().x; }
    // Calls the end-of-drag handler directly, so the release offset is exact and no drag threshold
    // blurs the ties.
    void ReleaseAt(float x) {
        content_->transform().SetLocalPosition({x, 0, 0});
        centering_->HandleEndDrag();
    }

    Ref<Canvas> canvas_;
    Ref<ScrollRect> scroll_;
    Ref<RectTransform> content_;
    Ref<ListScrollCentering> centering_;
};

TEST_F(ListScrollCenteringTest, PagesAreOneViewWideAndTheStartPageIsShown) {
    ASSERT_EQ(centering_->snapPoints().size(), 3u);
    EXPECT_FLOAT_EQ(centering_->snapPoints()[0].x, 0.0f);
    // Page i rests at -300 * i. startPage counts from 1, so page 2 is this point, and 300 of the
    // 600 units of travel give the normalized 0.5 below.
    EXPECT_FLOAT_EQ(centering_->snapPoints()[1].x, -300.0f);
    EXPECT_FLOAT_EQ(centering_->snapPoints()[2].x, -600.0f);
    // SetUp leaves inertia alone; the component turns it off, as leftover speed would move the
    // content along with the glide.
    EXPECT_FALSE(scroll_->inertia());
    EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 0.5f);
    EXPECT_NEAR(X(), -300.0f, 1e-3f);
    EXPECT_EQ(centering_->Nearest({-1000, 0, 0}), centering_->snapPoints()[2]);
}

TEST_F(ListScrollCenteringTest, ALetGoGlidesToTheNearestPageTheFirstOfTwoEquallyClose) {
    struct Case {
        float releasedAt, page;
    };
    // From -160 it is 140 to -300 but 160 to 0, so the second page wins. From -150 both are 150
    // away and the earlier page, 0, is kept; -450 is the same tie between -300 and -600.
    for (const Case& c : {Case{-160, -300}, Case{-150, 0}, Case{-460, -600}, Case{-450, -300}, Case{-20, 0}}) {
        ReleaseAt(c.releasedAt);
        EXPECT_TRUE(centering_->moving());
        EXPECT_FLOAT_EQ(centering_->target().x, c.page) << c.releasedAt;
        Engine::RunFrame();
        EXPECT_LT(std::abs(X() - c.page), std::abs(c.releasedAt - c.page)) << "one step on the way";
        ASSERT_TRUE(Engine::RunUntil([&] { return !centering_->moving(); }, 300));
        EXPECT_NEAR(X(), c.page, 0.01f);
    }
}

TEST_F(ListScrollCenteringTest, ADragThroughTheEventSystemTakesOverAndItsEndGlides) {
    ReleaseAt(-160);
    Engine::RunFrame();
    // A new drag during the glide stops it at once.
    Vector2 p{300, 200};
    UiInput::PointerDown(UiInput::kMouse, p);
    Engine::RunFrame();
    // Twenty moves of 20 pull the content up to 400 left from -160 or beyond, well past the -450
    // midpoint. The pointer ends at x = -100, outside the view, and the drag still holds.
    for (int i = 0; i < 20; ++i) {
        p.x -= 20;
        UiInput::PointerMove(UiInput::kMouse, p);
        Engine::RunFrame();
        EXPECT_FALSE(centering_->moving());
    }
    UiInput::PointerUp(UiInput::kMouse, p);
    Engine::RunFrame();
    EXPECT_TRUE(centering_->moving());
    ASSERT_TRUE(Engine::RunUntil([&] { return !centering_->moving(); }, 300));
    EXPECT_NEAR(X(), -600.0f, 0.01f) << "dragged well past the middle page";
}

TEST_F(ListScrollCenteringTest, AViewThatDoesNotScrollSidewaysNeverGlides) {
    scroll_->SetHorizontal(false);
    // -300 is the nearest page here, so a glide started by mistake would move X off -160.
    ReleaseAt(-160);
    EXPECT_FALSE(centering_->moving());
    Engine::RunFrames(5);
    EXPECT_FLOAT_EQ(X(), -160.0f);
}

}  // namespace
}  // namespace quorvel
