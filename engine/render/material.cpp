// Material colour properties by name.
#include "engine/render/material.h"

#include <memory>

namespace quorvel {

namespace {
// Builds materials and finds their colours by walking a list of names from the front. Both
// factories go through MaterialMaker because make_shared cannot reach Material's protected
// constructor. SetColor overwrites a known name instead of adding it again, so the first match is
// the only one.
struct MaterialMaker : Material {};
}  // namespace

Strong<Material> Material::Create(std::string name) {
    auto material = std::make_shared<MaterialMaker>();
    material->SetName(std::move(name));
    // Without this entry color() would fall back to clear instead of white.
    material->colours_.emplace_back(std::string(kMainColour), Color::white());
    return Strong<Material>(std::move(material));
}

Strong<Material> Material::Copy(const Material& other) {
    auto material = std::make_shared<MaterialMaker>();
    material->SetName(other.name());
    // Copies the entries themselves, so recolouring one material later leaves the other alone.
    material->colours_ = other.colours_;
    return Strong<Material>(std::move(material));
}

Color Material::GetColor(std::string_view property) const {
    for (const auto& [name, colour] : colours_)
        if (name == property) return colour;
    return Color::clear();
}

void Material::SetColor(std::string_view property, Color color) {
    for (auto& [name, colour] : colours_) {
        if (name == property) {
            colour = color;
            return;
        }
    }
    colours_.emplace_back(std::string(property), color);
}

bool Material::HasProperty(std::string_view property) const {
    for (const auto& entry : colours_)
        if (entry.first == property) return true;
    return false;
}

}  // namespace quorvel
