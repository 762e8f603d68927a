// ListScrollCentering: pages a horizontal scroll view. Pages are as wide as the view's own rectangle;
// when the player lets go of a drag the content glides to the nearest page (the first of two equally
// close), and a new drag takes over at once.
#pragma once

#include <vector>

#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace quorvel {

class ListScrollCentering : public Behaviour, public IBeginDragHandler, public IEndDragHandler {
  public:
    static constexpr float kGlideRate = 10.0f;  // share of the way per second
    static constexpr float kArrived = 0.001f;

    Ref<RectTransform> content;
    int pageCount = 1;
    int startPage = 1;  // counted from 1

    const std::vector<Vector3>& snapPoints() const { return snapPoints_; }
    Vector3 target() const { return target_; }
    bool moving() const { return moving_; }

    void HandleBeginDrag() { moving_ = false; }
    void HandleEndDrag();
    void OnBeginDrag(PointerEventData&) override { HandleBeginDrag(); }
    void OnEndDrag(PointerEventData&) override { HandleEndDrag(); }
    // The closest snap point (the first of equally close ones); the origin without any.
    Vector3 Nearest(Vector3 position) const;

  protected:
    void Start() override;
    void Update() override;

  private:
    // i / (pageCount - 1), 0 with a single page.
    float Fraction(int i) const;

    Ref<ScrollRect> scrollView_;
    Ref<RectTransform> viewRect_;
    std::vector<Vector3> snapPoints_;
    Vector3 target_;
    bool moving_ = false;
};

}  // namespace quorvel
