// RippleEffect: water ripples over a full-screen raw image. The component keeps a short list of live
// ripples, moves and fades them every frame, and hands them to the image's ripple shader packed as the
// pixels of a 10 x 1 texture (one ripple a pixel: red x, green y, blue strength, alpha 1). Ripples rise
// at designer-placed spawn points, one after another in shuffled order, and where the player touches.
// One flag of the saved effects preset switches the image off.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/ripple_shader.h"
#include "engine/render/texture2d.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace quorvel {

// A spawn point (position and strength used) or a live ripple. Positions are in image widths from the
// image's lower-left, so the shader's 8-bit channels hold them in 0..1.
struct RipplePoint {
    Vector2 position;
    Vector2 velocity;  // added to the position every frame
    float strength = 0.0f;
    float peak = 0.0f;  // the strength at which it stops rising
    bool reached = false;

    RipplePoint() = default;
    RipplePoint(float x, float y, float velocityX, float velocityY, float peakStrength)
        : position(x, y), velocity(velocityX, velocityY), peak(peakStrength) {}
};

class RippleEffect : public Behaviour, public IPointerDownHandler {
  public:
    static constexpr int kMaxPacked = RippleShader::kMaxRipples;
    static constexpr float kRise = 0.003f;
    static constexpr float kGone = 0.001f;
    static constexpr float kTouchStrength = 0.05f;
    static constexpr int kShuffleSwaps = 20;
    // The material's shader and what it reads, by name.
    static constexpr std::string_view kShader = RippleShader::kName;
    static constexpr std::string_view kSpawnTextureProperty = RippleShader::kSpawnTexture;
    static constexpr std::string_view kSpawnCountProperty = RippleShader::kSpawnCount;
    static constexpr std::string_view kRippleTextureProperty = RippleShader::kRippleTexture;
    static constexpr std::string_view kRippleCountProperty = RippleShader::kRippleCount;
    static constexpr std::string_view kFrequencyProperty = RippleShader::kFrequency;
    static constexpr std::string_view kSpeedProperty = RippleShader::kSpeed;

    // --- designer settings ----------------------------------------------------------------------
    Ref<Camera> camera;  // maps touches into the image (canvases are in screen space: kept for the scene)
    std::vector<RipplePoint> spawnPoints;
    Vector2 gravity{0.0f, -9.81f};  // added to every ripple's velocity per second
    float decay = 0.97f;            // per frame, once a ripple has peaked
    float decayHeight = 200.0f;     // a peaked ripple decays only below this height
    float spawnDelay = 0.065f;      // seconds (DelayedSpawnRoutine)
    Strong<Material> material;      // the image's material as designed; the effect draws with a copy
    // A prefab file names the material's shader: a new material drawing with it.
    std::string shader() const { return material ? material->shader() : std::string(); }
    void SetShader(std::string name) { material = Material::Create("ripples", std::move(name)); }
    float waveFrequency = 70.0f;    // the two shader floats, sent every frame
    float waveSpeed = 3.0f;
    float peakMultiplier = 1.0f;  // a spawn point's strength times this is its ripples' peak

    // --- state ------------------------------------------------------------------------------------
    // The live ripples, made anew on each enable and kept across a disable.
    std::vector<RipplePoint> ripples;
    const Strong<Material>& materialCopy() const { return materialCopy_; }
    const Strong<Texture2D>& spawnTexture() const { return spawnTexture_; }
    const Strong<Texture2D>& rippleTexture() const { return rippleTexture_; }
    const Strong<RenderTexture>& renderTexture() const { return renderTexture_; }
    const Ref<RawImage>& image() const { return image_; }

    // The settings screen's switch changed the preset: its seventh flag shows or hides the image.
    void OnSettingsChanged();
    // A ripple at a spawn point that rises to the point's strength times the peak multiplier.
    void SpawnAtPoint(int index);
    // A press on the image: the screen point taken into the image's rectangle makes a touch ripple.
    // Nothing when the image has no rectangle or the point does not map into it.
    void OnPointer(const PointerEventData& event);
    void OnPointerDown(PointerEventData& event) override { OnPointer(event); }
    // A touch at a point of the image's rectangle (relative to its centre, in the rectangle's units) of
    // this size: a ripple at its peak already, which only decays.
    void TouchAt(Vector2 local, Vector2 rectSize);
    // A ripple just below a point, a little off at random, moving with the source's velocity.
    Coroutine DelayedSpawnRoutine(RipplePoint point, RipplePoint source);

    // Moves, rises or fades every ripple (last to first) and drops those that faded or left through
    // the bottom or the left.
    void StepRipples();
    // Pixel i holds point i as (x, y, strength, 1); at most the first ten, the rest of the texture clear.
    static void PackPoints(std::span<const RipplePoint> points, Texture2D& texture);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Init();
    void UploadSpawnPoints();
    void UploadRipples();
    static Vector2 RandomJitter();
    Coroutine RandomRipplesRoutine();

    Strong<Material> materialCopy_;
    Strong<Texture2D> spawnTexture_;
    Strong<Texture2D> rippleTexture_;
    Strong<RenderTexture> renderTexture_;
    Ref<RawImage> image_;
    std::vector<int> order_;  // the shuffled spawn order, reused
};

}  // namespace quorvel
