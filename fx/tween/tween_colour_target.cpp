// Finding an object's coloured part and reading and writing its colours.
#include "fx/tween/tween_colour_target.h"

namespace quorvel {

// Binds to one coloured part of an object and sends colour reads and writes to it. On tries the
// part types in a fixed order and stops at the first hit, so an object with both a renderer and a
// light is coloured through its renderer. It records the kind and fills the one matching
// reference; the other methods pick that reference by kind. Reads through a part that is gone give
// clear and writes to it do nothing, so callers need no test of their own.
TweenColourTarget TweenColourTarget::On(const GameObject& object) {
    TweenColourTarget t;
    if ((t.image_ = object.GetComponent<ScreenImage>())) {
        t.kind_ = Kind::ScreenImage;
    } else if ((t.text_ = object.GetComponent<ScreenText>())) {
        t.kind_ = Kind::ScreenText;
    } else if ((t.renderer_ = object.GetComponent<Renderer>())) {
        t.kind_ = Kind::Renderer;
    } else if ((t.light_ = object.GetComponent<Light>())) {
        t.kind_ = Kind::Light;
    } else if ((t.graphic_ = object.GetComponent<Graphic>())) {
        t.kind_ = Kind::Graphic;
    }
    return t;
}

// Tests only the reference that belongs to the kind; the others stay empty after On, so they say
// nothing about the part.
bool TweenColourTarget::alive() const {
    switch (kind_) {
        case Kind::ScreenImage:
            return static_cast<bool>(image_);
        case Kind::ScreenText:
            return static_cast<bool>(text_);
        case Kind::Renderer:
            return static_cast<bool>(renderer_);
        case Kind::Light:
            return static_cast<bool>(light_);
        case Kind::Graphic:
            return static_cast<bool>(graphic_);
        case Kind::None:
            break;
    }
    return false;
}

Color TweenColourTarget::MainColor() const {
    if (!alive()) return Color::clear();
    switch (kind_) {
        case Kind::ScreenImage:
            return image_->color();
        case Kind::ScreenText:
            return text_->material().color();
        case Kind::Renderer: {
            // A live renderer may still have no material, which reads as clear like a missing
            // part.
            const Ref<Material> m = renderer_->material();
            return m ? m->color() : Color::clear();
        }
        case Kind::Light:
            return light_->color();
        case Kind::Graphic:
            return graphic_->color();
        case Kind::None:
            break;
    }
    return Color::clear();
}

void TweenColourTarget::SetMainColor(Color colour) const {
    if (!alive()) return;
    switch (kind_) {
        case Kind::ScreenImage:
            image_->SetColor(colour);
            break;
        case Kind::ScreenText:
            text_->material().SetColor(colour);
            break;
        case Kind::Renderer:
            if (const Ref<Material> m = renderer_->material()) m->SetColor(colour);
            break;
        case Kind::Light:
            light_->SetColor(colour);
            break;
        case Kind::Graphic:
            graphic_->SetColor(colour);
            break;
        case Kind::None:
            break;
    }
}

int TweenColourTarget::rowCount() const {
    if (!alive()) return 0;
    // Empty material slots are counted too: with three slots and the middle one empty this gives
    // 3, ReadRow(1) gives clear and WriteRow(1) does nothing.
    if (kind_ == Kind::Renderer) return static_cast<int>(renderer_->materials().size());
    return 1;
}

Color TweenColourTarget::ReadRow(int row, std::string_view property) const {
    // The row is ignored here, so a light gives the same colour for row 0 and row 5, while
    // WriteRow accepts row 0 alone.
    if (kind_ != Kind::Renderer) return MainColor();
    if (!renderer_ || row < 0) return Color::clear();
    const auto& materials = renderer_->materials();
    // The bound is checked at every call because the renderer's material list may have become
    // shorter since rowCount was asked.
    if (static_cast<std::size_t>(row) >= materials.size() || !materials[static_cast<std::size_t>(row)])
        return Color::clear();
    return materials[static_cast<std::size_t>(row)]->GetColor(property);
}

void TweenColourTarget::WriteRow(int row, Color colour, std::string_view property) const {
    if (kind_ != Kind::Renderer) {
        if (row == 0) SetMainColor(colour);
        return;
    }
    if (!renderer_ || row < 0) return;
    const auto& materials = renderer_->materials();
    if (static_cast<std::size_t>(row) >= materials.size() || !materials[static_cast<std::size_t>(row)])
        return;
    materials[static_cast<std::size_t>(row)]->SetColor(property, colour);
}

}  // namespace quorvel
