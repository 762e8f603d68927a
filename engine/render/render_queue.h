// RenderQueue: what a camera sees this frame, in the order to draw it: the sprite renderers and, over
// them on the last camera drawn, the screen images; plus the lights and live particle systems. The
// window backend draws these lists; tests read them.
#pragma once

#include <array>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/render/bounds.h"
#include "engine/render/light.h"
#include "engine/render/sprite.h"

namespace quorvel {

class Camera;
class ParticleSystem;
class ScreenImage;
class SpriteRenderer;

struct SpriteDraw {
    Ref<SpriteRenderer> renderer;  // none for a screen image's quad
    Ref<ScreenImage> overlay;      // the screen image a full-view quad shows, else none
    Strong<Sprite> sprite;         // held for the frame the backend draws
    Vector3 position;              // the transform's world position (where the pivot lands)
    Quaternion rotation;
    Vector3 scale;                   // the transform's world scale
    Vector2 size;                    // local size before scale (SpriteRenderer::size)
    std::array<Vector3, 4> corners;  // SpriteRenderer::WorldCorners
    Bounds bounds;
    Color color;  // the renderer's colour times its material's main colour
    bool flipX = false;
    bool flipY = false;
    int sortingLayerID = 0;
    int sortingLayerValue = 0;
    int sortingOrder = 0;
};

struct LightDraw {
    Ref<Light> light;
    LightType type = LightType::Point;
    Vector3 position;
    Vector3 direction;  // the transform's forward
    Color color;
    float intensity = 0.0f;
    float range = 0.0f;
    float spotAngle = 0.0f;
};

// A live system as one quad-ish splash: where it is, its start colour and size, how many particles.
struct ParticleDraw {
    Ref<ParticleSystem> system;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    Color color;
    float size = 0.0f;
    int count = 0;
};

class RenderQueue {
  public:
    // Active, enabled renderers with a sprite, on a layer the camera sees, between its clip planes and
    // overlapping its view; sorted by sorting layer, then sorting order, then creation (first made is
    // drawn first, under the later ones). When the camera is the last one drawn, every active, enabled
    // screen image follows as a quad over its whole view, plain white tinted with the image's draw
    // colour, lowest depth first.
    static std::vector<SpriteDraw> Collect(const Camera& camera);
    // The same into a list kept by the caller, so a frame need not allocate.
    static void Collect(const Camera& camera, std::vector<SpriteDraw>& out);
    static bool IsVisible(const Camera& camera, const SpriteRenderer& renderer);
    // The plain white picture screen images are drawn with (made by the art generator).
    static constexpr const char* kPlainTexture = "render/white";

    // Active, enabled lights, in creation order (what each lights is its own culling mask).
    static std::vector<LightDraw> CollectLights();
    // Active, enabled systems with live particles on layers the camera sees and between its clip
    // planes, in creation order.
    static std::vector<ParticleDraw> CollectParticles(const Camera& camera);
};

}  // namespace quorvel
