// MeshRebuilder: a stretchable tile sprite that is rebuilt whenever its source or size changes. Only
// what the tiles and the board need is here; the mesh and material work comes with the effects code.
#pragma once

#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/render/sprite.h"

namespace quorvel {

class MeshRebuilder : public Behaviour {
  public:
    // Written directly by the tile and board views; picked up on the next frame.
    Ref<Sprite> source;
    Vector2 size;

    // How often the mesh was rebuilt (tests, diagnostics).
    int rebuilds() const { return rebuilds_; }

  protected:
    void Update() override;

  private:
    // Until the mesh exists, the size goes to a sliced sprite renderer on the same object.
    void Rebuild();

    Ref<Sprite> builtSource_;
    Vector2 builtSize_;
    bool built_ = false;
    int rebuilds_ = 0;
};

}  // namespace quorvel
