// MeshRebuilder: rebuilds on a change of source or size.
#include "fx/effects/mesh_rebuilder.h"

#include "engine/render/sprite_renderer.h"

namespace quorvel {

void MeshRebuilder::Update() {
    // Exact comparison on purpose: any write counts as a change.
    const bool sameSize = built_ && builtSize_.x == size.x && builtSize_.y == size.y;
    if (sameSize && builtSource_ == source) return;
    Rebuild();
}

void MeshRebuilder::Rebuild() {
    builtSource_ = source;
    builtSize_ = size;
    built_ = true;
    ++rebuilds_;
    if (Ref<SpriteRenderer> renderer = GetComponent<SpriteRenderer>()) {
        if (source) renderer->SetSprite(source);
        renderer->SetDrawMode(SpriteDrawMode::Sliced);
        // The renderer refuses negative sizes; a tile squashed below zero draws nothing.
        renderer->SetSize(Vector2(size.x < 0.0f ? 0.0f : size.x, size.y < 0.0f ? 0.0f : size.y));
    }
}

}  // namespace quorvel
