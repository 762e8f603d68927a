// TextCache: the pictures of UI texts for the window, drawn with SDL_ttf. A label's picture is kept
// and reused while nothing that shapes it changes (text, font, size, wrap width, alignment), so an
// unchanged text is never rasterised again; pictures no label used for a while are freed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;

namespace quorvel {

class TextLabel;

class TextCache {
  public:
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0;  // pixels
        int height = 0;
        long long lastUsed = 0;  // frame
    };

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // True when SDL_ttf is in this build and started.
    bool available() const { return started_; }
    // The label's picture at this pixel size, wrapped at wrapPixels (0: only at line breaks); none when
    // its font cannot be read (said once per font) or the text draws nothing.
    const Picture* Get(const TextLabel& label, int pixelSize, int wrapPixels, long long frame);
    // Frees the pictures not used since `frame` - `keepFrames`.
    void Sweep(long long frame, long long keepFrames);

    // Pictures drawn since the cache was made: stays put while the texts on screen stay the same.
    long long rasterised() const { return rasterised_; }
    std::size_t size() const { return pictures_.size(); }

  private:
    struct Slot {
        std::uint64_t version = 0;
        int pixelSize = 0;
        int wrap = 0;
        const std::string* fontPath = nullptr;
        Picture* picture = nullptr;
    };
    void* FontFor(const std::string& path, int pixelSize);
    Picture* Rasterise(const TextLabel& label, const std::string& fontPath, int pixelSize, int wrap);

    SDL_Renderer* renderer_;
    bool started_ = false;
    std::unordered_map<std::string, Picture> pictures_;   // by what shapes the picture
    std::unordered_map<int, Slot> slots_;                 // by label: the quick way back to its picture
    std::map<std::pair<std::string, int>, void*> fonts_;  // TTF_Font by file and size
    std::map<std::string, bool> badFonts_;
    long long rasterised_ = 0;
};

}  // namespace quorvel
