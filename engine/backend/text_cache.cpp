// Text pictures through SDL_ttf, cached by label and by what shapes them.
#include "engine/backend/text_cache.h"

#include <algorithm>
#include <vector>

#include "engine/log/debug.h"
#include "engine/ui/text_label.h"

#if QUORVEL_HAVE_SDL2 && QUORVEL_HAVE_SDL2_TTF
#include <SDL.h>
#include <SDL_ttf.h>
// Makes white text pictures with SDL_ttf and hands them out again while nothing that shapes them
// changes. Get first tries the label's slot, which points straight at its last picture; failing
// that, Rasterise looks the picture up by a key of its shaping values and draws it only when the
// key is new. Each use stamps the picture with the frame, and Sweep frees by that stamp. Without
// SDL_ttf the same methods exist but return nothing.
#define QUORVEL_TEXT 1
#endif

namespace quorvel {

#if QUORVEL_TEXT

namespace {

int WrapAlign(TextAnchor a) {
    const float column = AnchorColumn(a);
    return column < 0.25f   ? TTF_WRAPPED_ALIGN_LEFT
           : column > 0.75f ? TTF_WRAPPED_ALIGN_RIGHT
                            : TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    started_ = TTF_Init() == 0;
    if (!started_) Debug::LogError(std::string("Window: texts cannot be drawn: ") + TTF_GetError());
}

// The pictures are textures of the renderer, so it has to outlive the cache. Fonts are closed
// before TTF_Quit, which shuts down the library they belong to.
TextCache::~TextCache() {
    for (auto& [key, p] : pictures_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(static_cast<TTF_Font*>(font));
    if (started_) TTF_Quit();
}

void* TextCache::FontFor(const std::string& path, int pixelSize) {
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    // A path is reported once, whatever the number of sizes tried. The null font is stored below
    // too, so a later request for the same size does not open the file again.
    if (!font && !badFonts_[path]) {
        badFonts_[path] = true;
        Debug::LogError("Window: the font " + path + " cannot be read (" + TTF_GetError() +
                        "); its texts are not drawn");
    }
    fonts_.emplace(key, font);
    return font;
}

TextCache::Picture* TextCache::Rasterise(const TextLabel& label, const std::string& fontPath, int pixelSize,
                                         int wrap) {
    // What shapes the picture; the colour does not (the picture is white, tinted when drawn).
    std::string key = fontPath;
    // The separators keep neighbouring numbers apart: size 12 with wrap 3 and size 1 with wrap 23
    // would otherwise give the same key.
    key += '\x1f' + std::to_string(pixelSize) + '\x1f' + std::to_string(wrap) + '\x1f' +
           std::to_string(WrapAlign(label.alignment())) + '\x1f';
    key += label.text();
    if (auto it = pictures_.find(key); it != pictures_.end()) return &it->second;
    auto* font = static_cast<TTF_Font*>(FontFor(fontPath, pixelSize));
    if (!font) return nullptr;
    // The alignment is state of the font object, which labels of the same file and size share, so
    // it is set before each rendering.
    TTF_SetFontWrappedAlign(font, WrapAlign(label.alignment()));
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        font, label.text().c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    Picture picture;
    if (surface) {
        picture.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        picture.width = surface->w;
        picture.height = surface->h;
        SDL_FreeSurface(surface);
        if (picture.texture) SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
        ++rasterised_;
    }
    // An entry is stored even when no surface came back, so a text that draws nothing is not tried
    // again each frame. Pointers to unordered_map values survive later insertions, which lets
    // slots keep them.
    return &pictures_.emplace(std::move(key), picture).first->second;
}

const TextCache::Picture* TextCache::Get(const TextLabel& label, int pixelSize, int wrapPixels,
                                         long long frame) {
    if (!started_ || pixelSize <= 0) return nullptr;
    const Ref<Font> font = label.font() ? label.font() : Fonts::Default();
    if (!font || !font->available()) return nullptr;
    const std::string& path = font->path();
    // The quick way: the label has not changed since its picture was made.
    Slot& slot = slots_[label.GetInstanceID()];
    // Text and alignment are not compared here; a change in them is noticed only through the
    // label's version. The font is compared by the address of its path, not by the characters.
    if (slot.picture && slot.version == label.version() && slot.pixelSize == pixelSize &&
        slot.wrap == wrapPixels && slot.fontPath == &path) {
        slot.picture->lastUsed = frame;
        return slot.picture->texture ? slot.picture : nullptr;
    }
    Picture* picture = Rasterise(label, path, pixelSize, wrapPixels);
    slot = Slot{label.version(), pixelSize, wrapPixels, &path, picture};
    if (!picture) return nullptr;
    picture->lastUsed = frame;
    return picture->texture ? picture : nullptr;
}

void TextCache::Sweep(long long frame, long long keepFrames) {
    std::vector<const Picture*> freed;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // With keepFrames 600 at frame 720, a picture last used in frame 119 goes and one from
        // frame 120 stays.
        if (it->second.lastUsed + keepFrames < frame) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            freed.push_back(&it->second);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = slots_.begin(); it != slots_.end();) {
        // Slots pointing at a freed picture must go in the same sweep, or Get would follow a
        // dangling pointer.
        const bool stale =
            !it->second.picture || std::find(freed.begin(), freed.end(), it->second.picture) != freed.end();
        it = stale ? slots_.erase(it) : std::next(it);
    }
}

#else  // no SDL_ttf in this build

// started_ stays false, so available() reports that there are no texts.
TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    Debug::LogError("Window: this build has no SDL2_ttf (install libsdl2-ttf-dev); texts are not drawn");
}
TextCache::~TextCache() = default;
void* TextCache::FontFor(const std::string&, int) {
    return nullptr;
}
TextCache::Picture* TextCache::Rasterise(const TextLabel&, const std::string&, int, int) {
    return nullptr;
}
const TextCache::Picture* TextCache::Get(const TextLabel&, int, int, long long) {
    return nullptr;
}
void TextCache::Sweep(long long, long long) {}

#endif

}  // namespace quorvel
