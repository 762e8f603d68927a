// Material: the surface a renderer draws with, as named colour properties. The main colour tints what
// the renderer draws; the other properties are kept for whoever reads them (effects, tools).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "engine/object/object.h"

namespace quorvel {

class Material : public Object {
  public:
    static constexpr std::string_view kMainColour = "mainColour";

    // A material whose main colour is white.
    static Strong<Material> Create(std::string name = "Material");
    // A new material with the same properties.
    static Strong<Material> Copy(const Material& other);

    Color color() const { return GetColor(kMainColour); }
    void SetColor(Color color) { SetColor(kMainColour, color); }
    // Clear (0, 0, 0, 0) for a property the material does not have.
    Color GetColor(std::string_view property) const;
    // Adds the property when the material lacks it.
    void SetColor(std::string_view property, Color color);
    bool HasProperty(std::string_view property) const;

  protected:
    Material() = default;

  private:
    std::vector<std::pair<std::string, Color>> colours_;
};

}  // namespace quorvel
