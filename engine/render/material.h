// Material: the surface a renderer or an image draws with: a shader by name and named properties
// (colours, floats, whole numbers and textures). The main colour tints what is drawn; the shader says
// how the other properties are read (the window knows a few shaders by name; an empty name is the plain
// one: texture times colour).
#pragma once

#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/object/object.h"
#include "engine/render/property_table.h"
#include "engine/render/texture.h"

namespace quorvel {

class Material : public Object {
  public:
    static constexpr std::string_view kMainColour = "mainColour";
    static constexpr std::string_view kMainTexture = "mainTexture";

    // A material whose main colour is white.
    static Strong<Material> Create(std::string name = "Material", std::string shader = {});
    // A new material with the same shader and properties.
    static Strong<Material> Copy(const Material& other);

    const std::string& shader() const { return shader_; }

    Color color() const { return GetColor(kMainColour); }
    void SetColor(Color color) { SetColor(kMainColour, color); }
    // Clear (0, 0, 0, 0) for a colour the material does not have.
    Color GetColor(std::string_view property) const;
    // Adds the property when the material lacks it.
    void SetColor(std::string_view property, Color color);
    // 0 for a float or whole number the material does not have.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    int GetInt(std::string_view property) const;
    void SetInt(std::string_view property, int value);
    // None for a texture the material does not have. The material keeps the textures it is given.
    const Strong<Texture>& GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, Strong<Texture> texture);
    bool HasProperty(std::string_view property) const;

  protected:
    Material() = default;

  private:
    std::string shader_;
    PropertyTable<Color> colours_;
    PropertyTable<float> floats_;
    PropertyTable<int> ints_;
    PropertyTable<Strong<Texture>> textures_;
};

}  // namespace quorvel
