// Drawing the canvases through SDL_RenderGeometry, and the window's input for the UI.
#include "engine/backend/ui_layer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/backend/png_image.h"
#include "engine/io/resources.h"
#include "engine/io/url_opener.h"
#include "engine/log/debug.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_input.h"

#if QUORVEL_HAVE_SDL2
#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace quorvel {

namespace {

// Draws the UI as batches of textured triangles and passes window events on to the UI input. Each
// frame, Draw collects the elements, and for each one sets the clip and lets DrawImage,
// DrawRawImage or DrawText choose the texture and add corners through Quad and Point. Use and Clip
// flush what has gathered before they change texture or clip, so a batch has one of each. On the
// input side, Consume takes the keys of a text edit, while Forward turns mouse, touch and keys
// into pointer and navigation calls. The layer made last is the one current() returns.
UiLayer* g_current = nullptr;

// Frames a text picture no label drew is kept, and how often the cache is swept.
constexpr long long kKeepTextFrames = 600;
constexpr long long kSweepEvery = 120;

std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

class SdlUrlOpener : public UrlOpener {
  public:
    bool Open(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
};

}  // namespace

// Flush hands the vertex list to SDL through a cast, so size and offsets have to agree: 8 bytes of
// position, 4 of colour, 8 of texture coordinates.
static_assert(sizeof(SDL_Vertex) == 20 && offsetof(SDL_Vertex, color) == 8 &&
                  offsetof(SDL_Vertex, tex_coord) == 12,
              "UiLayer::Vertex is laid out as SDL_Vertex");

UiLayer::UiLayer(SDL_Renderer* renderer, bool softwareRenderer)
    : renderer_(renderer), software_(softwareRenderer), texts_(renderer) {
    g_current = this;
    UrlOpeners::Set(std::make_shared<SdlUrlOpener>());
    // Typed text only while a field wants it (SDL starts with it on).
    SDL_StopTextInput();
    // Room for 1024 plain quads, at 4 vertices and 6 indices each, before the lists have to grow.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

// The UI textures go here and the text pictures with the texts_ member afterwards, so the renderer
// has to be destroyed later than this layer.
UiLayer::~UiLayer() {
    for (auto& [path, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    UrlOpeners::Set(nullptr);
    // A layer made after this one has already taken the place, and must keep it.
    if (g_current == this) g_current = nullptr;
}

UiLayer* UiLayer::current() {
    return g_current;
}

// --- input ----------------------------------------------------------------------------------------

bool UiLayer::Consume(const SDL_Event& e) {
    // True means the field has taken the event. With no field wanting text, everything is left to
    // the caller.
    if (!UiInput::textInputWanted()) return false;
    if (e.type == SDL_TEXTINPUT) {
        UiInput::Text(e.text.text);
        return true;
    }
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        const SDL_Keycode key = e.key.keysym.sym;
        // Deleting and ending an edit belong to the field; Backspace is not the back key meanwhile.
        if (key == SDLK_BACKSPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            // Only the press acts, but the release is taken as well, so that nobody else sees a
            // release without its press. A held Backspace goes on deleting, while a held Enter
            // submits once.
            if (e.type == SDL_KEYDOWN) {
                if (key == SDLK_BACKSPACE)
                    UiInput::DeleteBackward();
                else if (!e.key.repeat)
                    UiInput::Submit();
            }
            return true;
        }
    }
    return false;
}

void UiLayer::Forward(const SDL_Event& e, Vector2 pointer) {
    // A scene without an event system has no UI input to take.
    if (!EventSystem::current()) return;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches. They are skipped here and at the
            // buttons, because the finger events below already report the same touch.
            if (e.motion.which != SDL_TOUCH_MOUSEID) UiInput::PointerMove(UiInput::kMouse, pointer);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                UiInput::PointerDown(UiInput::kMouse, pointer);
            else
                UiInput::PointerUp(UiInput::kMouse, pointer);
            break;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports its values with the opposite sign; this turns them back, so
            // both settings scroll alike.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            UiInput::Scroll({flip * e.wheel.preciseX, flip * e.wheel.preciseY});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers become pointers 0, 1, ... in the order they came down.
            auto it = std::find(fingers_.begin(), fingers_.end(), e.tfinger.fingerId);
            if (it == fingers_.end()) {
                // A move or release of a finger whose press was not seen here has no pointer to
                // act on.
                if (e.type != SDL_FINGERDOWN) break;
                // The first free place, marked -1, is taken before the list grows. Fingers A and B
                // get 0 and 1; when A lifts, B stays 1 and the next finger gets 0. Erasing places
                // instead would shift the numbers of fingers still down.
                it = std::find(fingers_.begin(), fingers_.end(), -1);
                if (it == fingers_.end()) it = fingers_.insert(fingers_.end(), -1);
                *it = e.tfinger.fingerId;
            }
            const int id = static_cast<int>(it - fingers_.begin());
            if (e.type == SDL_FINGERDOWN) {
                // The move comes first, so the pointer is already at the new spot when the press
                // arrives.
                UiInput::PointerMove(id, pointer);
                UiInput::PointerDown(id, pointer);
            } else if (e.type == SDL_FINGERMOTION) {
                UiInput::PointerMove(id, pointer);
            } else {
                UiInput::PointerUp(id, pointer);
                *it = -1;
            }
            break;
        }
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_LEFT:
                    UiInput::Navigate(MoveDirection::Left);
                    break;
                case SDLK_RIGHT:
                    UiInput::Navigate(MoveDirection::Right);
                    break;
                case SDLK_UP:
                    UiInput::Navigate(MoveDirection::Up);
                    break;
                case SDLK_DOWN:
                    UiInput::Navigate(MoveDirection::Down);
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    // Consume submits on Enter too, so an event it has taken must not be passed
                    // here as well, or one press would submit twice.
                    if (!e.key.repeat) UiInput::Submit();
                    break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    if (!e.key.repeat) UiInput::Cancel();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

// --- batching -------------------------------------------------------------------------------------

const UiLayer::Texture& UiLayer::TextureFor(const std::string& path) {
    // Failures are stored like successes, with a null texture, so a missing file is read and
    // warned about once rather than at each draw.
    if (auto found = textures_.find(path); found != textures_.end()) return found->second;
    Texture t;
    const std::string file = Resources::FullPath(path + ".png");
    std::string error;
    std::optional<RgbaImage> image = file.empty() ? std::nullopt : Png::Read(file, &error);
    if (!image) {
        Debug::LogWarning("Window: the UI texture '" + path + "' cannot be used (" +
                          (file.empty() ? std::string("not an assets path") : error) +
                          "); it is drawn as plain colour");
    } else if ((t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                              image->width, image->height))) {
        // Rows go up top first and without gaps, 4 bytes a pixel, so v = 0 is the top of the
        // picture.
        SDL_UpdateTexture(t.texture, nullptr, image->pixels.data(), image->width * 4);
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        t.width = image->width;
        t.height = image->height;
    }
    return textures_.emplace(path, t).first->second;
}

// Draws the gathered triangles with the texture and clip now set. Anything that changes either
// must call this first, or elements already gathered would be drawn with the new state.
void UiLayer::Flush() {
    if (!indices_.empty()) {
        SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        ++stats_.drawCalls;
    }
    vertices_.clear();
    indices_.clear();
}

void UiLayer::Use(SDL_Texture* texture) {
    if (texture == batchTexture_) return;
    Flush();
    batchTexture_ = texture;
}

void UiLayer::Clip(const UiDraw& d) {
    // Two unclipped elements match whatever rectangle is left over in clip_, so the batch goes on.
    if (d.clipped == clipped_ && (!d.clipped || d.clip == clip_)) return;
    Flush();
    clipped_ = d.clipped;
    clip_ = d.clip;
    if (!clipped_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Edges are rounded outwards to keep partly covered pixels: x from 10.4 to 20.2 gives 10 to
    // 21. Canvas y counts up and SDL's down, so in a view 600 high a clip from y 100 to 200
    // becomes rows 400 to 500.
    const int x0 = static_cast<int>(std::floor(clip_.x)), x1 = static_cast<int>(std::ceil(clip_.xMax()));
    const int top = static_cast<int>(std::floor(viewHeight_ - clip_.yMax()));
    const int bottom = static_cast<int>(std::ceil(viewHeight_ - clip_.y));
    const SDL_Rect r{x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void UiLayer::Point(const UiDraw& d, float fx, float fy, float u, float v) {
    // Along the rectangle's own x (lower-left to lower-right) and y (lower-left to upper-left) on screen.
    const Vector3& o = d.corners[0];
    // Only three corners are read, which carries rotation and skew along. With the origin at (100,
    // 50), a width of 200 and a height of 40, the point (0.5, 1) lands at (200, 90), which is row
    // 510 in a view 600 high.
    const Vector3 ex = d.corners[3] - o, ey = d.corners[1] - o;
    const float x = o.x + fx * ex.x + fy * ey.x;
    const float y = o.y + fx * ex.y + fy * ey.y;
    const SDL_Color c{ToByte(d.color.r), ToByte(d.color.g), ToByte(d.color.b), ToByte(d.color.a)};
    vertices_.push_back({x, viewHeight_ - y, c.r, c.g, c.b, c.a, u, v});
}

void UiLayer::Quad(const UiDraw& d, float fx0, float fy0, float fx1, float fy1, float u0, float v0, float u1,
                   float v1) {
    // Empty, reversed and NaN extents add nothing. The nine-part drawing relies on this for
    // borders of zero width and for a middle squeezed to nothing.
    if (!(fx1 > fx0) || !(fy1 > fy0)) return;
    // Indices count from the start of the whole batch, so the base is taken before the corners are
    // added: lower left, lower right, upper right, upper left.
    const int base = static_cast<int>(vertices_.size());
    Point(d, fx0, fy0, u0, v0);
    Point(d, fx1, fy0, u1, v0);
    Point(d, fx1, fy1, u1, v1);
    Point(d, fx0, fy1, u0, v1);
    const Vertex* p = &vertices_[static_cast<std::size_t>(base)];
    const float ex = std::fabs(p[1].x - p[0].x), ey = std::fabs(p[1].y - p[0].y);
    const float fx = std::fabs(p[3].x - p[0].x), fy = std::fabs(p[3].y - p[0].y);
    // True for a quarter turn: the bottom edge runs up or down the screen and the left edge runs
    // sideways, each within a thousandth of its length. The two corners are copied next because
    // push_back may move the list that p points into.
    if (software_ && ey > ex && fx > fy && ex <= 1e-3f * ey && fy <= 1e-3f * fx) {
        // The software renderer takes two triangles forming an upright rectangle for a plain copy and
        // loses a quarter turn of the picture; around a middle vertex it draws them as triangles.
        const Vertex a = vertices_[static_cast<std::size_t>(base)],
                     c = vertices_[static_cast<std::size_t>(base) + 2];
        vertices_.push_back(
            {(a.x + c.x) / 2, (a.y + c.y) / 2, a.r, a.g, a.b, a.a, (a.u + c.u) / 2, (a.v + c.v) / 2});
        for (int i : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4})
            indices_.push_back(base + i);
        return;
    }
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
}

// --- the elements ---------------------------------------------------------------------------------

void UiLayer::DrawImage(const UiDraw& d, const Image& image) {
    const Sprite* sprite = image.sprite() ? image.sprite().get() : nullptr;
    const Texture* t = sprite ? &TextureFor(sprite->texture()) : nullptr;
    // This may flush and change the batch texture, so it has to come before any corner is added.
    Use(t ? t->texture : nullptr);
    // The sprite's part of its texture (rectangles count from its lower-left, texture rows from its top).
    float u0 = 0, u1 = 1, vb = 1, vt = 0, texW = 1, texH = 1;
    if (t && t->texture) {
        const Rect r = sprite->rect();
        texW = static_cast<float>(t->width);
        texH = static_cast<float>(t->height);
        // For a texture of 100 x 200 and a sprite at (10, 20) sized 30 x 40, u runs from 0.1 to
        // 0.4 and v from 0.9 at the bottom to 0.7 at the top.
        u0 = r.x / texW;
        u1 = (r.x + r.width) / texW;
        vb = 1.0f - r.y / texH;
        vt = 1.0f - (r.y + r.height) / texH;
    }
    const ImageType type = image.type();
    if (type == ImageType::Filled && image.fillMethod() == FillMethod::Radial360) {
        // A fan from the centre, swept from the origin side, clockwise or not, over the filled share.
        const float amount = image.fillAmount();
        if (!(amount > 0.0f)) return;
        constexpr int kSegments = 64;
        // A quarter takes 16 steps and a full turn 64 of 5.625 degrees, so that eight of them
        // reach a corner of the box exactly.
        const int steps = std::max(1, static_cast<int>(std::ceil(kSegments * amount)));
        // Origins 0 to 3 start at the bottom, right, top and left. Angles grow anticlockwise, so
        // origin 2 going clockwise with amount 0.25 runs from 90 degrees to 0 and fills the upper
        // right quarter.
        const float start = (-90.0f + 90.0f * static_cast<float>(image.fillOrigin() % 4)) * Mathf::Deg2Rad;
        const float sweep = (image.fillClockwise() ? -1.0f : 1.0f) * amount * 2.0f * Mathf::PI;
        auto onBox = [](float angle, float& fx, float& fy) {
            const float cx = std::cos(angle), cy = std::sin(angle);
            // Stretches the direction until its longer part is 0.5, which puts the point on the
            // box's edge: at 45 degrees both parts become 0.5, giving the corner (1, 1).
            const float k = 0.5f / std::max(std::fabs(cx), std::fabs(cy));
            fx = 0.5f + cx * k;
            fy = 0.5f + cy * k;
        };
        const int centre = static_cast<int>(vertices_.size());
        Point(d, 0.5f, 0.5f, (u0 + u1) / 2, (vb + vt) / 2);
        for (int i = 0; i <= steps; ++i) {
            float fx = 0, fy = 0;
            onBox(start + sweep * static_cast<float>(i) / static_cast<float>(steps), fx, fy);
            Point(d, fx, fy, u0 + (u1 - u0) * fx, vb + (vt - vb) * fy);
            // The first rim point has no partner yet. From then on each triangle joins the centre,
            // the previous rim point and the new one.
            if (i > 0) {
                indices_.push_back(centre);
                indices_.push_back(centre + i);
                indices_.push_back(centre + i + 1);
            }
        }
        return;
    }
    if (type == ImageType::Filled) {
        const float a = image.fillAmount();
        const bool horizontal = image.fillMethod() == FillMethod::Horizontal;
        const bool fromFar = image.fillOrigin() == 1;
        // An amount of 0.25 fills 0 to 0.25, or 0.75 to 1 from the far side. The texture is cut at
        // the same shares, so the picture is uncovered rather than squeezed.
        float lo = fromFar ? 1.0f - a : 0.0f, hi = fromFar ? 1.0f : a;
        if (horizontal)
            Quad(d, lo, 0, hi, 1, u0 + (u1 - u0) * lo, vb, u0 + (u1 - u0) * hi, vt);
        else
            Quad(d, 0, lo, 1, hi, u0, vb + (vt - vb) * lo, u1, vb + (vt - vb) * hi);
        return;
    }
    const Vector4 border = sprite ? sprite->border() : Vector4();
    const bool sliced = (type == ImageType::Sliced || type == ImageType::Tiled) && t && t->texture &&
                        border.x + border.y + border.z + border.w > 0.0f && d.rect.width > 0.0f &&
                        d.rect.height > 0.0f;
    if (!sliced) {
        float fx0 = 0, fy0 = 0, fx1 = 1, fy1 = 1;
        if (image.preserveAspect() && sprite && d.rect.width > 0.0f && d.rect.height > 0.0f) {
            // The largest part of the rectangle with the sprite's shape, placed by the pivot.
            const float want = sprite->rect().width / sprite->rect().height;
            const float have = d.rect.width / d.rect.height;
            // The rectangle is measured from its pivot, so x = -50 with width 100 means a pivot of
            // 0.5. A sprite of 100 x 50 in a square then has share 0.5 and covers the heights 0.25
            // to 0.75.
            const float pivotX = -d.rect.x / d.rect.width, pivotY = -d.rect.y / d.rect.height;
            if (have > want) {
                const float share = want / have;
                fx0 = (1.0f - share) * pivotX;
                fx1 = fx0 + share;
            } else {
                const float share = have / want;
                fy0 = (1.0f - share) * pivotY;
                fy1 = fy0 + share;
            }
        }
        Quad(d, fx0, fy0, fx1, fy1, u0, vb, u1, vt);
        return;
    }
    // Nine parts: the border keeps its size (sprite pixels over the pixels per canvas unit), the middle
    // stretches; borders wider than the rectangle share it in their own proportion.
    const float ppu = sprite->pixelsPerUnit() / d.referencePixelsPerUnit;
    float left = border.x / ppu, bottom = border.y / ppu, right = border.z / ppu, top = border.w / ppu;
    if (left + right > d.rect.width) {
        // Borders of 30 and 10 in a width of 20 shrink by half to 15 and 5, leaving no middle.
        const float k = d.rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > d.rect.height) {
        const float k = d.rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {0, left / d.rect.width, 1 - right / d.rect.width, 1};
    const float ys[4] = {0, bottom / d.rect.height, 1 - top / d.rect.height, 1};
    // Taken from the unshrunk border, so a squeezed corner still shows its whole part of the
    // sprite. Border x, y, z and w are left, bottom, right and top; v falls going up.
    const float us[4] = {u0, u0 + border.x / texW, u1 - border.z / texW, u1};
    const float vs[4] = {vb, vb - border.y / texH, vt + border.w / texH, vt};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Quad(d, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
}

void UiLayer::DrawRawImage(const UiDraw& d, const RawImage& image) {
    const Texture* t = image.texture().empty() ? nullptr : &TextureFor(image.texture());
    Use(t ? t->texture : nullptr);
    const Rect uv = image.uvRect();
    // The uv rectangle counts from the bottom and texture rows from the top, hence the 1 minus: a
    // full rectangle runs from v = 1 at the bottom to 0 at the top.
    Quad(d, 0, 0, 1, 1, uv.x, 1.0f - uv.y, uv.xMax(), 1.0f - uv.yMax());
}

void UiLayer::DrawText(const UiDraw& d, const TextLabel& label) {
    const float scale = d.canvasScale;
    // The text is drawn at its size on screen, so a font size of 14 at scale 1.5 is made at 21
    // pixels. At least 1, because the cache refuses a size of 0.
    const int pixels = std::max(1, static_cast<int>(std::lround(label.fontSize() * scale)));
    // A wrap of 0 means no wrapping, so a very narrow rectangle has to give 1 instead.
    const int wrap = label.horizontalOverflow() == HorizontalWrapMode::Wrap
                         ? std::max(1, static_cast<int>(std::floor(d.rect.width * scale)))
                         : 0;
    const TextCache::Picture* p = texts_.Get(label, pixels, wrap, frame_);
    // Positions become shares of the rectangle below, so both sides must be above zero to divide
    // by.
    if (!p || !(d.rect.width > 0.0f) || !(d.rect.height > 0.0f)) return;
    // The picture's size in canvas units, placed in the rectangle by the alignment.
    const float w = static_cast<float>(p->width) / scale, h = static_cast<float>(p->height) / scale;
    // The leftover space may be negative: a text 140 wide, centred in a rectangle from -50 to 50,
    // starts at -70 and hangs over by 20 on each side.
    const float x0 = d.rect.x + (d.rect.width - w) * AnchorColumn(label.alignment());
    const float yTop = d.rect.yMax() - (d.rect.height - h) * AnchorRowFromTop(label.alignment());
    float y0 = yTop - h, y1 = yTop;
    float vTop = 0.0f, vBottom = 1.0f;
    if (label.verticalOverflow() == VerticalWrapMode::Truncate) {
        // Only what fits: the picture is cut to the rectangle (its texture coordinates with it).
        if (y1 > d.rect.yMax()) {
            vTop = (y1 - d.rect.yMax()) / h;
            y1 = d.rect.yMax();
        }
        if (y0 < d.rect.y) {
            // A text 30 high, aligned to the top of a rectangle 20 high, reaches 10 below it, so v
            // ends at 1 - 10 / 30, about 0.67.
            vBottom = 1.0f - (d.rect.y - y0) / h;
            y0 = d.rect.y;
        }
    }
    Use(p->texture);
    const float fx0 = (x0 - d.rect.x) / d.rect.width, fx1 = (x0 + w - d.rect.x) / d.rect.width;
    const float fy0 = (y0 - d.rect.y) / d.rect.height, fy1 = (y1 - d.rect.y) / d.rect.height;
    Quad(d, fx0, fy0, fx1, fy1, 0, vBottom, 1, vTop);
}

void UiLayer::Draw(float viewWidth, float viewHeight) {
    (void)viewWidth;
    ++frame_;
    ++stats_.frames;
    viewHeight_ = viewHeight;
    const bool wantText = UiInput::textInputWanted();
    // SDL is told only when the wish changes, not at each frame.
    if (wantText != textInput_) {
        wantText ? SDL_StartTextInput() : SDL_StopTextInput();
        textInput_ = wantText;
    }
    Canvas::ForceUpdateCanvases();
    UiRenderQueue::Collect(draws_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Plain quads (images without a picture) blend by the renderer's draw mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // These have to match the renderer as just set, with no clip, since Clip and Use skip the call
    // when nothing seems to change.
    clipped_ = false;
    batchTexture_ = nullptr;
    // Elements are drawn in list order, later ones on top, so only neighbours with the same
    // texture and clip share a batch.
    for (const UiDraw& d : draws_) {
        Clip(d);
        if (d.kind == UiDraw::Kind::Text)
            DrawText(d, static_cast<const TextLabel&>(*d.graphic));
        else if (d.kind == UiDraw::Kind::RawImage)
            DrawRawImage(d, static_cast<const RawImage&>(*d.graphic));
        else
            DrawImage(d, static_cast<const Image&>(*d.graphic));
        ++stats_.elements;
    }
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Pictures drawn in this frame carry its number and cannot be freed here. One last used in
    // frame 100 outlives the sweep at 600 and goes at 720.
    if (frame_ % kSweepEvery == 0) texts_.Sweep(frame_, kKeepTextFrames);
}

}  // namespace quorvel

#endif
