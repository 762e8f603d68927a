// RenderQueue: visibility against the camera's view box and the draw order.
#include "engine/render/render_queue.h"

#include <algorithm>
#include <limits>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/component_registry.h"
#include "engine/render/screen_image.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"

namespace quorvel {

namespace {

// Turns the registered components into flat draw lists for one camera. Sprites pass the cheap
// tests of MaySee, then the corner test of QuadInView, and are copied into draw records and
// sorted; screen images are appended after that sort, and only for the last camera drawn. Lights
// and particle systems get simpler lists of their own. Each sort ends on the instance ID, so the
// result does not depend on the order in which a registry is walked.
bool WithinClipPlanes(const Camera& camera, Vector3 world) {
    const float distance = camera.WorldToViewSpace(world).z;
    // Both planes count as inside: with planes at 1 and 100, a distance of 100 passes and 100.5
    // does not.
    return distance >= camera.nearClipPlane() && distance <= camera.farClipPlane();
}

// The quad's box in view space against the view rectangle; touching edges count as seen.
bool QuadInView(const Camera& camera, const std::array<Vector3, 4>& corners) {
    const Vector2 half = camera.halfExtents();
    Vector3 v = camera.WorldToViewSpace(corners[0]);
    // The quad may be rotated, so its extent in view space is gathered from all four corners.
    float x0 = v.x, x1 = v.x, y0 = v.y, y1 = v.y;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        v = camera.WorldToViewSpace(corners[i]);
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    // With a half width of 8, a quad spanning x 7 to 9 is seen and one spanning 8.5 to 10 is not.
    // A rotated quad can pass on its box alone while its own area lies just outside.
    return x1 >= -half.x && x0 <= half.x && y1 >= -half.y && y0 <= half.y;
}

// Everything but the view rectangle, which needs the corners.
bool MaySee(const Camera& camera, const SpriteRenderer& r) {
    // The sprite test comes before any use of the quad. Depth is judged by the transform's
    // position only, so a tilted quad whose corners cross a clip plane is still kept or dropped
    // whole.
    return r.isActiveAndEnabled() && r.sprite() && camera.SeesLayer(r.gameObject().layer()) &&
           WithinClipPlanes(camera, r.transform().position());
}

// Camera::allCameras()'s last entry, without building the list.
bool IsLastCameraDrawn(const Camera& camera) {
    // The highest depth wins and the higher instance ID settles a tie. Disabled cameras are
    // skipped, so a disabled camera never matches, and last stays null when none is enabled.
    const Camera* last = nullptr;
    ComponentRegistry<Camera>::ForEach([&](Camera& c) {
        if (!c.isActiveAndEnabled()) return;
        if (!last || c.depth() > last->depth() ||
            (c.depth() == last->depth() && c.GetInstanceID() > last->GetInstanceID()))
            last = &c;
    });
    return last == &camera;
}

// Held for the process: every screen image's quad is drawn with it.
const Strong<Sprite>& PlainSprite() {
    static const Strong<Sprite> sprite =
        Sprite::Create("screen image", RenderQueue::kPlainTexture, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 1.0f);
    return sprite;
}

void AppendScreenImages(const Camera& camera, std::vector<SpriteDraw>& out) {
    // Marks where the sprites end, so the sort below moves only the screen images.
    const std::size_t first = out.size();
    ComponentRegistry<ScreenImage>::ForEach([&](ScreenImage& image) {
        if (!image.isActiveAndEnabled()) return;
        const Vector2 half = camera.halfExtents();
        // The near plane is the closest distance that still passes the clip test.
        const float at = camera.nearClipPlane();
        SpriteDraw d;
        d.overlay = Ref<ScreenImage>::FromThis(&image);
        d.sprite = PlainSprite();
        d.position = camera.ViewSpaceToWorld({0, 0, at});
        d.rotation = camera.transform().rotation();
        d.scale = Vector3::one();
        // Half extents of 8 by 4.5 give a quad of 16 by 9, which fills the view exactly at scale
        // one.
        d.size = {half.x * 2.0f, half.y * 2.0f};
        d.corners = {
            camera.ViewSpaceToWorld({-half.x, -half.y, at}), camera.ViewSpaceToWorld({half.x, -half.y, at}),
            camera.ViewSpaceToWorld({half.x, half.y, at}), camera.ViewSpaceToWorld({-half.x, half.y, at})};
        // The box starts as a point on the quad, so it grows around the corners without taking in
        // the origin.
        d.bounds = Bounds(d.corners[0], Vector3::zero());
        for (const Vector3& c : d.corners)
            d.bounds.Encapsulate(c);
        d.color = image.DrawColor();
        // These values agree with the quad's place on top, but the place itself comes from being
        // appended after the sorted sprites.
        d.sortingLayerValue = std::numeric_limits<int>::max();
        d.sortingOrder = SpriteRenderer::kMaxSortingOrder;
        out.push_back(std::move(d));
    });
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [](const SpriteDraw& a, const SpriteDraw& b) {
                         if (a.overlay->depth() != b.overlay->depth())
                             return a.overlay->depth() < b.overlay->depth();
                         return a.overlay->GetInstanceID() < b.overlay->GetInstanceID();
                     });
}

}  // namespace

