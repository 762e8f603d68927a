// EffectsDraw: what the window draws besides sprites, per camera: particles one by one and number
// labels in the world over the sprites. The window backend calls it; it keeps its own textures and
// vertex lists, reused from frame to frame.
#pragma once

#if QUORVEL_HAVE_SDL2

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/math/vector.h"

namespace quorvel {

class Camera;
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

    // Over the camera's sprites: the live particles, then the number labels.
    void DrawOver(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats);

  private:
    void Flush(SDL_Texture* texture, WindowFrameStats& stats);
    void Quad(const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color color);
    void DrawParticles(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats);
    void DrawLabels(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats);

    SDL_Renderer* renderer_;
    SDL_Texture* disc_ = nullptr;  // a round particle, drawn pixel by pixel at start
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace quorvel

#endif
