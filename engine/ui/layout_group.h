// Layout groups: components that place the rect transforms of their active children. The canvas layout
// pass calls SetLayout on each before it goes down into the children.
#pragma once

#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/ui/ui_types.h"

namespace quorvel {

class RectTransform;

class LayoutGroup : public Behaviour {
  public:
    // Arranges the children now; called by the layout pass, callable any time.
    virtual void SetLayout() = 0;

    RectOffset padding() const { return padding_; }
    void SetPadding(RectOffset padding) { padding_ = padding; }
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor alignment) { childAlignment_ = alignment; }

  protected:
    LayoutGroup() = default;
    void OnEnable() override { SetLayout(); }
    // Pins a child to the upper-left of this rectangle at `position` from there along one axis (0 x, 1 y),
    // with that size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    // Where the block of children starts along an axis, given the room they need (without padding).
    float StartOffset(int axis, float requiredSpace) const;

  private:
    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Children in cells of one size, row by row (or column by column), from a chosen corner.
class GridLayoutGroup : public LayoutGroup {
  public:
    void SetLayout() override;

    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(Vector2 size) { cellSize_ = size; }
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 spacing) { spacing_ = spacing; }
    GridCorner startCorner() const { return startCorner_; }
    void SetStartCorner(GridCorner corner) { startCorner_ = corner; }
    GridAxis startAxis() const { return startAxis_; }
    void SetStartAxis(GridAxis axis) { startAxis_ = axis; }
    GridConstraint constraint() const { return constraint_; }
    void SetConstraint(GridConstraint constraint) { constraint_ = constraint; }
    // Columns or rows for the fixed constraints; at least 1.
    int constraintCount() const { return constraintCount_; }
    void SetConstraintCount(int count) { constraintCount_ = count < 1 ? 1 : count; }

  private:
    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_{0.0f, 0.0f};
    GridCorner startCorner_ = GridCorner::UpperLeft;
    GridAxis startAxis_ = GridAxis::Horizontal;
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace quorvel
