// EffectsDraw: ripple water, meshes with their textures, particles as round quads of their size and
// colour, and number labels as segment digits.
#include "engine/backend/effects_draw.h"

#if QUORVEL_HAVE_SDL2

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/backend/window_backend.h"
#include "engine/core/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/component_registry.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_queue.h"
#include "engine/render/ripple_shader.h"
#include "engine/render/texture2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_label.h"

namespace quorvel {

namespace {

constexpr int kDiscSize = 32;

std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Seven segments per digit (a top, b upper right, c lower right, d bottom, e lower left, f upper left,
// g middle), as bits from a.
constexpr std::array<std::uint8_t, 10> kDigitSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                         0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The segments of a character, or -1 for one the segment font cannot show.
int SegmentsOf(char c) {
    if (c >= '0' && c <= '9') return kDigitSegments[static_cast<std::size_t>(c - '0')];
    if (c == '-') return 0x40;
    if (c == ' ') return 0;
    return -1;
}

}  // namespace

WorldToPixel WorldToPixel::For(const Camera& camera, float viewHeight) {
    WorldToPixel m;
    m.origin = camera.transform().position();
    constexpr float kProbe = 1024.0f;
    m.s0 = camera.WorldToScreenPoint(m.origin);
    m.ax = (camera.WorldToScreenPoint(m.origin + Vector3(kProbe, 0, 0)) - m.s0) / kProbe;
    m.ay = (camera.WorldToScreenPoint(m.origin + Vector3(0, kProbe, 0)) - m.s0) / kProbe;
    m.az = (camera.WorldToScreenPoint(m.origin + Vector3(0, 0, kProbe)) - m.s0) / kProbe;
    m.viewHeight = viewHeight;
    return m;
}

std::uint32_t EffectsDraw::Pack(Color32 c) const {
    if (pictureFormat_ == SDL_PIXELFORMAT_RGBA32) {
        std::uint32_t v;
        std::memcpy(&v, &c, sizeof v);
        return v;
    }
    return (static_cast<std::uint32_t>(c.a) << 24) | (static_cast<std::uint32_t>(c.r) << 16) |
           (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

EffectsDraw::EffectsDraw(SDL_Renderer* renderer) : renderer_(renderer) {
    // Pictures written every frame go in the renderer's own layout when it is 32-bit xRGB, so that the
    // copy needs no conversion.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0 &&
        (info.texture_formats[0] == SDL_PIXELFORMAT_ARGB8888 ||
         info.texture_formats[0] == SDL_PIXELFORMAT_RGB888))
        pictureFormat_ = info.texture_formats[0];
    // A disc, opaque inside and with a one-pixel soft rim, in white for the vertex colour to tint.
    disc_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kDiscSize, kDiscSize);
    if (!disc_) return;
    std::vector<std::uint8_t> pixels(kDiscSize * kDiscSize * 4);
    const float c = kDiscSize * 0.5f;
    for (int y = 0; y < kDiscSize; ++y) {
        for (int x = 0; x < kDiscSize; ++x) {
            const float r = std::hypot(x + 0.5f - c, y + 0.5f - c);
            const float a = std::clamp(c - r, 0.0f, 1.0f);
            std::uint8_t* p = &pixels[static_cast<std::size_t>(y * kDiscSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = ToByte(a);
        }
    }
    SDL_UpdateTexture(disc_, nullptr, pixels.data(), kDiscSize * 4);
    SDL_SetTextureBlendMode(disc_, SDL_BLENDMODE_BLEND);
}

EffectsDraw::~EffectsDraw() {
    if (disc_) SDL_DestroyTexture(disc_);
    for (auto& [key, u] : uploads_)
        if (u.texture) SDL_DestroyTexture(u.texture);
    for (auto& [key, r] : ripples_)
        if (r.texture) SDL_DestroyTexture(r.texture);
}

void EffectsDraw::Sweep() {
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (!it->second.life.expired()) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = uploads_.erase(it);
    }
    for (auto it = ripples_.begin(); it != ripples_.end();) {
        if (!it->second.life.expired()) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = ripples_.erase(it);
    }
}

SDL_Texture* EffectsDraw::TextureFor(const Texture2D& texture) {
    Uploaded& u = uploads_[&texture];
    // The same address may be a new texture once the old one is gone.
    if (u.texture && u.life.expired()) {
        SDL_DestroyTexture(u.texture);
        u = Uploaded{};
    }
    if (u.texture && u.version == texture.version()) return u.texture;
    const int w = texture.width(), h = texture.height();
    if (!u.texture) {
        u.life = const_cast<Texture2D&>(texture).weak_from_this();
        u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!u.texture) return nullptr;
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(u.texture, texture.filterMode() == FilterMode::Point ? SDL_ScaleModeNearest
                                                                                     : SDL_ScaleModeLinear);
    }
    // Texture rows run from the bottom, the window's from the top.
    staging_.resize(static_cast<std::size_t>(w) * h * 4);
    const std::vector<Color32>& pixels = texture.pixels();
    for (int y = 0; y < h; ++y) {
        const Color32* src = &pixels[static_cast<std::size_t>(h - 1 - y) * w];
        std::uint8_t* dst = &staging_[static_cast<std::size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x) {
            dst[4 * x] = src[x].r;
            dst[4 * x + 1] = src[x].g;
            dst[4 * x + 2] = src[x].b;
            dst[4 * x + 3] = src[x].a;
        }
    }
    SDL_UpdateTexture(u.texture, nullptr, staging_.data(), w * 4);
    u.version = texture.version();
    return u.texture;
}

void EffectsDraw::DrawUnder(const Camera& camera, const WorldToPixel& map, bool firstCamera,
                            WindowFrameStats& stats) {
    if (++frames_ % 120 == 0) Sweep();
    if (firstCamera) DrawRipples(camera, map, stats);
    DrawMeshes(camera, map, stats);
}

void EffectsDraw::DrawRipples(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats) {
    const Rect view = camera.pixelRect();
    ComponentRegistry<RawImage>::ForEach([&](RawImage& image) {
        if (!image.isActiveAndEnabled() || !image.material()) return;
        const Material& material = *image.material();
        if (material.shader() != RippleShader::kName) return;
        RipplePicture& p = ripples_[&image];
        if (p.texture && p.life.expired()) {
            SDL_DestroyTexture(p.texture);
            p = RipplePicture{};
        }
        const int w = std::max(1, static_cast<int>(view.width) / kRippleDivisor);
        const int h = std::max(1, static_cast<int>(view.height) / kRippleDivisor);
        if (!p.texture || p.width != w || p.height != h) {
            if (p.texture) SDL_DestroyTexture(p.texture);
            p.life = image.weak_from_this();
            p.texture = SDL_CreateTexture(renderer_, pictureFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
            if (!p.texture) return;
            SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
            p.width = w;
            p.height = h;
            p.pixels.assign(static_cast<std::size_t>(w) * h, Color32());
        }
        RippleShader::Render(material, Time::time(), view.width / view.height, w, h, p.pixels);
        void* locked = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(p.texture, nullptr, &locked, &pitch) != 0) return;
        for (int y = 0; y < h; ++y) {
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) +
                                                         static_cast<std::ptrdiff_t>(y) * pitch);
            for (int x = 0; x < w; ++x)
                out[x] = Pack(p.pixels[static_cast<std::size_t>(y) * w + x]);
        }
        SDL_UnlockTexture(p.texture);
        // The whole view: the image is the background the scene is drawn over.
        const Color tint = image.EffectiveColor();
        // A white tint leaves the copy unmodulated, the fast path.
        SDL_SetTextureColorMod(p.texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
        SDL_SetTextureAlphaMod(p.texture, ToByte(tint.a));
        // Opaque water covers the view: a plain copy, which costs far less than a blend.
        const bool opaque = tint.a >= 1.0f && material.color().a >= 1.0f;
        SDL_SetTextureBlendMode(p.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const SDL_FRect to{view.x, map.viewHeight - view.y - view.height, view.width, view.height};
        SDL_RenderCopyF(renderer_, p.texture, nullptr, &to);
        ++stats.drawCalls;
    });
}

void EffectsDraw::DrawMeshes(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats) {
    SDL_Texture* batch = nullptr;
    ComponentRegistry<MeshRenderer>::ForEach([&](MeshRenderer& renderer) {
        if (!renderer.isActiveAndEnabled() || !camera.SeesLayer(renderer.gameObject().layer())) return;
        Ref<MeshFilter> filter = renderer.GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh()) return;
        const Mesh& mesh = *filter->sharedMesh();
        if (mesh.triangles().empty()) return;
        // The block's texture and colour over the material's.
        const MaterialPropertyBlock& block = renderer.propertyBlock();
        const Strong<Material> material = renderer.material();
        Strong<Texture> picture = block.GetTexture(Material::kMainTexture);
        if (!picture && material) picture = material->GetTexture(Material::kMainTexture);
        Color tint = material ? material->color() : Color::white();
        block.TryGetColor(Material::kMainColour, tint);
        const auto* pixels = dynamic_cast<const Texture2D*>(picture.get());
        SDL_Texture* texture = pixels ? TextureFor(*pixels) : nullptr;
        if (texture != batch) {
            Flush(batch, stats);
            batch = texture;
        }
        const SDL_Color color = ToSdl(tint);
        const Transform& t = renderer.transform();
        const int base = static_cast<int>(vertices_.size());
        const std::vector<Vector3>& v = mesh.vertices();
        const std::vector<Vector2>& uv = mesh.uv();
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Vector2 c = i < uv.size() ? uv[i] : Vector2();
            vertices_.push_back(SDL_Vertex{map(t.TransformPoint(v[i])), color, SDL_FPoint{c.x, 1.0f - c.y}});
        }
        for (int index : mesh.triangles())
            indices_.push_back(base + index);
        ++stats.meshesDrawn;
    });
    Flush(batch, stats);
}

