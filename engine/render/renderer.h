// Renderer: what every drawing component shares: its own materials and a property block. A renderer
// makes one white material the first time its materials are asked for, so renderers nobody tints cost
// nothing.
#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"

namespace quorvel {

class Renderer : public Behaviour {
  public:
    // This renderer's own material instances (never shared with another renderer); the renderer keeps
    // them, as it draws with them.
    const std::vector<Strong<Material>>& materials() const;
    void SetMaterials(std::vector<Strong<Material>> materials);
    // The first material; none when the renderer was given an empty list.
    Ref<Material> material() const;
    // The main colour of the first material, white when there is none: what drawing multiplies by.
    Color materialColor() const;

    // Values drawn over the material's for this renderer only (a copy is kept).
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

  protected:
    Renderer() = default;

  private:
    mutable std::vector<Strong<Material>> materials_;
    mutable bool materialsMade_ = false;
    MaterialPropertyBlock block_;
};

}  // namespace quorvel
