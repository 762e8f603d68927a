// ScreenText: a line of text placed in screen space, coloured by its own material's main colour. State
// only; the window does not draw it yet.
#pragma once

#include <string>
#include <utility>

#include "engine/object/component.h"
#include "engine/render/material.h"

namespace quorvel {

class ScreenText : public Behaviour {
  public:
    ScreenText() : material_(Material::Create("ScreenText")) {}
    explicit ScreenText(std::string text) : ScreenText() { text_ = std::move(text); }

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // The text's own material; its main colour is the text's colour.
    Material& material() const { return *material_; }

  private:
    std::string text_;
    Strong<Material> material_;  // its own, as the text is drawn with it
};

}  // namespace quorvel
