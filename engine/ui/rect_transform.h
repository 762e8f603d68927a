// RectTransform: a UI element's rectangle placed in its parent's: anchors, pivot, size delta and anchored
// position. It places its object's transform, so world positions (screen pixels under a canvas) follow the
// layout, and it takes over a move made through the transform (a tween, SetPosition) as a new anchored
// position.
#pragma once

#include <array>

#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/render/rect.h"

namespace quorvel {

class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectMask2D;

// The UI components on an element's object, for the walks that draw, hit-test and lay out every frame.
struct UiParts {
    static constexpr int kMaxGraphics = 4;
    std::array<Graphic*, kMaxGraphics> graphics{};
    int graphicCount = 0;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    LayoutGroup* layout = nullptr;
};

enum class RectAxis { Horizontal, Vertical };
enum class RectEdge { Left, Right, Bottom, Top };

class RectTransform final : public Component {
  public:
    // Normalised points of the parent's rectangle: equal anchors pin the element to a point, apart
    // they stretch it with the parent.
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    // Normalised point of the element's own rectangle that its position refers to and it scales about.
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    // The size beyond what the anchors give: the whole size for pinned anchors.
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    // The pivot's offset from the anchors' reference point (the anchors interpolated by the pivot).
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    // The lower-left and upper-right corners' offsets from the lower-left and upper-right anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The element's rectangle in its own space, relative to the pivot.
    Rect rect() const;
    // The same rectangle in the parent's space (relative to the parent's pivot).
    Rect rectInParent() const;
    // Corners in world space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The same from the placement as it stands (UI passes that place top down use it).
    std::array<Vector3, 4> GetWorldCornersAsPlaced() const;
    std::array<Vector3, 4> GetLocalCorners() const;
    // The screen-aligned box around the world corners.
    Rect WorldRect() const;

    // Sets the size along one axis, keeping the anchors (the size delta takes the difference).
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Pins the element to one edge of its parent at an inset, with a size along that axis.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    // The rect transform on the parent object, or none for a root or a parent without one.
    RectTransform* parentRect() const;
    // The rect transform of an object; none when it has none.
    static RectTransform* Of(const GameObject& object);

    // Writes the layout into the transform's local position (after taking over a move made through the
    // transform since the last placement). Placing is cheap and idempotent; UI passes call it top down.
    void Place();
    // Places every element from the root down to this one.
    void PlaceChain();
    // Places this element and everything below it.
    void PlaceTree();

    // The UI components on this object (the first of each kind, up to four graphics), found again when
    // the object's component list changes.
    const UiParts& parts() const;

    // Driven by a canvas (its root rectangle) or a layout group: set by the driver for information.
    bool driven() const { return driven_; }
    void SetDriven(bool value) { driven_ = value; }

  private:
    Vector2 AnchorReference() const;
    void Changed(bool sizeOrShape);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    mutable Vector2 anchoredPosition_{0.0f, 0.0f};
    // What the last placement wrote, and under which parent: a different local position since then is a
    // move made through the transform.
    mutable bool placed_ = false;
    mutable Vector2 placedLocal_{0.0f, 0.0f};
    mutable const Transform* placedParent_ = nullptr;
    // The parent's rect transform, looked up again when the parent changes.
    mutable const Transform* cachedParentTransform_ = nullptr;
    mutable RectTransform* cachedParentRect_ = nullptr;
    bool driven_ = false;
    mutable UiParts parts_;
    mutable std::size_t partsCount_ = 0;
    mutable const Component* partsLast_ = nullptr;

    void AdoptTransformMove() const;
};

// Point tests and conversions between screen points and UI rectangles (screen pixels from the lower-left).
class RectTransformUtility {
  public:
    // The point inside the rectangle's world corners (any rotation or scale).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
    // The screen point in the rectangle's own space (relative to its pivot); false for a rectangle whose
    // plane is seen edge-on. The camera is accepted for callers' symmetry: canvases live in screen space.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   Vector2& localPoint);
    // The screen-aligned box around four corners.
    static Rect Bounds(const std::array<Vector3, 4>& corners);
    // Point in the convex quad given by four corners in order (lower-left, upper-left, upper-right,
    // lower-right).
    static bool QuadContains(const std::array<Vector3, 4>& corners, Vector2 point);
};

}  // namespace quorvel
