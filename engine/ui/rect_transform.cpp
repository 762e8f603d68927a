// RectTransform layout arithmetic and placement of the transform.
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/object/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"

namespace quorvel {

namespace {

// Each axis has its own factor, so a pivot can be passed directly as t.
Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

// Returns a reference, so one axis of a vector can be assigned through it; the const overload
// below only reads.
float& Axis(Vector2& v, RectAxis axis) {
    return axis == RectAxis::Horizontal ? v.x : v.y;
}

float Axis(const Vector2& v, RectAxis axis) {
    return axis == RectAxis::Horizontal ? v.x : v.y;
}

}  // namespace

// Gives null when the object has no rect transform; callers take that to mean it has no part in UI
// layout.
RectTransform* RectTransform::Of(const GameObject& object) {
    // By exact type (nothing derives from it): far cheaper than a cast on every component, and this
    // runs for every element of every frame.
    for (const auto& c : object.components()) {
        Component* p = c.get();
        if (typeid(*p) == typeid(RectTransform)) return static_cast<RectTransform*>(p);
    }
    return nullptr;
}

// Sorts the object's components by kind once and keeps the result until the component count or the
// last component differs from the remembered one. Graphics are kept in component order up to
// kMaxGraphics; of groups, masks and layouts the first one counts.
const UiParts& RectTransform::parts() const {
    const auto& list = gameObject().components();
    const Component* last = list.empty() ? nullptr : list.back().get();
    if (list.size() == partsCount_ && last == partsLast_) return parts_;
    partsCount_ = list.size();
    partsLast_ = last;
    parts_ = UiParts{};
    for (const auto& c : list) {
        Component* p = c.get();
        if (auto* g = dynamic_cast<Graphic*>(p); g && parts_.graphicCount < UiParts::kMaxGraphics)
            parts_.graphics[static_cast<std::size_t>(parts_.graphicCount++)] = g;
        if (auto* g = dynamic_cast<CanvasGroup*>(p); g && !parts_.group) parts_.group = g;
        if (auto* m = dynamic_cast<RectMask2D*>(p); m && !parts_.mask) parts_.mask = m;
        if (auto* l = dynamic_cast<LayoutGroup*>(p); l && !parts_.layout) parts_.layout = l;
    }
    return parts_;
}

RectTransform* RectTransform::parentRect() const {
    const Transform* parent = transform().parent();
    // A null result is not trusted as cached: the lookup runs again on each call, so a rect
    // transform added to the parent later is found.
    if (parent != cachedParentTransform_ || !cachedParentRect_ || cachedParentRect_->IsDestroyed()) {
        cachedParentTransform_ = parent;
        cachedParentRect_ = parent ? Of(parent->gameObject()) : nullptr;
    }
    return cachedParentRect_;
}

// Computed on demand by recursion up through the parent rects, with the origin at the element's
// own pivot. Parent width 800, anchors 0 to 1, sizeDelta -20 and pivot 0.5 give width 780 and x =
// -390. Without a parent rect the size is sizeDelta alone.
Rect RectTransform::rect() const {
    const RectTransform* parent = parentRect();
    const Vector2 parentSize = parent ? parent->rect().size() : Vector2::zero();
    const Vector2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                       parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The same rectangle measured from the parent's pivot, since AnchorReference is in the parent's
// space.
Rect RectTransform::rectInParent() const {
    const Rect own = rect();
    const Vector2 at = AnchorReference() + anchoredPosition();
    return {at.x + own.x, at.y + own.y, own.width, own.height};
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    const Rect parentRectangle = parent ? parent->rect() : Rect();
    const Vector2 a = Lerp2(anchorMin_, anchorMax_, pivot_);
    return {parentRectangle.x + parentRectangle.width * a.x,
            parentRectangle.y + parentRectangle.height * a.y};
}

// --- properties -----------------------------------------------------------------------------------

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == anchorMin_) return;
    // Must come before the anchor changes: after a change of parent the adoption computes
    // anchoredPosition_ from AnchorReference, which has to use the old anchors. The pivot setter
    // keeps the same order.
    AdoptTransformMove();
    anchorMin_ = v;
    Changed(true);
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == anchorMax_) return;
    AdoptTransformMove();
    anchorMax_ = v;
    Changed(true);
}

void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot_) return;
    AdoptTransformMove();
    pivot_ = v;
    Changed(true);
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    AdoptTransformMove();
    sizeDelta_ = v;
    Changed(true);
}

