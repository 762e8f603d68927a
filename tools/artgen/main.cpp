// quorvel_artgen: draws every sprite of the art list as a PNG file into a folder laid out like the assets
// (the build's generated-assets folder).
// Compiled only into the generator program: the tools layer picks up every file here and must not get a main.
#ifdef QUORVEL_ARTGEN_MAIN

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/backend/png_image.h"
#include "tools/artgen/art_set.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvel;

int Usage() {
    std::fprintf(stderr, "usage: quorvel_artgen --out <folder> [--stamp <file>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out;
    fs::path stamp;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--stamp" && i + 1 < argc) {
            stamp = argv[++i];
        } else {
            return Usage();
        }
    }
    if (out.empty()) return Usage();
    int written = 0;
    for (const artgen::SpriteArt& art : artgen::ArtSprites()) {
        std::string error;
        if (!Png::Write(out / (art.path + ".png"), artgen::DrawArt(art), &error)) {
            std::fprintf(stderr, "quorvel_artgen: %s\n", error.c_str());
            return 1;
        }
        ++written;
    }
    if (!stamp.empty()) {
        std::error_code ec;
        if (stamp.has_parent_path()) fs::create_directories(stamp.parent_path(), ec);
        std::ofstream(stamp) << written << " sprites\n";
    }
    std::printf("quorvel_artgen: %d sprites in %s\n", written, out.string().c_str());
    return 0;
}

#endif  // QUORVEL_ARTGEN_MAIN
