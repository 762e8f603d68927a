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
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_types.h"

namespace quorvel {

namespace {

// Draws a camera's world effects as SDL triangles. DrawUnder does the meshes, DrawOver the
// particles and then the labels; each pass projects world points with a WorldToPixel map, appends
// to the shared vertex and index lists, and leaves them empty by ending with Flush. Textures made
// for engine objects are cached by the object's address beside a weak reference that tells when
// the object has gone, and DrawUnder sweeps out dead entries every 120 calls. RawImageTexture
// serves images from the same caches.
constexpr int kDiscSize = 32;

// The negated test also sends NaN to 0, before it could reach lround. Values in between round to
// the nearest byte: 0.5 gives 127.5, which becomes 128.
std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

}  // namespace

// Fits a linear map from four samples: the screen point of the camera's position, and the screen
// shift per world unit along each axis. If the X probe lands 51200 pixels to the right, ax.x is 50
// pixels per unit. Such a map agrees with WorldToScreenPoint everywhere only for a projection
// without perspective.
WorldToPixel WorldToPixel::For(const Camera& camera, float viewHeight) {
    WorldToPixel m;
    m.origin = camera.transform().position();
    // A long step keeps the rounding error of the subtracted screen points small per unit, and a
    // power of two makes the division itself exact.
    constexpr float kProbe = 1024.0f;
    m.s0 = camera.WorldToScreenPoint(m.origin);
    m.ax = (camera.WorldToScreenPoint(m.origin + Vector3(kProbe, 0, 0)) - m.s0) / kProbe;
    m.ay = (camera.WorldToScreenPoint(m.origin + Vector3(0, kProbe, 0)) - m.s0) / kProbe;
    m.az = (camera.WorldToScreenPoint(m.origin + Vector3(0, 0, kProbe)) - m.s0) / kProbe;
    m.viewHeight = viewHeight;
    return m;
}

// Gives the 32-bit value of one pixel in pictureFormat_. RGBA32 names a byte order, so the
// colour's bytes are copied as they lie, which relies on Color32 holding r, g, b, a in that order.
// The other formats are defined by value: r 0x11, g 0x22, b 0x33, a 0xFF packs to 0xFF112233.
std::uint32_t EffectsDraw::Pack(Color32 c) const {
    if (pictureFormat_ == SDL_PIXELFORMAT_RGBA32) {
        std::uint32_t v;
        std::memcpy(&v, &c, sizeof v);
        return v;
    }
    return (static_cast<std::uint32_t>(c.a) << 24) | (static_cast<std::uint32_t>(c.r) << 16) |
           (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

EffectsDraw::EffectsDraw(SDL_Renderer* renderer) : renderer_(renderer), texts_(renderer) {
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
    // Without the disc, Flush gets a null texture for the particles and they are drawn as plain
    // squares.
    if (!disc_) return;
    std::vector<std::uint8_t> pixels(kDiscSize * kDiscSize * 4);
    const float c = kDiscSize * 0.5f;
    for (int y = 0; y < kDiscSize; ++y) {
        for (int x = 0; x < kDiscSize; ++x) {
            const float r = std::hypot(x + 0.5f - c, y + 0.5f - c);
            // Alpha is the distance inside the radius of 16, cut to one pixel. The pixel at x 0, y
            // 15 has r of about 15.51, so a is about 0.49 and the byte 125; the corner pixel, at r
            // of about 21.9, clamps to 0.
            const float a = std::clamp(c - r, 0.0f, 1.0f);
            std::uint8_t* p = &pixels[static_cast<std::size_t>(y * kDiscSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = ToByte(a);
        }
    }
    SDL_UpdateTexture(disc_, nullptr, pixels.data(), kDiscSize * 4);
    SDL_SetTextureBlendMode(disc_, SDL_BLENDMODE_BLEND);
}

// The renderer must still exist here, because SDL frees a renderer's textures along with it.
EffectsDraw::~EffectsDraw() {
    if (disc_) SDL_DestroyTexture(disc_);
    for (auto& [key, u] : uploads_)
        if (u.texture) SDL_DestroyTexture(u.texture);
    for (auto& [key, r] : ripples_)
        if (r.texture) SDL_DestroyTexture(r.texture);
}

// Frees the textures of both caches whose owner has gone. Erasing returns the next iterator, so
// the loop steps forward itself only past survivors.
void EffectsDraw::Sweep() {
    auto sweep = [](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            if (!it->second.life.expired()) {
                ++it;
                continue;
            }
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = map.erase(it);
        }
    };
    sweep(uploads_);
    sweep(ripples_);
}

// Returns the cached upload, made on first use and refilled when the texture's version has moved
// on. The cache keeps ownership, so callers must not destroy the result. If SDL cannot create the
// texture the result is null, and the next call tries again.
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
        // With h of 4, window row 0 copies texture row 3 and row 3 copies row 0.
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

// Advances the frame count that DrawLabels passes to the text cache, so it should run once per
// frame before DrawOver. Sweeping comes before any mesh is batched, so no texture waiting in a
// batch can be destroyed.
void EffectsDraw::DrawUnder(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats) {
    if (++frames_ % 120 == 0) {
        Sweep();
        texts_.Sweep(frames_, 120);
    }
    DrawMeshes(camera, map, stats);
}

// A ripple material takes precedence over the image's own texture. The result is null when there
// is no texture or it is not a Texture2D, and it stays owned by the caches.
SDL_Texture* EffectsDraw::RawImageTexture(const RawImage& image, float pixelWidth, float pixelHeight) {
    if (image.material() && image.material()->shader() == RippleShader::kName)
        return RipplePictureFor(image, pixelWidth, pixelHeight);
    const auto* pixels = dynamic_cast<const Texture2D*>(image.texture().get());
    return pixels ? TextureFor(*pixels) : nullptr;
}

// Computes the water on the CPU at a size reduced by kRippleDivisor and lets linear filtering
// smooth the enlargement. It renders anew on every call, since the picture depends on the time.
// Entries are keyed by image and not by material, because size and aspect belong to the image.
SDL_Texture* EffectsDraw::RipplePictureFor(const RawImage& image, float pixelWidth, float pixelHeight) {
    const Material& material = *image.material();
    RipplePicture& p = ripples_[&image];
    if (p.texture && p.life.expired()) {
        SDL_DestroyTexture(p.texture);
        p = RipplePicture{};
    }
    // The floor of 1 keeps a tiny or zero-sized image from asking SDL for an empty texture, which
    // it would refuse.
    const int w = std::max(1, static_cast<int>(pixelWidth) / kRippleDivisor);
    const int h = std::max(1, static_cast<int>(pixelHeight) / kRippleDivisor);
    if (!p.texture || p.width != w || p.height != h) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        p.life = const_cast<RawImage&>(image).weak_from_this();
        // An SDL texture cannot be resized, so a new size needs a new one. On failure this stores
        // null over the destroyed pointer, and the next call retries.
        p.texture = SDL_CreateTexture(renderer_, pictureFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!p.texture) return nullptr;
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
        p.width = w;
        p.height = h;
        p.pixels.assign(static_cast<std::size_t>(w) * h, Color32());
    }
    const float aspect = pixelHeight > 0.0f ? pixelWidth / pixelHeight : 1.0f;
    RippleShader::Render(material, Time::time(), aspect, w, h, p.pixels);
    void* locked = nullptr;
    int pitch = 0;
    // A locked texture's old contents are not readable, so the loop below has to write every
    // pixel.
    if (SDL_LockTexture(p.texture, nullptr, &locked, &pitch) != 0) return nullptr;
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch in bytes, since SDL may pad them beyond w * 4.
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < w; ++x)
            out[x] = Pack(p.pixels[static_cast<std::size_t>(y) * w + x]);
    }
    SDL_UnlockTexture(p.texture);
    return p.texture;
}

// Draws in registry order, so neighbouring meshes with the same texture share one draw call. A
// mesh without a usable texture is drawn in its plain tint.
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
        // One geometry call takes one texture, so the batch must go out before this mesh's
        // vertices are added. On the first mesh the lists are empty and Flush draws nothing.
        if (texture != batch) {
            Flush(batch, stats);
            batch = texture;
        }
        const SDL_Color color = ToSdl(tint);
        const Transform& t = renderer.transform();
        // Mesh indices count from the mesh's own first vertex. With 8 vertices already batched,
        // index 2 becomes 10.
        const int base = static_cast<int>(vertices_.size());
        const std::vector<Vector3>& v = mesh.vertices();
        const std::vector<Vector2>& uv = mesh.uv();
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Vector2 c = i < uv.size() ? uv[i] : Vector2();
            // V is flipped to match the rows TextureFor turned over: a mesh v of 1, the top,
            // becomes 0.
            vertices_.push_back(SDL_Vertex{map(t.TransformPoint(v[i])), color, SDL_FPoint{c.x, 1.0f - c.y}});
        }
        for (int index : mesh.triangles())
            indices_.push_back(base + index);
        ++stats.meshesDrawn;
    });
    Flush(batch, stats);
}