// Takes in moves made directly on the transform first, so the value returned matches where the
// element now is.
Vector2 RectTransform::anchoredPosition() const {
    AdoptTransformMove();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    AdoptTransformMove();
    // An element not placed yet goes on even with an equal value, so that its transform gets
    // written.
    if (v == anchoredPosition_ && placed_) return;
    anchoredPosition_ = v;
    Changed(false);
}

// The lower-left corner relative to the lower-left anchor; offsetMax is the upper-right
// counterpart.
Vector2 RectTransform::offsetMin() const {
    const Vector2 p = anchoredPosition();
    return {p.x - sizeDelta_.x * pivot_.x, p.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    const Vector2 p = anchoredPosition();
    return {p.x + sizeDelta_.x * (1.0f - pivot_.x), p.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

// Moves the lower-left corner and keeps the upper-right one. With sizeDelta 100, pivot 0.5 and
// position 50, going from 0 to 20 gives size 80 and position 60, and offsetMax stays 100. Reading
// offsetMin first also adopts any transform move, so the fields can be written directly.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 current = offsetMin();
    const Vector2 d{v.x - current.x, v.y - current.y};
    if (d == Vector2::zero()) return;
    sizeDelta_ = {sizeDelta_.x - d.x, sizeDelta_.y - d.y};
    anchoredPosition_ = {anchoredPosition_.x + d.x * (1.0f - pivot_.x),
                         anchoredPosition_.y + d.y * (1.0f - pivot_.y)};
    Changed(true);
}

// The mirror case, with offsetMin fixed: from size 100, position 50 and pivot 0.5, moving the
// maximum from 100 to 130 gives size 130 and position 65.
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 current = offsetMax();
    const Vector2 d{v.x - current.x, v.y - current.y};
    if (d == Vector2::zero()) return;
    sizeDelta_ = {sizeDelta_.x + d.x, sizeDelta_.y + d.y};
    anchoredPosition_ = {anchoredPosition_.x + d.x * pivot_.x, anchoredPosition_.y + d.y * pivot_.y};
    Changed(true);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const RectTransform* parent = parentRect();
    const float parentSize = parent ? Axis(parent->rect().size(), axis) : 0.0f;
    Vector2 delta = sizeDelta_;
    // Subtracts what the anchors already contribute: size 300 in a parent 800 wide with anchors 0
    // to 1 needs a delta of -500. With equal anchors the delta is the size itself.
    Axis(delta, axis) = size - parentSize * (Axis(anchorMax_, axis) - Axis(anchorMin_, axis));
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    const RectAxis axis =
        edge == RectEdge::Left || edge == RectEdge::Right ? RectAxis::Horizontal : RectAxis::Vertical;
    const bool far = edge == RectEdge::Right || edge == RectEdge::Top;
    AdoptTransformMove();
    // Both anchors go to the named edge, so the element stops stretching on this axis; the other
    // axis is left alone.
    Axis(anchorMin_, axis) = Axis(anchorMax_, axis) = far ? 1.0f : 0.0f;
    Axis(sizeDelta_, axis) = size;
    const float p = Axis(pivot_, axis);
    // From the far edge the offset runs backwards: inset 10, size 100 and pivot 0.5 give -10 - 50
    // = -60, from the near edge 10 + 50 = 60.
    Axis(anchoredPosition_, axis) = far ? -inset - size * (1.0f - p) : inset + size * p;
    Changed(true);
}

// --- placement ------------------------------------------------------------------------------------

void RectTransform::AdoptTransformMove() const {
    if (!placed_) return;
    const Transform& t = transform();
    const Vector3 local = t.localPosition();
    if (t.parent() != placedParent_) {
        // Moved to another parent: the element stays where its transform now puts it.
        placedParent_ = t.parent();
        anchoredPosition_ = Vector2(local.x, local.y) - AnchorReference();
        placedLocal_ = {local.x, local.y};
        return;
    }
    if (local.x != placedLocal_.x || local.y != placedLocal_.y) {
        // Under the same parent only the distance moved is added: placed at x = 40 and found at
        // 55, the anchored x grows by 15.
        anchoredPosition_ = {anchoredPosition_.x + local.x - placedLocal_.x,
                             anchoredPosition_.y + local.y - placedLocal_.y};
        placedLocal_ = {local.x, local.y};
    }
}

// Writes the computed position to the transform. Outside moves are adopted first, otherwise they
// would be overwritten here. The transform's z is kept, and an unchanged position is not written
// again.
void RectTransform::Place() {
    AdoptTransformMove();
    Transform& t = transform();
    const Vector2 at = AnchorReference() + anchoredPosition_;
    const Vector3 local = t.localPosition();
    if (local.x != at.x || local.y != at.y) t.SetLocalPosition({at.x, at.y, local.z});
    placed_ = true;
    // Remembered so that the next adoption does not take this write for an outside move.
    placedLocal_ = at;
    placedParent_ = t.parent();
}

// Brings this element and its ancestors up to date, stopping at the first parent without a rect
// transform. Siblings and children are not touched.
void RectTransform::PlaceChain() {
    if (RectTransform* parent = parentRect()) parent->PlaceChain();
    Place();
}

namespace {
// Passes through objects without a rect transform to reach elements further down. PlaceTree calls
// back into this, so the two together walk the whole subtree.
void PlaceBelow(const Transform& t) {
    for (Transform* child : t.children()) {
        if (RectTransform* r = RectTransform::Of(child->gameObject()))
            r->PlaceTree();
        else
            PlaceBelow(*child);
    }
}
}  // namespace

void RectTransform::PlaceTree() {
    Place();
    PlaceBelow(transform());
}

void RectTransform::Changed(bool sizeOrShape) {
    if (IsDestroyed()) return;
    Place();
    // Children are anchored to this rect, so a new size or pivot moves them. A mere change of
    // position does not, because their local positions are relative to this transform.
    if (sizeOrShape) PlaceBelow(transform());
}

// In order around the edge: lower left, upper left, upper right, lower right. QuadContains relies
// on neighbours being adjacent and on 0-2 and 1-3 being the diagonals.
std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // Placement writes to the transforms, hence the cast in a const query.
    const_cast<RectTransform*>(this)->PlaceChain();
    return GetWorldCornersAsPlaced();
}

