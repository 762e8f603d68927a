// Selectable: the base of every control the player presses or focuses: interactable or not, its state
// (normal, highlighted, pressed, selected, disabled) shown as a colour tint of its target graphic, and
// its neighbours for controller navigation. Button: a selectable with click listeners.
#pragma once

#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace quorvel {

class RectTransform;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint };

// The tint of each state, a multiplier over them and how long a change takes (unscaled seconds).
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    static ColorBlock defaultColorBlock() { return {}; }
    Color For(SelectionState state) const;
    bool operator==(const ColorBlock&) const = default;
};

class Selectable;

enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };

// Where a move goes from a selectable: the nearest one in that direction (Automatic; Horizontal and
// Vertical allow only their axis), or the neighbours named here (Explicit).
struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<Selectable> selectOnUp;
    Ref<Selectable> selectOnDown;
    Ref<Selectable> selectOnLeft;
    Ref<Selectable> selectOnRight;
};

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
  public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Its own flag and every canvas group above it.
    bool IsInteractable() const;

    SelectableTransition transition() const { return transition_; }
    void SetTransition(SelectableTransition transition);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& colors);
    // The graphic the tint goes to; the first graphic on the object when none was set.
    Ref<Graphic> targetGraphic() const;
    void SetTargetGraphic(Ref<Graphic> graphic);
    const Navigation& navigation() const { return navigation_; }
    void SetNavigation(Navigation navigation) { navigation_ = std::move(navigation); }

    SelectionState currentSelectionState() const;
    // Makes this the event system's selection.
    void Select();

    // The selectable a move in this direction reaches (none at the edge or with navigation off).
    Selectable* FindSelectable(Vector2 direction) const;
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;
    // Every enabled selectable on an active object, in the order they were enabled.
    static const std::vector<Selectable*>& allSelectables();

    // Shows the current state again (after something it depends on changed, such as a canvas group).
    void RefreshState(bool instant);

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

  protected:
    Selectable() = default;
    void OnEnable() override;
    void OnDisable() override;
    virtual void DoStateTransition(SelectionState state, bool instant);
    bool isPointerDown() const { return pointerDown_; }
    RectTransform* rect() const;

  private:
    void Navigate(Selectable* target);

    bool interactable_ = true;
    SelectableTransition transition_ = SelectableTransition::ColorTint;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;
    Navigation navigation_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    // Raised on a click (or a submit) while the button is active and interactable.
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

  private:
    Coroutine FinishSubmit();
};

}  // namespace quorvel