void EffectsDraw::Flush(SDL_Texture* texture, WindowFrameStats& stats) {
    if (!indices_.empty()) {
        // Plain colour quads blend by the renderer's own mode, which the clear left at none.
        if (!texture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++stats.drawCalls;
    }
    vertices_.clear();
    indices_.clear();
}

void EffectsDraw::Quad(const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color color) {
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i)
        vertices_.push_back(SDL_Vertex{corners[i], color, uv[i]});
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
}

void EffectsDraw::DrawOver(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats) {
    DrawParticles(camera, map, stats);
    DrawLabels(camera, map, stats);
}

void EffectsDraw::DrawParticles(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats) {
    static const SDL_FPoint kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const ParticleDraw& d : RenderQueue::CollectParticles(camera)) {
        const ParticleSystem& system = *d.system;
        // Particles face the camera; the system's scale sizes them.
        const float scale = std::abs(d.scale.x);
        for (const ParticleSystem::Particle& p : system.particles()) {
            const Color color = system.ColorOf(p);
            const float h = 0.5f * p.size * scale;
            if (!(color.a > 0.0f) || !(h > 0.0f)) continue;
            const SDL_FPoint quad[4] = {
                map(p.position + Vector3(-h, -h, 0)), map(p.position + Vector3(h, -h, 0)),
                map(p.position + Vector3(h, h, 0)), map(p.position + Vector3(-h, h, 0))};
            Quad(quad, kUv, ToSdl(color));
            ++stats.particlesDrawn;
        }
    }
    Flush(disc_, stats);
}