bool RenderQueue::IsVisible(const Camera& camera, const SpriteRenderer& r) {
    // Runs the same two tests as Collect, so both agree on a sprite; being hidden behind another
    // sprite does not count.
    return MaySee(camera, r) && QuadInView(camera, r.WorldCorners());
}

std::vector<SpriteDraw> RenderQueue::Collect(const Camera& camera) {
    std::vector<SpriteDraw> out;
    Collect(camera, out);
    return out;
}

void RenderQueue::Collect(const Camera& camera, std::vector<SpriteDraw>& out) {
    // Clearing drops the old entries but keeps the vector's capacity for the next frame.
    out.clear();
    // Only the enabled renderers: what the camera fitter culled is not visited at all.
    EnabledRegistry<SpriteRenderer>::ForEach([&](SpriteRenderer& r) {
        if (!MaySee(camera, r)) return;
        // Worked out once, after the cheap tests, then used for the view test, the record and its
        // bounds.
        const std::array<Vector3, 4> corners = r.WorldCorners();
        if (!QuadInView(camera, corners)) return;
        const Transform& t = r.transform();
        SpriteDraw d;
        d.renderer = Ref<SpriteRenderer>::FromThis(&r);
        d.sprite = r.sprite();
        d.position = t.position();
        d.rotation = t.rotation();
        d.scale = t.lossyScale();
        d.size = r.size();
        d.corners = corners;
        d.bounds = Bounds(corners[0], Vector3::zero());
        for (const Vector3& c : corners)
            d.bounds.Encapsulate(c);
        d.color = r.color() * r.materialColor();
        d.flipX = r.flipX();
        d.flipY = r.flipY();
        d.sortingLayerID = r.sortingLayerID();
        // Sorting compares this value, not the layer's ID.
        d.sortingLayerValue = SortingLayer::GetLayerValueFromID(d.sortingLayerID);
        d.sortingOrder = r.sortingOrder();
        out.push_back(std::move(d));
    });
    // The layer outranks the order: layer value 0 with order 5 is drawn before layer value 1 with
    // order -3.
    std::sort(out.begin(), out.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
        if (a.sortingLayerValue != b.sortingLayerValue) return a.sortingLayerValue < b.sortingLayerValue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.renderer->GetInstanceID() < b.renderer->GetInstanceID();
    });
    // Has to follow the sort, whose comparison reads renderer, which a screen image's record
    // leaves empty.
    if (IsLastCameraDrawn(camera)) AppendScreenImages(camera, out);
}

std::vector<LightDraw> RenderQueue::CollectLights() {
    std::vector<LightDraw> out;
    ComponentRegistry<Light>::ForEach([&](Light& light) {
        if (!light.isActiveAndEnabled()) return;
        const Transform& t = light.transform();
        out.push_back({Ref<Light>::FromThis(&light), light.type(), t.position(), t.forward(), light.color(),
                       light.intensity(), light.range(), light.spotAngle()});
    });
    std::sort(out.begin(), out.end(), [](const LightDraw& a, const LightDraw& b) {
        return a.light->GetInstanceID() < b.light->GetInstanceID();
    });
    return out;
}

std::vector<ParticleDraw> RenderQueue::CollectParticles(const Camera& camera) {
    std::vector<ParticleDraw> out;
    ComponentRegistry<ParticleSystem>::ForEach([&](ParticleSystem& s) {
        if (!s.isActiveAndEnabled() || s.particleCount() == 0) return;
        if (!camera.SeesLayer(s.gameObject().layer())) return;
        const Transform& t = s.transform();
        // Only the system's position is tested, and only for depth, so a system off to the side of
        // the view is still listed.
        if (!WithinClipPlanes(camera, t.position())) return;
        out.push_back({Ref<ParticleSystem>::FromThis(&s), t.position(), t.rotation(), t.lossyScale(),
                       s.main().startColor(), s.main().startSize(), s.particleCount()});
    });
    std::sort(out.begin(), out.end(), [](const ParticleDraw& a, const ParticleDraw& b) {
        return a.system->GetInstanceID() < b.system->GetInstanceID();
    });
    return out;
}

}  // namespace quorvel