// Draws and empties the shared lists; with no indices it issues no call and counts none. Clearing
// keeps the vectors' capacity, so later batches reuse the memory.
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

// Corners must go round the outline in order, as the two triangles share the diagonal from corner
// 0 to corner 2.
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
    // Matches the corner order used below: bottom left, bottom right, top right, top left. V runs
    // down the picture, so the bottom corners get 1.
    static const SDL_FPoint kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const ParticleDraw& d : RenderQueue::CollectParticles(camera)) {
        const ParticleSystem& system = *d.system;
        // Particles face the camera; the system's scale sizes them.
        const float scale = std::abs(d.scale.x);
        for (const ParticleSystem::Particle& p : system.particles()) {
            const Color color = system.ColorOf(p);
            // Half the side: size 0.5 at scale 2 gives 0.5, a quad one unit wide. The negated
            // tests on the next line drop NaN as well as invisible or sizeless particles.
            const float h = 0.5f * p.size * scale;
            if (!(color.a > 0.0f) || !(h > 0.0f)) continue;
            const SDL_FPoint quad[4] = {
                map(p.position + Vector3(-h, -h, 0)), map(p.position + Vector3(h, -h, 0)),
                map(p.position + Vector3(h, h, 0)), map(p.position + Vector3(-h, h, 0))};
            Quad(quad, kUv, ToSdl(color));
            ++stats.particlesDrawn;
        }
    }
    // All systems share the disc, so one camera's particles need a single draw call.
    Flush(disc_, stats);
}

