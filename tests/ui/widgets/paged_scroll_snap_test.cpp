// The pager over a real scroll rect, driven by pointer input through the event system on the fixed-step
// clock: slow releases snap to the nearest page, flicks move exactly one page their way, the three events
// come in order, the ends hold, and a pager of one page works.
#include "ui/widgets/paged_scroll_snap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

constexpr float kPage = 400.0f;

class PagedScrollSnapTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        MakeEventSystem();
        canvas_ = MakeCanvas();
    }

    // A 400-wide window at (100, 100) over `pages` pages of 400, the content sized by the pager.
    void Build(int pages) {
        Ref<GameObject> view = Box(canvas_->gameObject(), "Pager", Rect(100, 100, kPage, 400));
        view->AddComponent<Image>();
        scroll_ = view->AddComponent<ScrollRect>();
        scroll_->SetVertical(false);
        Ref<GameObject> strip = GameObject::Create("Strip");
        strip->transform().SetParent(&view->transform(), false);
        Ref<RectTransform> content = strip->AddComponent<RectTransform>();
        content->SetAnchorMin({0, 0});
        content->SetAnchorMax({0, 1});
        content->SetPivot({0, 0.5f});
        scroll_->SetContent(content);
        pager_ = view->AddComponent<PagedScrollSnap>();
        pager_->pageCount = pages;
        pager_->pageWidth = kPage;
        pager_->OnDragBegan.Add([this](int page) { events_.push_back("began " + std::to_string(page)); });
        pager_->OnNearestPage.Add([this](int page) { Nearest(page); });
        pager_->OnPageSettled.Add([this](int page) { events_.push_back("settled " + std::to_string(page)); });
        Engine::RunFrames(2);
        events_.clear();
    }

    // Nearest-page reports, once per run of the same page.
    void Nearest(int page) {
        const std::string e = "nearest " + std::to_string(page);
        if (events_.empty() || events_.back() != e) events_.push_back(e);
    }

    // Presses in the window, moves the pointer by `dx` in `steps` frames, holds still `hold` frames, lets
    // go and waits half a second.
    void Swipe(float dx, int steps, int hold = 0) {
        Vector2 p{300, 300};
        UiInput::PointerDown(UiInput::kMouse, p);
        Engine::RunFrame();
        for (int i = 0; i < steps; ++i) {
            p.x += dx / static_cast<float>(steps);
            UiInput::PointerMove(UiInput::kMouse, p);
            Engine::RunFrame();
        }
        Engine::RunFrames(hold);
        UiInput::PointerUp(UiInput::kMouse, p);
        Engine::RunFrames(30);
    }

    // Comes to the page and forgets the events on the way.
    void StartOn(int page) {
        pager_->GoToPage(page);
        Engine::RunFrames(2);
        events_.clear();
    }

    float Position() const { return scroll_->horizontalNormalizedPosition(); }

    Ref<Canvas> canvas_;
    Ref<ScrollRect> scroll_;
    Ref<PagedScrollSnap> pager_;
    std::vector<std::string> events_;
};

