/*
 * Drives a scroll rect from page to page through a few flags that the drag handlers, Update and
 * LateUpdate share. A drag sets moving_ and clears snappedSinceDrag_; its release calls Snap,
 * which picks a page and lets BeginGlide record the start, target and times of the glide. Update
 * then writes the position each frame until it arrives, clears moving_ and reports the page. If no
 * glide could start at the release, snappedSinceDrag_ stays false and the per-frame checks try
 * again. Page changes by code share the same glide but skip the drag state.
 */
#include "ui/widgets/paged_scroll_snap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/ui/rect_transform.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Glides leave the scroll rect a token speed rather than none.
const Vector2 kRestVelocity{1.0f, 1.0f};

}  // namespace

void PagedScrollSnap::Start() {
    scroll_ = GetComponent<ScrollRect>();
    if (!scroll_) {
        GameLog::Error("paged scroll snap on '" + gameObject().name() + "' has no scroll rect; it stays off");
        SetEnabled(false);
        return;
    }
    scroll_->SetInertia(true);
    if (pageCount >= 1) {
        pagePositions.assign(static_cast<std::size_t>(pageCount), 0.0f);
        // A single page sits at 0 (its step would be 1 / 0).
        if (pageCount > 1) {
            // Five pages give a step of 1 / 4, so they sit at 0, 0.25, 0.5, 0.75 and 1.
            pageStep_ = 1.0f / static_cast<float>(pageCount - 1);
            for (int i = 0; i < pageCount; ++i) pagePositions[static_cast<std::size_t>(i)] = pageStep_ * static_cast<float>(i);
        }
    } else if (pagePositions.empty()) {
        pagePositions.push_back(0.0f);
    } else {
        pagePositions[0] = 0.0f;
    }
    // The width follows the number of positions rather than pageCount, so a list set by hand is
    // sized too: 5 positions at 800 make the content 4000 wide.
    if (pageWidth > 0.0f)
        if (const Ref<RectTransform>& content = scroll_->content())
            content->SetSizeWithCurrentAnchors(RectAxis::Horizontal,
                                               pageWidth * static_cast<float>(pagePositions.size()));
    // This first glide brings the view to the page nearest its initial position. moving_ is still
    // false, so it raises OnPageSettled but not OnNearestPage.
    Snap(true);
}

float PagedScrollSnap::Position() const {
    return scroll_ ? scroll_->horizontalNormalizedPosition() : 0.0f;
}

float PagedScrollSnap::HorizontalVelocity() const {
    return scroll_ ? scroll_->velocity().x : 0.0f;
}

