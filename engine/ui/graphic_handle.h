// GraphicHandle: one handle for any UI element that carries a colour, an image (any Graphic) or a text
// label, so colour code (fades, tints) need not care which one an object has.
#pragma once

#include <type_traits>

#include "engine/math/color.h"
#include "engine/object/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_label.h"

namespace quorvel {

class GameObject;

class GraphicHandle {
  public:
    GraphicHandle() = default;
    GraphicHandle(Ref<Graphic> graphic) : graphic_(std::move(graphic)) {}
    GraphicHandle(Ref<TextLabel> label) : label_(std::move(label)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<Graphic, T>>>
    GraphicHandle(Ref<T> graphic) : graphic_(Ref<Graphic>(graphic)) {}

    // The first Graphic on the object, else its first TextLabel, else an empty handle.
    static GraphicHandle On(const GameObject& object);

    // The element is there and not destroyed.
    explicit operator bool() const { return static_cast<bool>(graphic_) || static_cast<bool>(label_); }
    // Clear (0, 0, 0, 0) for an empty handle.
    Color color() const;
    // Does nothing on an empty handle.
    void SetColor(Color color) const;
    // The colour with its alpha multiplied by the canvas groups above the element.
    Color EffectiveColor() const;
    Component* component() const;

  private:
    Ref<Graphic> graphic_;
    Ref<TextLabel> label_;
};

}  // namespace quorvel
