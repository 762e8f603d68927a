// MaterialPropertyBlock: per-renderer values drawn over its material's (a texture, a colour, a float),
// so renderers that share a material can still show different pictures.
#pragma once

#include <string_view>

#include "engine/math/color.h"
#include "engine/object/object.h"
#include "engine/render/property_table.h"
#include "engine/render/texture.h"

namespace quorvel {

class MaterialPropertyBlock {
  public:
    void SetTexture(std::string_view property, Strong<Texture> texture);
    void SetColor(std::string_view property, Color color);
    void SetFloat(std::string_view property, float value);
    // None, or false, for a property the block does not set.
    const Strong<Texture>& GetTexture(std::string_view property) const;
    bool TryGetColor(std::string_view property, Color& out) const;
    bool TryGetFloat(std::string_view property, float& out) const;
    bool isEmpty() const { return textures_.empty() && colours_.empty() && floats_.empty(); }
    void Clear();

  private:
    PropertyTable<Strong<Texture>> textures_;
    PropertyTable<Color> colours_;
    PropertyTable<float> floats_;
};

}  // namespace quorvel
