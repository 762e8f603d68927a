// Material properties by name.
#include "engine/render/material.h"

#include <memory>

namespace quorvel {

namespace {

struct MaterialMaker : Material {};

}  // namespace

Strong<Material> Material::Create(std::string name, std::string shader) {
    auto material = std::make_shared<MaterialMaker>();
    material->SetName(std::move(name));
    material->shader_ = std::move(shader);
    material->colours_.Put(kMainColour, Color::white());
    return Strong<Material>(std::move(material));
}

Strong<Material> Material::Copy(const Material& other) {
    auto material = std::make_shared<MaterialMaker>();
    material->SetName(other.name());
    material->shader_ = other.shader_;
    material->colours_ = other.colours_;
    material->floats_ = other.floats_;
    material->ints_ = other.ints_;
    material->textures_ = other.textures_;
    return Strong<Material>(std::move(material));
}

Color Material::GetColor(std::string_view property) const {
    const Color* c = colours_.Find(property);
    return c ? *c : Color::clear();
}

void Material::SetColor(std::string_view property, Color color) {
    colours_.Put(property, color);
}

float Material::GetFloat(std::string_view property) const {
    const float* f = floats_.Find(property);
    return f ? *f : 0.0f;
}

void Material::SetFloat(std::string_view property, float value) {
    floats_.Put(property, value);
}

int Material::GetInt(std::string_view property) const {
    const int* i = ints_.Find(property);
    return i ? *i : 0;
}

void Material::SetInt(std::string_view property, int value) {
    ints_.Put(property, value);
}

const Strong<Texture>& Material::GetTexture(std::string_view property) const {
    static const Strong<Texture> none;
    const Strong<Texture>* t = textures_.Find(property);
    return t ? *t : none;
}

void Material::SetTexture(std::string_view property, Strong<Texture> texture) {
    textures_.Put(property, std::move(texture));
}

bool Material::HasProperty(std::string_view property) const {
    return colours_.Find(property) || floats_.Find(property) || ints_.Find(property) ||
           textures_.Find(property);
}

}  // namespace quorvel
