// Renderer materials, made on first use.
#include "engine/render/renderer.h"

namespace quorvel {

// Builds the material list on demand. A flag rather than the list's emptiness records that it was
// made, so a list set to empty stays empty.
const std::vector<Strong<Material>>& Renderer::materials() const {
    if (!materialsMade_) {
        materialsMade_ = true;
        materials_.push_back(Material::Create(name()));
    }
    return materials_;
}

void Renderer::SetMaterials(std::vector<Strong<Material>> materials) {
    materialsMade_ = true;
    materials_ = std::move(materials);
}

Ref<Material> Renderer::material() const {
    const auto& list = materials();
    return list.empty() ? Ref<Material>() : Ref<Material>(list.front());
}

Color Renderer::materialColor() const {
    // Reads the fields directly, since going through materials() would create a material just to
    // report white.
    if (!materialsMade_ || materials_.empty() || !materials_.front()) return Color::white();
    return materials_.front()->color();
}

}  // namespace quorvel
