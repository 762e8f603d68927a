// Renderer: what every drawing component shares: its own materials. A renderer makes one white
// material the first time its materials are asked for, so renderers nobody tints cost nothing.
#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/render/material.h"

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

  protected:
    Renderer() = default;

  private:
    mutable std::vector<Strong<Material>> materials_;
    mutable bool materialsMade_ = false;
};

}  // namespace quorvel
