// The game's own sprites: every picture the art generator draws, where it lands in the assets, and how
// the game places it (size, pivot, scale, slice borders). The generator and the game read this one list.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "tools/artgen/canvas.h"

namespace quorvel::artgen {

struct SpriteArt {
    std::string path;  // resources path without extension, e.g. "tiles/block"
    int width = 0;     // pixels
    int height = 0;
    Vector2 pivot{0.5f, 0.5f};
    // One pixel per world unit: a tile picture is as many pixels as the board's tile is units.
    float pixelsPerUnit = 1.0f;
    Vector4 border;  // left, bottom, right, top in pixels; kept unstretched by a sliced draw
    std::function<void(Canvas&)> draw;
};

// A tile is its face (the top, a sprite tinted by the play) over its side: one texture in three equal
// bands (top, middle, bottom lip) that the tile's mesh stretches to the stack's height, keeping the top
// and bottom bands kTileSideCap units high. Both are 100 units wide, one pixel a unit.
inline constexpr int kTileWidth = 100;
inline constexpr int kTileFaceHeight = 37;
inline constexpr int kTileSideHeight = 18;
inline constexpr float kTileSideCap = 6.0f;
inline constexpr const char* kTileSideTexture = "tiles/side";
// A pixel (from the top-left) on the plain white face of every tile picture: the palette tint shows
// there unchanged.
inline constexpr int kTileFaceSampleX = 18;
inline constexpr int kTileFaceSampleY = 18;
inline constexpr Color kTileFace = Color::white();

// The two halves of the shell a failed ball breaks into ("ball/shard_left", "ball/shard_right"), each a
// character-sized picture; the middle of each half shows this colour.
inline constexpr Color kShardColour = Hex("#F5F7F8");

// The tile kinds with a picture, as the tile prefab names end ("block" for "tiles/block").
const std::vector<std::string>& TileKinds();
// Pickup kinds by name ("score", "coin", "spark"); each has <name> and <name>_collected pictures.
const std::vector<std::string>& PickupKinds();

// Every sprite, in a fixed order.
const std::vector<SpriteArt>& ArtSprites();
// None for a path without art.
const SpriteArt* FindArt(std::string_view path);
RgbaImage DrawArt(const SpriteArt& art);

}  // namespace quorvel::artgen
