// UiLayer: the canvases in the window. Each frame it lays the canvases out and draws UiRenderQueue's
// list over what the cameras drew (images simple, sliced or filled, raw images, texts from the text
// cache), and it turns the window's mouse, touch and keys into UiInput (arrows move, Enter submits,
// Escape cancels; typing goes to a focused input field). While the window is open it is also the system's
// link opener. The window backend owns one and calls it from its event loop and its draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/text_cache.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/ui_render_queue.h"

struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace quorvel {

class Image;
class RawImage;
class TextLabel;

struct UiDrawStats {
    long long frames = 0;
    long long elements = 0;  // graphics drawn
    long long drawCalls = 0;
};

class UiLayer {
  public:
    UiLayer(SDL_Renderer* renderer, bool softwareRenderer);
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    // Before the window handles an event: true when the UI takes it whole (keys typed into a field).
    bool Consume(const SDL_Event& e);
    // After the window handled it: pointer, wheel and navigation keys as UiInput. `pointer` is where the
    // event put the pointer (screen pixels from the picture's lower-left).
    void Forward(const SDL_Event& e, Vector2 pointer);
    // Draws the canvases; the renderer's viewport is the picture, this many pixels wide and high.
    void Draw(float viewWidth, float viewHeight);

    const UiDrawStats& stats() const { return stats_; }
    const TextCache& texts() const { return texts_; }
    // The open window's layer; none without a window.
    static UiLayer* current();

  private:
    struct Texture {
        SDL_Texture* texture = nullptr;  // none: missing or unreadable; drawn as plain colour
        int width = 0;
        int height = 0;
    };
    // Laid out as SDL's vertex (checked where SDL is included).
    struct Vertex {
        float x, y;
        std::uint8_t r, g, b, a;
        float u, v;
    };

    const Texture& TextureFor(const std::string& path);
    void Use(SDL_Texture* texture);
    void Flush();
    void Clip(const UiDraw& d);
    // A quad over the part [fx0, fx1] x [fy0, fy1] of the element's rectangle with those texture
    // coordinates.
    void Quad(const UiDraw& d, float fx0, float fy0, float fx1, float fy1, float u0, float v0, float u1,
              float v1);
    void Point(const UiDraw& d, float fx, float fy, float u, float v);
    void DrawImage(const UiDraw& d, const Image& image);
    void DrawRawImage(const UiDraw& d, const RawImage& image);
    void DrawText(const UiDraw& d, const TextLabel& label);

    SDL_Renderer* renderer_;
    bool software_;
    float viewHeight_ = 0.0f;
    TextCache texts_;
    std::unordered_map<std::string, Texture> textures_;
    std::vector<UiDraw> draws_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    bool clipped_ = false;
    Rect clip_;
    bool textInput_ = false;
    std::vector<long long> fingers_;  // finger ids, their index is the pointer id
    long long frame_ = 0;
    UiDrawStats stats_;
};

}  // namespace quorvel
