// Slider: a value between a minimum and a maximum shown by a fill and a handle; Scrollbar: a position
// 0..1 with a handle whose size is the visible share. Both follow the pointer when dragged and step with
// navigation moves along their axis.
#pragma once

#include "engine/ui/selectable.h"

namespace quorvel {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    float value() const { return value_; }
    // Clamped to the range (and rounded with whole numbers); raises onValueChanged when it changes.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool value);
    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection direction);

    // Stretched from the start to the value along the axis.
    const Ref<RectTransform>& fillRect() const { return fillRect_; }
    void SetFillRect(Ref<RectTransform> rect);
    // Pinned at the value along the axis; dragging is measured in its parent's rectangle.
    const Ref<RectTransform>& handleRect() const { return handleRect_; }
    void SetHandleRect(Ref<RectTransform> rect);

    Event<float> onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

  protected:
    void OnEnable() override;

  private:
    void Set(float value, bool notify);
    float Clamp(float value) const;
    void UpdateVisuals();
    void FollowPointer(const PointerEventData& eventData);
    int axis() const;
    bool reversed() const;

    float value_ = 0.0f;
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
};

using ScrollbarDirection = SliderDirection;

class Scrollbar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    float value() const { return value_; }
    // Clamped to 0..1 (and to the steps when there are some); raises onValueChanged when it changes.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // The handle's share of the bar, 0..1.
    float size() const { return size_; }
    void SetSize(float size);
    // 0: continuous; otherwise the values are 0, 1/(n-1), ... 1.
    int numberOfSteps() const { return numberOfSteps_; }
    void SetNumberOfSteps(int steps);
    ScrollbarDirection direction() const { return direction_; }
    void SetDirection(ScrollbarDirection direction);
    const Ref<RectTransform>& handleRect() const { return handleRect_; }
    void SetHandleRect(Ref<RectTransform> rect);

    Event<float> onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

  protected:
    void OnEnable() override;

  private:
    void Set(float value, bool notify);
    float Stepped(float value) const;
    void UpdateVisuals();
    bool PointerLocal(const PointerEventData& eventData, float& along, float& length) const;
    int axis() const;
    bool reversed() const;

    float value_ = 0.0f;
    float size_ = 0.2f;
    int numberOfSteps_ = 0;
    ScrollbarDirection direction_ = ScrollbarDirection::LeftToRight;
    Ref<RectTransform> handleRect_;
    float grabOffset_ = 0.0f;  // where on the handle the pointer took it, from the handle's centre
};

}  // namespace quorvel
