// MeshRenderer: draws its object's MeshFilter mesh with its material, in the object's space. The texture
// is the property block's main texture, else the material's; the colour is the block's main colour,
// else the material's. The window draws meshes under the sprites of the same camera.
#pragma once

#include "engine/render/renderer.h"

namespace quorvel {

class MeshRenderer : public Renderer {
  protected:
    // Joins the list the window draws.
    void Awake() final;
};

}  // namespace quorvel