// Reads the transforms as they stand, without placing; pending layout changes show only after
// PlaceTree or PlaceChain has run.
std::array<Vector3, 4> RectTransform::GetWorldCornersAsPlaced() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    // All four up the hierarchy in one walk, as Transform::TransformPoint composes each level; UI
    // elements are seldom turned, so an unturned level skips its rotation.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        const Vector3 s = t->localScale(), p = t->localPosition();
        const Quaternion q = t->localRotation();
        const bool turned = q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f;
        for (Vector3& c : corners) {
            // Scale, then rotation, then translation: another order would give different corners
            // on a turned or unevenly scaled level.
            c = Vector3(c.x * s.x, c.y * s.y, c.z * s.z);
            if (turned) c = q * c;
            c = c + p;
        }
    }
    return corners;
}

Rect RectTransform::WorldRect() const {
    return RectTransformUtility::Bounds(GetWorldCorners());
}

// --- point tests ----------------------------------------------------------------------------------

Rect RectTransformUtility::Bounds(const std::array<Vector3, 4>& c) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransformUtility::QuadContains(const std::array<Vector3, 4>& c, Vector2 p) {
    // Inside a convex quad: on the same side of every edge (either winding, since a mirrored scale turns
    // it around). A quad of no area contains nothing.
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3& a = c[i];
        const Vector3& b = c[(i + 1) % 4];
        // The sign tells the side of the edge. A point exactly on an edge gives 0 and counts for
        // neither side, so border points are inside.
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 0.0f)
            ++positive;
        else if (cross < 0.0f)
            ++negative;
    }
    if (positive > 0 && negative > 0) return false;
    // The cross product of the diagonals, twice the area. It is needed because a quad shrunk to a
    // single point gives 0 for each edge when tested at that point, which the sign test lets
    // through.
    const float area = (c[2].x - c[0].x) * (c[3].y - c[1].y) - (c[3].x - c[1].x) * (c[2].y - c[0].y);
    return area != 0.0f;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    return QuadContains(rect.GetWorldCorners(), screenPoint);
}

// The result is in the element's own space, with the pivot at the origin, and may lie outside its
// rectangle. On false, localPoint is left untouched.
bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
    const_cast<RectTransform&>(rect).PlaceChain();
    const Transform& t = rect.transform();
    // The screen point seen straight along +z meets the element's plane.
    const Vector3 origin = t.position();
    const Vector3 normal = t.rotation() * Vector3::forward();
    const Vector3 from{screenPoint.x, screenPoint.y, 0.0f};
    const float facing = normal.z;
    // An element seen edge-on has no single meeting point, and the division below would blow up.
    if (std::fabs(facing) < 1e-6f) return false;
    // Solves the plane equation for the distance along z: an unturned element at z = 5 has normal
    // (0, 0, 1), so along is 5.
    const float along = Vector3::Dot(normal, origin - from) / facing;
    const Vector3 hit{from.x, from.y, from.z + along};
    const Vector3 local = t.InverseTransformPoint(hit);
    localPoint = {local.x, local.y};
    return true;
}

}  // namespace quorvel
