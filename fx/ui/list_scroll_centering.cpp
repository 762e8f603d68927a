/*
 * Works out one content position per page at start, then glides the content to the nearest one
 * when a drag ends. HandleEndDrag chooses the target and sets moving_, and Update moves the
 * content until it is close enough. A new drag clears moving_, which stops Update from pulling
 * against the player.
 */
#include "fx/ui/list_scroll_centering.h"

#include <algorithm>

#include "engine/core/time.h"
#include "model/log/game_log.h"

namespace quorvel {

// With 5 pages, index 2 gives 0.5. A single page returns 0 and avoids dividing by zero.
float ListScrollCentering::Fraction(int i) const {
    return pageCount > 1 ? static_cast<float>(i) / static_cast<float>(pageCount - 1) : 0.0f;
}

void ListScrollCentering::Start() {
    scrollView_ = GetComponent<ScrollRect>();
    viewRect_ = GetComponent<RectTransform>();
    if (scrollView_) scrollView_->SetInertia(false);
    moving_ = false;
    snapPoints_.clear();
    if (!scrollView_ || !content || !viewRect_) {
        GameLog::Warning("ListScrollCentering '" + gameObject().name() +
                         "': needs a scroll view, its content and a rectangle; no paging");
        return;
    }
    if (pageCount > 0) {
        // Read before the loop below scrolls the view, as every snap point is measured from here.
        // With a width of 400 and 3 pages, the points lie 0, 400 and 800 to the left.
        const Vector3 first = content->transform().localPosition();
        const Vector3 last = first + Vector3(-1, 0, 0) * (viewRect_->rect().width * static_cast<float>(pageCount - 1));
        snapPoints_.reserve(static_cast<std::size_t>(pageCount));
        for (int i = 0; i < pageCount; ++i) {
            const float fraction = Fraction(i);
            scrollView_->SetHorizontalNormalizedPosition(fraction);
            snapPoints_.push_back(Vector3::Lerp(first, last, fraction));
        }
    }
    // The loop leaves the view on the last page, so the start page is set afterwards.
    scrollView_->SetHorizontalNormalizedPosition(Fraction(startPage - 1));
}

void ListScrollCentering::HandleEndDrag() {
    if (!scrollView_ || !content || !scrollView_->horizontal()) return;
    moving_ = true;
    target_ = Nearest(content->transform().localPosition());
}

Vector3 ListScrollCentering::Nearest(Vector3 position) const {
    if (snapPoints_.empty()) return Vector3::zero();
    Vector3 best = snapPoints_.front();
    float bestDistance = Vector3::Distance(position, best);
    for (const Vector3& p : snapPoints_) {
        const float d = Vector3::Distance(position, p);
        if (d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

void ListScrollCentering::Update() {
    if (!moving_ || !content) return;
    Transform& t = content->transform();
    // Covers a share of the remaining way: a frame of 0.02 seconds moves 0.2 of it. The clamp
    // keeps frames longer than 0.1 seconds from overshooting.
    t.SetLocalPosition(Vector3::Lerp(t.localPosition(), target_, std::clamp(Time::deltaTime() * kGlideRate, 0.0f, 1.0f)));
    if (Vector3::Distance(t.localPosition(), target_) < kArrived) moving_ = false;
}

}  // namespace quorvel
