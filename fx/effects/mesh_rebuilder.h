// MeshRebuilder: a vertical three-slice strip for a texture. The bottom and top thirds of the texture
// keep a fixed height (the cap) and the middle third stretches over the rest; the strip hangs below
// the object's origin, from x 0 to the width. It is built again whenever the texture or the size
// changes, and hands the texture to its renderer through a property block, so objects sharing a
// material can show different textures.
#pragma once

#include "engine/object/component.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace quorvel {

class MeshRebuilder : public Behaviour {
  public:
    // Written directly by the tile and board views; picked up on the next frame.
    Strong<Texture> texture;  // the rebuilder keeps the picture it shows
    float width = 0.0f;
    float height = 0.0f;
    float capSize = 5.0f;

    // What the last build used.
    const Strong<Texture>& lastTexture() const { return lastTexture_; }
    float lastWidth() const { return lastWidth_; }
    float lastHeight() const { return lastHeight_; }
    // The mesh built last; none without a texture.
    const Strong<Mesh>& mesh() const { return mesh_; }
    // How often the mesh was built (tests, diagnostics).
    int rebuilds() const { return rebuilds_; }

  protected:
    void Update() override;

  private:
    void Rebuild();

    Strong<Texture> lastTexture_;
    float lastWidth_ = 0.0f;
    float lastHeight_ = 0.0f;
    Ref<MeshFilter> meshFilter_;
    Ref<Renderer> meshRenderer_;
    Strong<Mesh> mesh_;
    int rebuilds_ = 0;
};

}  // namespace quorvel