void EffectsDraw::DrawLabels(const Camera& camera, const WorldToPixel& map, WindowFrameStats& stats) {
    // Screen pixels per world unit up the view: the labels stand upright in the camera's plane.
    const float ppu = std::abs(map.ay.y);
    // Sizes are divided by ppu below, so a view with no vertical extent draws no labels.
    if (!(ppu > 0.0f)) return;
    SDL_Texture* batch = nullptr;
    ComponentRegistry<TextLabel>::ForEach([&](TextLabel& label) {
        if (!label.isActiveAndEnabled() || label.text().empty()) return;
        if (!camera.SeesLayer(label.gameObject().layer())) return;
        if (label.gameObject().GetComponentInParent<Canvas>()) return;  // the UI layer draws it
        const Color color = label.color();
        if (!(color.a > 0.0f)) return;
        const Transform& t = label.transform();
        const float size = label.fontSize() * std::abs(t.lossyScale().y);
        // Asks for the text at the height it will cover on screen, so it is not stretched: size
        // 0.5 at 54 pixels per unit asks for 27.
        const int pixels = std::max(1, static_cast<int>(std::lround(size * ppu)));
        const TextCache::Picture* p = texts_.Get(label, pixels, 0, frames_);
        if (!p) return;
        if (p->texture != batch) {
            Flush(batch, stats);
            batch = p->texture;
        }
        // The picture placed about the label's position by its alignment.
        const float w = static_cast<float>(p->width) / ppu, h = static_cast<float>(p->height) / ppu;
        const Vector3 at = t.position();
        // With a column fraction of 0.5, a picture two units wide starts one unit left of the
        // label's position.
        const float x0 = at.x - w * AnchorColumn(label.alignment());
        const float yTop = at.y + h * (1.0f - AnchorRowFromTop(label.alignment()));
        const SDL_FPoint quad[4] = {map(Vector3(x0, yTop - h, at.z)), map(Vector3(x0 + w, yTop - h, at.z)),
                                    map(Vector3(x0 + w, yTop, at.z)), map(Vector3(x0, yTop, at.z))};
        static const SDL_FPoint kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        Quad(quad, kUv, ToSdl(color));
        ++stats.labelsDrawn;
    });
    Flush(batch, stats);
}

}  // namespace quorvel

#endif
