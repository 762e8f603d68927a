// MeshRenderer registration.
#include "engine/render/mesh_renderer.h"

#include "engine/render/component_registry.h"

namespace quorvel {

// Registers each mesh renderer, as it wakes, under its own type.
void MeshRenderer::Awake() {
    ComponentRegistry<MeshRenderer>::Add(*this);
}

}  // namespace quorvel
