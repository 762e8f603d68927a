// ScrollRect: a viewport over a larger content the player drags or scrolls. After a release the content
// keeps its velocity and slows down (inertia); past its ends it springs back (elastic), stops (clamped)
// or goes on (unrestricted). Its normalised positions run 0..1 along each axis (0 left and bottom), and
// scrollbars, when given, follow it and move it. It steps on unscaled time, in its late update.
#pragma once

#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/render/rect.h"
#include "engine/ui/event_handlers.h"

namespace quorvel {

class RectTransform;
class Scrollbar;

enum class ScrollMovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    const Ref<RectTransform>& content() const { return content_; }
    void SetContent(Ref<RectTransform> content) { content_ = std::move(content); }
    // The visible window; this object's rectangle when none is set.
    const Ref<RectTransform>& viewport() const { return viewport_; }
    void SetViewport(Ref<RectTransform> viewport) { viewport_ = std::move(viewport); }
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool value) { horizontal_ = value; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool value) { vertical_ = value; }
    ScrollMovementType movementType() const { return movementType_; }
    void SetMovementType(ScrollMovementType type) { movementType_ = type; }
    // Seconds the spring takes back from past an end.
    float elasticity() const { return elasticity_; }
    void SetElasticity(float seconds) { elasticity_ = seconds; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool value) { inertia_ = value; }
    // The share of the velocity left after one second.
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float rate) { decelerationRate_ = rate; }
    // Canvas units per wheel step.
    float scrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float value) { scrollSensitivity_ = value; }
    const Ref<Scrollbar>& horizontalScrollbar() const { return horizontalScrollbar_; }
    void SetHorizontalScrollbar(Ref<Scrollbar> bar);
    const Ref<Scrollbar>& verticalScrollbar() const { return verticalScrollbar_; }
    void SetVerticalScrollbar(Ref<Scrollbar> bar);

    // Canvas units per second of the content.
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 velocity) { velocity_ = velocity; }
    void StopMovement() { velocity_ = Vector2::zero(); }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);

    // The content's and the viewport's boxes in the viewport's space, as of now.
    Rect contentBounds() const;
    Rect viewBounds() const;

    // Raised with the normalised position whenever it or the sizes change.
    Event<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    // Inertia, the spring, the clamp, the scrollbars and the change event.
    void LateUpdate() override;

  private:
    RectTransform* view() const;
    void UpdateBounds() const;
    // How far the content must move to be back within the view after moving by delta.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalized(float value, int axis);
    float Normalized(int axis) const;
    void UpdateScrollbars(Vector2 offset);
    void OnHorizontalBar(float value) { SetNormalized(value, 0); }
    void OnVerticalBar(float value) { SetNormalized(value, 1); }
    void Unbind();

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    ScrollMovementType movementType_ = ScrollMovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1.0f;
    Ref<Scrollbar> horizontalScrollbar_;
    Ref<Scrollbar> verticalScrollbar_;

    Vector2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    mutable Rect contentBounds_;
    mutable Rect viewBounds_;
    Rect prevContentBounds_;
    Rect prevViewBounds_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
};

}  // namespace quorvel