TEST_F(PagedScrollSnapTest, FivePagesSitAtQuartersAndASlowReleaseGlidesToTheNearestInATenthOfASecond) {
    Build(5);
    EXPECT_EQ(pager_->pagePositions, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(scroll_->content()->rect().width, 5 * kPage);
    EXPECT_EQ(pager_->GetCurrentPage(), 0);

    struct Case {
        int from;
        float dx;  // pointer travel; leftwards brings the later pages into view
        int to;
    };
    const Case cases[] = {
        {0, -250.0f, 1},  // more than half a page
        {0, -150.0f, 0},  // less than half: back
        {2, 160.0f, 2},
        {2, 240.0f, 1},
        {1, -650.0f, 3},  // across pages, nearest wins
    };
    for (const Case& c : cases) {
        StartOn(c.from);
        // Slow: moved over a second and held still before the release, so no flick.
        Swipe(c.dx, 60, 30);
        EXPECT_EQ(pager_->GetCurrentPage(), c.to) << c.from << " by " << c.dx;
        EXPECT_NEAR(Position(), pager_->pagePositions[static_cast<std::size_t>(c.to)], PagedScrollSnap::kEpsilon)
            << c.from << " by " << c.dx;
        EXPECT_FLOAT_EQ(pager_->snapTime(), PagedScrollSnap::kFixedSnapSeconds);
        EXPECT_FALSE(pager_->moving());
    }
}

TEST_F(PagedScrollSnapTest, AFlickMovesExactlyOnePageItsWayAndTheEndsHold) {
    Build(5);
    struct Case {
        int from;
        float dx;
        int to;
    };
    const Case cases[] = {
        {2, -100.0f, 3},  // a short quick flick leftwards: the next page
        {2, 100.0f, 1},   // rightwards: the previous one
        {2, -190.0f, 3},  // almost half a page: still one
        {1, -390.0f, 2},  // nearly a page, fast: one, not two
        {0, 100.0f, 0},   // nothing before the first page
        {4, -100.0f, 4},  // nor after the last
    };
    for (const Case& c : cases) {
        StartOn(c.from);
        Swipe(c.dx, 5);
        EXPECT_EQ(pager_->GetCurrentPage(), c.to) << c.from << " by " << c.dx;
        EXPECT_NEAR(Position(), pager_->pagePositions[static_cast<std::size_t>(c.to)], PagedScrollSnap::kEpsilon)
            << c.from << " by " << c.dx;
    }
}

TEST_F(PagedScrollSnapTest, TheEventsComeInOrderAndSettleOncePerGlide) {
    Build(5);
    StartOn(1);
    Swipe(-300.0f, 30, 30);
    // The page left at the start, the nearest page while the content moves, one settle at the end.
    EXPECT_EQ(events_, (std::vector<std::string>{"began 1", "nearest 1", "nearest 2", "settled 2"}));

    // A jump says nothing; neither does the rest that follows it.
    events_.clear();
    pager_->GoToPage(4);
    Engine::RunFrames(30);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(pager_->GetCurrentPage(), 4);
    EXPECT_FLOAT_EQ(Position(), 1.0f);

    // The buttons glide as a swipe would, and stop at the ends.
    pager_->PreviousPage();
    Engine::RunFrames(30);
    EXPECT_EQ(events_, (std::vector<std::string>{"began 4", "nearest 4", "nearest 3", "settled 3"}));
    events_.clear();
    StartOn(0);
    pager_->PreviousPage();
    Engine::RunFrames(30);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(pager_->GetCurrentPage(), 0);
}

TEST_F(PagedScrollSnapTest, AJumpDuringAGlideWinsAndAGlideOfNoLengthLands) {
    Build(5);
    pager_->NextPage();
    Engine::RunFrame();
    ASSERT_TRUE(pager_->gliding());
    pager_->GoToPage(3);
    Engine::RunFrames(30);
    EXPECT_EQ(pager_->GetCurrentPage(), 3);
    EXPECT_FLOAT_EQ(Position(), 0.75f) << "the old glide does not pull the view back";

    // Left between pages at rest, a speed-scaled snap has no time to glide in: it lands.
    scroll_->SetHorizontalNormalizedPosition(0.4f);
    scroll_->StopMovement();
    pager_->Snap(false);
    EXPECT_FLOAT_EQ(pager_->snapTime(), 0.0f);
    Engine::RunFrames(2);
    EXPECT_FALSE(pager_->gliding());
    EXPECT_EQ(pager_->GetCurrentPage(), 1) << "with no direction the page at or below wins";
    EXPECT_NEAR(Position(), 0.25f, PagedScrollSnap::kEpsilon);
}

TEST_F(PagedScrollSnapTest, PulledPastTheFirstPageItSpringsBackAndSettlesThere) {
    Build(5);
    events_.clear();
    Swipe(150.0f, 30, 30);
    Engine::RunFrames(60);
    EXPECT_EQ(pager_->GetCurrentPage(), 0);
    EXPECT_NEAR(Position(), 0.0f, PagedScrollSnap::kEpsilon);
    EXPECT_EQ(events_.front(), "began 0");
    EXPECT_EQ(events_.back(), "settled 0");
    EXPECT_FALSE(pager_->moving());
}

TEST_F(PagedScrollSnapTest, OnePageTakesDragsFlicksAndButtonsAndStaysPut) {
    Build(1);
    EXPECT_EQ(pager_->pagePositions, (std::vector<float>{0.0f}));
    Swipe(-250.0f, 30, 30);
    Swipe(-100.0f, 5);
    Swipe(100.0f, 5);
    pager_->NextPage();
    Engine::RunFrames(10);
    EXPECT_EQ(pager_->GetCurrentPage(), 0);
    EXPECT_NEAR(scroll_->content()->anchoredPosition().x, 0.0f, 0.01f);
    EXPECT_EQ(events_.back(), "settled 0");
    EXPECT_FALSE(pager_->moving());

    pager_->GoToPage(1);
    EXPECT_TRUE(log_->Contains(LogType::Error, "no page 1"));
    EXPECT_EQ(pager_->GetCurrentPage(), 0);
}

TEST(PagedScrollSnapChoice, ThePageChosenFollowsTheDirectionUnlessToldToIgnoreIt) {
    const std::vector<float> five{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    struct Case {
        float position;
        int direction;
        bool ignoreDirection;
        int page;
    };
    const Case cases[] = {
        {0.40f, 0, true, 2},    // nearest
        {0.40f, 0, false, 1},   // no direction (a speed within -1..1): at or below
        {0.40f, -5, false, 2},  // moving to higher positions: above
        {0.30f, -5, false, 1},  // within a quarter page of a page behind: that one
        {0.60f, 5, false, 2},   // moving to lower positions: at or below
        {0.50f, 5, false, 2},   // on a page
        {-0.1f, 0, false, 0},   // past the first page
    };
    for (const Case& c : cases)
        EXPECT_EQ(PagedScrollSnap::FindNearestPage(five, c.direction, c.ignoreDirection, c.position), c.page)
            << c.position << " " << c.direction << " " << c.ignoreDirection;
    EXPECT_EQ(PagedScrollSnap::NearestPage(five, 0.125f), 0) << "the lower page on a tie";
    EXPECT_EQ(PagedScrollSnap::NearestPage({0.0f}, 0.7f), 0);
    EXPECT_EQ(PagedScrollSnap::FindNearestPage({0.0f}, -3, false, 0.5f), 0);
}

}  // namespace
}  // namespace quorvel
