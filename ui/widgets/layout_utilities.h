// Layout helpers for UI rectangles: sizing about the pivot and placing edges or corners at a world point
// (RectTransformEdges), a component that fits its rectangle between reference objects and pins it to
// another (OrientationLayout), and a horizontal page strip that snaps its scroll view to a page and
// enlarges the centred item (HorizontalPageLayout).
#pragma once

#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace quorvel {

// Positions are the transform's world position (z kept); sizes are the rectangle's own.
class RectTransformEdges {
  public:
    static void SetDefaultScale(Transform& transform);
    static void SetPivotAndAnchors(RectTransform& rect, Vector2 v);
    static Vector2 GetSize(const RectTransform& rect);
    static float GetWidth(const RectTransform& rect);
    static float GetHeight(const RectTransform& rect);
    static void SetPositionXY(Transform& transform, float x, float y);
    // Grows or shrinks the rectangle about its pivot.
    static void SetSize(RectTransform& rect, Vector2 size);
    static void SetWidth(RectTransform& rect, float width);
    static void SetHeight(RectTransform& rect, float height);
    static void SetLeftEdge(RectTransform& rect, float x);
    static void SetRightEdge(RectTransform& rect, float x);
    static void SetBottomEdge(RectTransform& rect, float y);
    static void SetTopEdge(RectTransform& rect, float y);
    static void SetBottomLeftCorner(RectTransform& rect, float x, float y);
    static void SetTopLeftCorner(RectTransform& rect, float x, float y);
    static void SetBottomRightCorner(RectTransform& rect, float x, float y);
    static void SetTopRightCorner(RectTransform& rect, float x, float y);
};

// 0 none; 1 top edge, 2 bottom edge, 3 left edge, 4 right edge at the target; 5 top-right,
// 6 bottom-right, 7 top-left, 8 bottom-left corner at the target.
struct EdgeAnchorRule {
    Ref<Transform> target;
    int anchorMode = 0;
};

// Any reference may be missing; a rule without a target (or with mode 0) pins nothing.
struct EdgeFitSettings {
    EdgeAnchorRule anchorRule;
    Ref<Transform> bottomReference;
    Ref<Transform> rightReference;
    Ref<Transform> topReference;
    Ref<Transform> leftReference;
};

// The screen's orientation as the layouts compare it: 0 landscape (or square), 1 portrait.
int CurrentScreenOrientation();

class OrientationLayout : public Behaviour {
  public:
    enum ApplyMode { kAtStart = 0, kOnEnable = 1, kEveryFrame = 2, kOnOrientationChange = 3 };

    EdgeFitSettings settings;
    int applyMode = kAtStart;
    int lastOrientation = 0;
    Ref<RectTransform> rect;

    void Apply();

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
};

class HorizontalPageLayout : public Behaviour {
  public:
    static constexpr float kSnapSpeed = 800.0f;
    static constexpr float kCentredScale = 1.5f;

    Ref<GridLayoutGroup> grid;
    Ref<RectTransform> rect;
    Ref<ScrollRect> scroll;
    Vector2 target{};
    bool settled = false;
    float lerpFactor = 0.0f;

    // Leaves the content where the player puts it.
    void StopSnapping() { settled = true; }
    // Aims at the nearest page, kept inside the strip.
    void SnapToNearestPage();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    float Pitch() const;
};

}  // namespace quorvel
