// EffectsDraw: what the window draws besides sprites and canvases, per camera: the meshes under the
// sprites, and over them the particles one by one and the text labels that stand in the world (outside
// any canvas). It also makes the pictures raw images show: textures made in memory, uploaded when they
// change, and the ripple water, worked out on the CPU at a reduced size. The window backend and its UI
// layer call it; it keeps its own textures and vertex lists, reused from frame to frame.
#pragma once

#if QUORVEL_HAVE_SDL2

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/text_cache.h"
#include "engine/math/color.h"

#include "engine/math/vector.h"

namespace quorvel {

class Camera;
class Object;
class RawImage;
class Texture2D;
struct WindowFrameStats;

// World point to renderer pixel (from the viewport's top-left) for an orthographic camera: the view is
// affine, so three probes give the whole map. They are taken around the camera and a long way out, so
// far columns keep their float precision.
struct WorldToPixel {
    Vector3 origin;
    Vector3 s0, ax, ay, az;
    float viewHeight = 0.0f;

    static WorldToPixel For(const Camera& camera, float viewHeight);
    SDL_FPoint operator()(const Vector3& world) const {
        const Vector3 d = world - origin;
        const float sx = s0.x + d.x * ax.x + d.y * ay.x + d.z * az.x;
        const float sy = s0.y + d.x * ax.y + d.y * ay.y + d.z * az.y;
        return SDL_FPoint{sx, viewHeight - sy};
    }
};

class EffectsDraw {
  public:
    explicit EffectsDraw(SDL_Renderer* renderer);
    ~EffectsDraw();
    EffectsDraw(const EffectsDraw&) = delete;
    EffectsDraw& operator=(const EffectsDraw&) = delete;

    // Under the camera's sprites: the meshes.
    void DrawUnder(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats);
    // Over the camera's sprites: the live particles, then the labels in the world.
    void DrawOver(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats);
    // What a raw image shows at this size on screen (pixels): its texture as uploaded, or the picture
    // its material's shader makes; none to draw it as plain colour.
    SDL_Texture* RawImageTexture(const RawImage& image, float pixelWidth, float pixelHeight);
    // The ripple pictures' size for a view this big: an eighth of it each way, so the CPU keeps up (the
    // water is smooth; the window stretches it with linear filtering).
    static constexpr int kRippleDivisor = 8;

  private:
    struct Uploaded {
        std::weak_ptr<Object> life;  // the texture's: the upload goes with it
        SDL_Texture* texture = nullptr;
        unsigned version = 0;
    };
    struct RipplePicture {
        std::weak_ptr<Object> life;  // the image's
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::vector<Color32> pixels;
    };

    void Flush(SDL_Texture* texture, WindowFrameStats& stats);
    void Quad(const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color color);
    void DrawParticles(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats);
    void DrawLabels(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats);
    SDL_Texture* RipplePictureFor(const RawImage& image, float pixelWidth, float pixelHeight);
    void DrawMeshes(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats);
    // The texture uploaded as it was at its last Apply; none when it cannot be.
    SDL_Texture* TextureFor(const Texture2D& texture);
    // Lets go of what belonged to textures and images that are gone.
    void Sweep();
    // A pixel in the pictures' layout.
    std::uint32_t Pack(Color32 c) const;

    SDL_Renderer* renderer_;
    std::uint32_t pictureFormat_ = SDL_PIXELFORMAT_RGBA32;
    SDL_Texture* disc_ = nullptr;  // a round particle, drawn pixel by pixel at start
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::unordered_map<const Texture2D*, Uploaded> uploads_;
    std::unordered_map<const RawImage*, RipplePicture> ripples_;
    std::vector<std::uint8_t> staging_;  // flipped rows on their way to an upload
    int frames_ = 0;
    TextCache texts_;  // the world labels' pictures
};

}  // namespace quorvel

#endif
