// TweenColourTarget: the coloured part of an object that tints and colour steps act on: the first of a
// screen image, a screen text (its material), a renderer (its materials), a light or a UI graphic (an
// image, a text label, any Graphic) that the object has.
#pragma once

#include <string_view>

#include "engine/math/color.h"
#include "engine/object/game_object.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_image.h"
#include "engine/render/screen_text.h"
#include "engine/ui/graphic.h"

namespace quorvel {

class TweenColourTarget {
  public:
    enum class Kind { None, ScreenImage, ScreenText, Renderer, Light, Graphic };

    TweenColourTarget() = default;
    static TweenColourTarget On(const GameObject& object);

    Kind kind() const { return kind_; }
    // The part is still there.
    bool alive() const;

    // The part's colour: the image's, the text's or renderer's first material's main colour, the
    // light's, the graphic's; clear for none.
    Color MainColor() const;
    void SetMainColor(Color colour) const;

    // One row per material of a renderer (read afresh each time), one for the others, none for none.
    int rowCount() const;
    // A renderer's material `row` under the property; the main colour of the others.
    Color ReadRow(int row, std::string_view property) const;
    // Rows the renderer no longer has are not written.
    void WriteRow(int row, Color colour, std::string_view property) const;

  private:
    Kind kind_ = Kind::None;
    Ref<ScreenImage> image_;
    Ref<ScreenText> text_;
    Ref<Renderer> renderer_;
    Ref<Light> light_;
    Ref<Graphic> graphic_;
};

}  // namespace quorvel