int PagedScrollSnap::FindNearestPage(const std::vector<float>& positions, int direction, bool ignoreDirection,
                                     float position) {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    const float quarter = positions.size() >= 2 ? 0.25f * std::fabs(positions[1] - positions[0]) : 0.0f;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const float q = positions[i];
        const float distance = std::fabs(q - position);
        if (!(distance < bestDistance)) continue;
        // Moving towards higher positions (a negative speed) takes pages above, otherwise pages at or below.
        const bool onItsWay = (direction < 0) != (position - q >= 0.0f);
        if (onItsWay || ignoreDirection || distance < quarter) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

int PagedScrollSnap::NearestPage(const std::vector<float>& positions, float position) {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const float distance = std::fabs(positions[i] - position);
        if (distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

bool PagedScrollSnap::CanGlide() const {
    if (!scroll_ || !scroll_->horizontal() || !snapEnabled) return false;
    const float p = Position();
    // The allowed range is -0.01 to 1.01. Content pulled farther past an end gets no glide until
    // it has come back.
    return p > -10.0f * kEpsilon && p < 1.0f + 10.0f * kEpsilon;
}

// The caller must have set snapTime_ and checked CanGlide first, and target must be a valid index.
// currentPage_ changes here, at the start of the glide and not on arrival.
void PagedScrollSnap::BeginGlide(int target) {
    glideTarget_ = pagePositions[static_cast<std::size_t>(target)];
    gliding_ = true;
    snappedSinceDrag_ = true;
    scroll_->SetVelocity(kRestVelocity);
    glideStartPosition_ = Position();
    currentPage_ = target;
    glideStartTime_ = Time::time();
    glideEndTime_ = glideStartTime_ + snapTime_;
}

void PagedScrollSnap::Snap(bool fixedTime) {
    if (!scroll_ || pagePositions.empty()) return;
    const Vector2 velocity = scroll_->velocity();
    // A speed of 20 gives 20 / 400 = 0.05 s; from 40 upwards the time is capped at 0.1 s.
    snapTime_ = fixedTime ? kFixedSnapSeconds : std::min(std::fabs(velocity.x) / kSnapSpeedDivisor, kFixedSnapSeconds);
    // Speeds between -1 and 1 count as no direction.
    const int direction = static_cast<int>(velocity.x);
    int target = FindNearestPage(pagePositions, direction, fixedTime, Position());
    // A flick that has not left its page yet still moves one page its way.
    if (target == dragStartPage_ && velocity.sqrMagnitude() > flickSpeed * flickSpeed) {
        if (velocity.x < 0.0f)
            target = dragStartPage_ + 1;
        else if (velocity.x > 1.0f)
            target = dragStartPage_ - 1;
        target = std::clamp(target, 0, static_cast<int>(pagePositions.size()) - 1);
    }
    if (CanGlide()) BeginGlide(target);
    // The next drag measures its start page anew. A drag that begins before another snap keeps the
    // earlier one.
    startPagePending_ = true;
}

void PagedScrollSnap::GlideBy(int step) {
    if (!scroll_ || dragging_ || pagePositions.empty()) return;
    const int target = std::clamp(currentPage_ + step, 0, static_cast<int>(pagePositions.size()) - 1);
    if (target == currentPage_ || !CanGlide()) return;
    // Raised before BeginGlide changes currentPage_, so listeners receive the page being left. At
    // an end of the pager the clamped target equals the current page and no event fires.
    OnDragBegan.Raise(currentPage_);
    moving_ = true;
    snapTime_ = kFixedSnapSeconds;
    BeginGlide(target);
    startPagePending_ = true;
}

void PagedScrollSnap::GoToPage(int index) {
    if (index < 0 || index >= static_cast<int>(pagePositions.size())) {
        GameLog::Error("paged scroll snap: no page " + std::to_string(index) + " of " +
                       std::to_string(pagePositions.size()));
        return;
    }
    currentPage_ = index;
    // A glide under way would carry the view back to its own target.
    gliding_ = false;
    // With moving_ cleared, the checks in Update and LateUpdate do not start a new glide after the
    // jump. A drag in progress keeps it, since its release still needs a snap.
    if (!dragging_) moving_ = false;
    if (!scroll_) return;
    scroll_->SetVelocity(kRestVelocity);
    scroll_->SetHorizontalNormalizedPosition(pagePositions[static_cast<std::size_t>(index)]);
}

void PagedScrollSnap::Update() {
    if (!scroll_) return;
    if (moving_) OnNearestPage.Raise(NearestPage(pagePositions, Position()));
    if (dragging_) return;
    if (gliding_) {
        // A glide of no length (a release at rest) lands at once.
        const float t = glideEndTime_ > glideStartTime_
                            ? Mathf::InverseLerp(glideStartTime_, glideEndTime_, Time::time())
                            : 1.0f;
        // The position is worked out from the fixed start and target, not added up frame by frame,
        // so uneven frames cannot make the glide miss its page.
        scroll_->SetHorizontalNormalizedPosition(Mathf::Lerp(glideStartPosition_, glideTarget_, t));
        if (std::fabs(Position() - glideTarget_) < kEpsilon) {
            scroll_->SetVelocity(kRestVelocity);
            gliding_ = false;
            moving_ = false;
            // The flags are cleared before the event, so a listener sees a pager at rest and may
            // start the next glide from its handler.
            OnPageSettled.Raise(currentPage_);
        }
    }
    // Repeats the release check while no glide has begun, for example when the content was let go
    // too far past an end for CanGlide.
    if (!dragging_ && !gliding_ && !snappedSinceDrag_ && moving_) OnEndDrag();
}

void PagedScrollSnap::LateUpdate() {
    if (!scroll_) return;
    // Unlike the release, this snap heeds the direction of travel and scales the glide time with
    // the remaining speed.
    if (!snappedSinceDrag_ && !gliding_ && !dragging_ && std::fabs(HorizontalVelocity()) < settleSpeed && moving_)
        Snap(false);
}

void PagedScrollSnap::OnBeginDrag(PointerEventData&) {
    if (!scroll_) return;
    if (startPagePending_) {
        dragStartPage_ = FindNearestPage(pagePositions, static_cast<int>(HorizontalVelocity()), true, Position());
        startPagePending_ = false;
    }
    OnDragBegan.Raise(currentPage_);
    gliding_ = false;
    snappedSinceDrag_ = false;
    dragging_ = true;
    moving_ = true;
}

void PagedScrollSnap::OnEndDrag(PointerEventData&) {
    OnEndDrag();
}

void PagedScrollSnap::OnEndDrag() {
    // A faster release starts nothing here. snappedSinceDrag_ stays false, and the content coasts
    // until a later check finds it slow enough.
    if (scroll_ && std::fabs(HorizontalVelocity()) < settleSpeed) Snap(true);
    dragging_ = false;
}

}  // namespace quorvel