void EffectsDraw::DrawLabels(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats) {
    static const SDL_FPoint kUv[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    ComponentRegistry<TextLabel>::ForEach([&](TextLabel& label) {
        if (!label.isActiveAndEnabled() || label.text().empty()) return;
        if (!camera.SeesLayer(label.gameObject().layer())) return;
        for (char c : label.text())
            if (SegmentsOf(c) < 0) return;  // words wait for a font; numbers need none
        const Color color = label.color();
        if (!(color.a > 0.0f)) return;
        const Transform& t = label.transform();
        const Vector3 scale = t.lossyScale();
        const float height = label.fontSize() * std::abs(scale.y);
        const float width = 0.55f * height, gap = 0.2f * height, stroke = 0.16f * height;
        const float total = static_cast<float>(label.text().size()) * (width + gap) - gap;
        float left = -0.5f * total;
        if (label.alignment() == TextAlignment::Left) left = 0.0f;
        if (label.alignment() == TextAlignment::Right) left = -total;
        const Vector3 at = t.position();
        const SDL_Color sdl = ToSdl(color);
        // A box in label space (x right, y up, from the text's lower-left at the middle line).
        auto box = [&](float x0, float y0, float x1, float y1) {
            const Vector3 base = at + Vector3(left, -0.5f * height, 0.0f);
            const SDL_FPoint quad[4] = {map(base + Vector3(x0, y0, 0)), map(base + Vector3(x1, y0, 0)),
                                        map(base + Vector3(x1, y1, 0)), map(base + Vector3(x0, y1, 0))};
            Quad(quad, kUv, sdl);
        };
        float x = 0.0f;
        for (char c : label.text()) {
            const int s = SegmentsOf(c);
            const float r = x + width, mid = 0.5f * height;
            if (s & 0x01) box(x, height - stroke, r, height);
            if (s & 0x02) box(r - stroke, mid, r, height);
            if (s & 0x04) box(r - stroke, 0.0f, r, mid);
            if (s & 0x08) box(x, 0.0f, r, stroke);
            if (s & 0x10) box(x, 0.0f, x + stroke, mid);
            if (s & 0x20) box(x, mid, x + stroke, height);
            if (s & 0x40) box(x, mid - 0.5f * stroke, r, mid + 0.5f * stroke);
            x += width + gap;
        }
    });
    Flush(nullptr, stats);
}

}  // namespace quorvel

#endif
