// TextLabel: a UI text element's state (text, colour, font size, alignment). It holds state only; the
// window backend draws it.
#pragma once

#include <string>
#include <utility>

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/render/component_registry.h"

namespace quorvel {

enum class TextAlignment { Left, Center, Right };

class TextLabel : public Behaviour {
  public:
    TextLabel() = default;
    explicit TextLabel(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }

  protected:
    // Joins the list the window reads to draw labels in the world.
    void Awake() override { ComponentRegistry<TextLabel>::Add(*this); }

  private:
    std::string text_;
    Color color_ = Color::white();
    float fontSize_ = 36.0f;
    TextAlignment alignment_ = TextAlignment::Center;
};

}  // namespace quorvel
