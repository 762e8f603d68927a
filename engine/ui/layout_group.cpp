// Placing children in a grid.
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/object/game_object.h"
#include "engine/ui/rect_transform.h"

namespace quorvel {

// Sets one axis and leaves the other's size and position as they were, so a full placement takes
// two calls. Both anchors sit on the parent's upper-left corner, which makes sizeDelta the plain
// size.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    child.SetDriven(true);
    child.SetAnchorMin({0.0f, 1.0f});
    child.SetAnchorMax({0.0f, 1.0f});
    Vector2 sizeDelta = child.sizeDelta();
    Vector2 at = child.anchoredPosition();
    const Vector2 pivot = child.pivot();
    if (axis == 0) {
        sizeDelta.x = size;
        at.x = position + size * pivot.x;
    } else {
        sizeDelta.y = size;
        // Positions count downwards while y grows upwards, hence the minus signs. Position 10,
        // size 100 and pivot 0.5 give -60, which puts the top edge at -10.
        at.y = -position - size * (1.0f - pivot.y);
    }
    child.SetSizeDelta(sizeDelta);
    child.SetAnchoredPosition(at);
}

// Shares out the room left after padding by the alignment factor. Width 500, padding 10 on each
// side and 300 required leave 180; a factor of 0.5 gives 10 + 90 = 100. The surplus is negative
// when the block is too big.
float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
    const RectTransform* self = RectTransform::Of(gameObject());
    const Vector2 size = self ? self->rect().size() : Vector2::zero();
    const float available = axis == 0 ? size.x : size.y;
    const float needed = requiredSpace + (axis == 0 ? padding_.horizontal() : padding_.vertical());
    const float surplus = available - needed;
    const float alignment = axis == 0 ? AnchorColumn(childAlignment_) : AnchorRowFromTop(childAlignment_);
    return (axis == 0 ? padding_.left : padding_.top) + surplus * alignment;
}

void GridLayoutGroup::SetLayout() {
    const RectTransform* self = RectTransform::Of(gameObject());
    if (!self) return;
    // Counting first, placing second: no list of children is built.
    int n = 0;
    for (Transform* child : transform().children())
        if (child->gameObject().activeSelf() && RectTransform::Of(child->gameObject())) ++n;
    // Besides saving work, this keeps n at 1 or more for the clamps below, whose upper bound must
    // not fall under 1.
    if (n == 0) return;

    const Vector2 size = self->rect().size();
    const Vector2 pitch = cellSize_ + spacing_;
    int columns = 1, rows = 1;
    switch (constraint_) {
        case GridConstraint::FixedColumnCount:
            columns = constraintCount_;
            // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows. The setter
            // keeps the count at 1 or more, so the divisor is never 0.
            rows = (n + columns - 1) / columns;
            break;
        case GridConstraint::FixedRowCount:
            rows = constraintCount_;
            columns = (n + rows - 1) / rows;
            break;
        case GridConstraint::Flexible:
            // As many cells as fit (the small slack keeps an exact fit from rounding down).
            columns =
                pitch.x > 0.0f
                    ? std::max(1, static_cast<int>(std::floor(
                                      (size.x - padding().horizontal() + spacing_.x + 0.001f) / pitch.x)))
                    : 1;
            // One spacing is added because the last cell has none after it: height 320, cell 100
            // and spacing 10 give 330 / 110 = 3 rows.
            rows = pitch.y > 0.0f
                       ? std::max(1, static_cast<int>(std::floor(
                                         (size.y - padding().vertical() + spacing_.y + 0.001f) / pitch.y)))
                       : 1;
            break;
    }

    // perLine is where the index wraps; the used counts are the block's real extent. With 2
    // children and room for 5 columns, usedColumns is 2, so the alignment moves two cells, not
    // five.
    int perLine = 0, usedColumns = 0, usedRows = 0;
    if (startAxis_ == GridAxis::Horizontal) {
        perLine = columns;
        usedColumns = std::clamp(columns, 1, n);
        usedRows = std::clamp(rows, 1, (n + perLine - 1) / perLine);
    } else {
        perLine = rows;
        usedRows = std::clamp(rows, 1, n);
        usedColumns = std::clamp(columns, 1, (n + perLine - 1) / perLine);
    }
    const float requiredX = usedColumns * cellSize_.x + (usedColumns - 1) * spacing_.x;
    const float requiredY = usedRows * cellSize_.y + (usedRows - 1) * spacing_.y;
    const float startX = StartOffset(0, requiredX);
    const float startY = StartOffset(1, requiredY);
    const bool fromRight = startCorner_ == GridCorner::UpperRight || startCorner_ == GridCorner::LowerRight;
    const bool fromBottom = startCorner_ == GridCorner::LowerLeft || startCorner_ == GridCorner::LowerRight;

    int i = 0;
    // The filter must match the counting loop above, or the indices would run past the block
    // measured from n.
    for (Transform* child : transform().children()) {
        RectTransform* r =
            child->gameObject().activeSelf() ? RectTransform::Of(child->gameObject()) : nullptr;
        if (!r) continue;
        int x = startAxis_ == GridAxis::Horizontal ? i % perLine : i / perLine;
        int y = startAxis_ == GridAxis::Horizontal ? i / perLine : i % perLine;
        // Mirrors within the used cells: with 3 used columns, column 0 becomes 2.
        if (fromRight) x = usedColumns - 1 - x;
        if (fromBottom) y = usedRows - 1 - y;
        SetChildAlongAxis(*r, 0, startX + pitch.x * x, cellSize_.x);
        SetChildAlongAxis(*r, 1, startY + pitch.y * y, cellSize_.y);
        ++i;
    }
}

}  // namespace quorvel
