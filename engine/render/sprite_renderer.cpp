// SpriteRenderer: layer and order settings, the drawn size and the quad in world space.
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/log/debug.h"
#include "engine/object/transform.h"
#include "engine/render/component_registry.h"
#include "engine/render/sorting_layer.h"

namespace quorvel {

// Keeps the renderer in the enabled registry between OnEnable and OnDisable, with the destructor
// leaving it as well so that no entry outlives the object. Setters check layers and sizes before
// storing them. The quad is not cached: size() feeds WorldCorners(), which feeds bounds(), so a
// change of sprite, mode, flip or transform shows in the next call.
SpriteRenderer::~SpriteRenderer() {
    EnabledRegistry<SpriteRenderer>::Leave(*this);
}

void SpriteRenderer::OnEnable() {
    EnabledRegistry<SpriteRenderer>::Join(*this);
}

void SpriteRenderer::OnDisable() {
    EnabledRegistry<SpriteRenderer>::Leave(*this);
}

void SpriteRenderer::SetSortingLayerID(int id) {
    if (!SortingLayer::IsValid(id)) {
        Debug::LogWarning("SpriteRenderer '" + name() + "': no sorting layer has id " + std::to_string(id));
        return;
    }
    sortingLayerId_ = id;
}

std::string SpriteRenderer::sortingLayerName() const {
    std::string layer = SortingLayer::IDToName(sortingLayerId_);
    // A layer removed from the list sorts as the default one.
    return layer.empty() ? SortingLayer::kDefaultName : layer;
}

bool SpriteRenderer::SetSortingLayerName(std::string_view layer) {
    const int id = SortingLayer::NameToID(layer);
    // Layer ids start at 0, so a negative result can only mean the name was not found.
    if (id < 0) {
        Debug::LogWarning("SpriteRenderer '" + name() + "': no sorting layer is named '" +
                          std::string(layer) + "'");
        return false;
    }
    sortingLayerId_ = id;
    return true;
}

void SpriteRenderer::SetSortingOrder(int order) {
    sortingOrder_ = std::clamp(order, kMinSortingOrder, kMaxSortingOrder);
}

Vector2 SpriteRenderer::size() const {
    // A size set in Simple mode is stored but has no effect until the mode changes. The flag tells
    // a size deliberately set to zero from none set.
    if (drawMode_ != SpriteDrawMode::Simple && hasSize_) return size_;
    return sprite_ ? sprite_->size() : Vector2::zero();
}

void SpriteRenderer::SetSize(Vector2 size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < 0.0f || size.y < 0.0f) {
        Debug::LogWarning("SpriteRenderer '" + name() + "': a size must be finite and not negative");
        return;
    }
    size_ = size;
    hasSize_ = true;
}

std::array<Vector3, 4> SpriteRenderer::WorldCorners() const {
    const Vector2 s = size();
    const Vector2 pivot = sprite_ ? sprite_->pivot() : Vector2{0.5f, 0.5f};
    // The pivot is the local origin: width 2 with pivot x 0.25 spans -0.5 to 1.5.
    float x0 = -pivot.x * s.x, x1 = (1.0f - pivot.x) * s.x;
    float y0 = -pivot.y * s.y, y1 = (1.0f - pivot.y) * s.y;
    // Flipping mirrors the picture around the pivot; the corners stay in picture order.
    if (flipX_) x0 = -x0, x1 = -x1;
    // Only signs change, so after a flip the first edge may be the larger: -0.5 and 1.5 become 0.5
    // and -1.5.
    if (flipY_) y0 = -y0, y1 = -y1;
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    const Quaternion rotation = t.rotation();
    const Vector3 origin = t.position();
    auto place = [&](float x, float y) {
        // Scale comes before rotation because it stretches along the sprite's own axes; the
        // position is added last.
        return origin + rotation * Vector3(x * scale.x, y * scale.y, 0.0f);
    };
    return {place(x0, y0), place(x1, y0), place(x1, y1), place(x0, y1)};
}

Bounds SpriteRenderer::bounds() const {
    // Needed because a Sliced or Tiled renderer with a size set has a non-empty quad even without
    // a sprite.
    if (!sprite_) return Bounds(transform().position(), Vector3::zero());
    const auto corners = WorldCorners();
    // Starts as a point on the quad, so the box grows from there to take in the other corners,
    // whatever the rotation.
    Bounds b(corners[0], Vector3::zero());
    for (const Vector3& c : corners)
        b.Encapsulate(c);
    return b;
}

}  // namespace quorvel
