// PagedScrollSnap: turns the horizontal scroll rect on its object into a pager. The content holds a
// number of equally spaced pages; whenever the player lets go (or the content has slowed down) the view
// glides to one page and stops there, and a quick flick moves one page in its direction even when the
// content has not travelled half a page. Three events tell the owner when a drag begins, which page is
// nearest while the content moves and on which page it settled.
//
// Positions are the scroll rect's horizontal normalised position: page i of n sits at i / (n - 1).
#pragma once

#include <vector>

#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/scroll_rect.h"

namespace quorvel {

class PagedScrollSnap : public Behaviour, public IBeginDragHandler, public IEndDragHandler {
  public:
    // How close (normalised) counts as arrived; ten times it is how far past an end a glide may start.
    static constexpr float kEpsilon = 0.001f;
    static constexpr float kFixedSnapSeconds = 0.1f;
    // Canvas units per second of release speed per second of glide, for the speed-scaled glide.
    static constexpr float kSnapSpeedDivisor = 400.0f;

    // Settings.
    int pageCount = 1;
    // Used as they are (first one set to 0) when the page count is 0 or less; rebuilt otherwise.
    std::vector<float> pagePositions;
    // Canvas units per second: a release faster than this is a flick.
    float flickSpeed = 400.0f;
    // Canvas units per second: a release slower than this snaps at once, a faster one first coasts. By
    // default no swipe is that fast, so a flick moves one page and never coasts across several.
    float settleSpeed = 20000.0f;
    bool snapEnabled = true;
    // When above 0, the content is made this wide per page at start (it has no size of its own to hold
    // the pages).
    float pageWidth = 0.0f;

    // With the current page, when a drag begins.
    Event<int> OnDragBegan;
    // Every frame while the content moves, with the page nearest to the position.
    Event<int> OnNearestPage;
    // With the current page, when a glide ends.
    Event<int> OnPageSettled;

    int GetCurrentPage() const { return currentPage_; }
    // Jumps to the page at once, ending any glide; no event. A page outside the pager is refused (logged).
    void GoToPage(int index);
    // Glides to the page beside the current one, as a swipe would: drag-began, nearest and settled fire.
    void NextPage() { GlideBy(1); }
    void PreviousPage() { GlideBy(-1); }
    // Starts a glide to the chosen page: 0.1 s when fixedTime, else as long as the release speed says.
    void Snap(bool fixedTime);

    // The best page for a release at `position` moving in `direction` (its sign): the nearest page on the
    // side it moves to, or the nearest at all when ignoreDirection, or one within a quarter page.
    static int FindNearestPage(const std::vector<float>& positions, int direction, bool ignoreDirection,
                               float position);
    // The nearest page, the lowest on ties.
    static int NearestPage(const std::vector<float>& positions, float position);

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    // The end of a drag, also checked every frame after the release while the content coasts.
    void OnEndDrag();

    bool gliding() const { return gliding_; }
    bool moving() const { return moving_; }
    // The length of the last glide.
    float snapTime() const { return snapTime_; }

  protected:
    void Start() override;
    void Update() override;
    // The settle check: a coasting content slow enough gets its glide here.
    void LateUpdate() override;

  private:
    float Position() const;
    float HorizontalVelocity() const;
    // Whether a glide may start now: a horizontal view, snapping on, the content not far past an end.
    bool CanGlide() const;
    void BeginGlide(int target);
    void GlideBy(int step);

    Ref<ScrollRect> scroll_;
    int currentPage_ = 0;
    float snapTime_ = 0.0f;
    float pageStep_ = 0.0f;
    bool gliding_ = false;
    float glideTarget_ = 0.0f;
    bool startPagePending_ = true;
    int dragStartPage_ = 0;
    bool snappedSinceDrag_ = false;
    bool dragging_ = false;
    bool moving_ = false;
    float glideStartPosition_ = 0.0f;
    float glideStartTime_ = 0.0f;
    float glideEndTime_ = 0.0f;
};

}  // namespace quorvel
