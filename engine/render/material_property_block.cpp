// MaterialPropertyBlock: named values.
#include "engine/render/material_property_block.h"

namespace quorvel {

// Keeps overrides in three separate tables by value type, so one name can hold a texture, a colour
// and a float at once. Setting a name again replaces its value, and the getters turn a failed
// lookup into an empty handle or false.
void MaterialPropertyBlock::SetTexture(std::string_view property, Strong<Texture> texture) {
    textures_.Put(property, std::move(texture));
}
void MaterialPropertyBlock::SetColor(std::string_view property, Color color) {
    colours_.Put(property, color);
}
void MaterialPropertyBlock::SetFloat(std::string_view property, float value) {
    floats_.Put(property, value);
}

const Strong<Texture>& MaterialPropertyBlock::GetTexture(std::string_view property) const {
    // Static, so the reference returned for an unset property outlives the call.
    static const Strong<Texture> none;
    const Strong<Texture>* t = textures_.Find(property);
    return t ? *t : none;
}

bool MaterialPropertyBlock::TryGetColor(std::string_view property, Color& out) const {
    const Color* c = colours_.Find(property);
    // An unset property leaves out untouched, so a caller can preload its default.
    if (c) out = *c;
    return c != nullptr;
}

bool MaterialPropertyBlock::TryGetFloat(std::string_view property, float& out) const {
    const float* f = floats_.Find(property);
    if (f) out = *f;
    return f != nullptr;
}

void MaterialPropertyBlock::Clear() {
    textures_.clear();
    colours_.clear();
    floats_.clear();
}

}  // namespace quorvel
