// The sprite list and the drawing of each picture: tiles with a mark per kind, pickups, the checkpoint
// flag, the launcher decoration and the best-score marker (the characters' frames: character_art.cpp).
#include "tools/artgen/art_set.h"

#include <array>
#include <cmath>

#include "tools/artgen/character_art.h"
#include "tools/artgen/play_art.h"
#include "tools/artgen/ui_art.h"

namespace quorvel::artgen {

namespace {

// Builds the list of sprites, where an entry pairs a path, size and pivot with a function that
// paints the picture. BuildList runs once, on the first call to ArtSprites, and nothing is painted
// until DrawArt calls an entry's function on a new canvas. Those functions outlive the loops that
// make them, so they hold their own copies of the kind or side they draw. Shapes are painted back
// to front, and y grows downwards from the top-left corner, so the order of calls within a picture
// matters.
constexpr Color kOutline = Hex("#D3D8DC");
constexpr Color kSide = Hex("#C2C8CD");
constexpr Color kLip = Hex("#9EA6AC");
constexpr Color kInk = Hex("#263238");
constexpr Color kGreen = Hex("#43A047");
constexpr Color kRed = Hex("#E53935");
constexpr Color kOrange = Hex("#FB8C00");
constexpr Color kBlue = Hex("#1E88E5");
constexpr Color kTeal = Hex("#00897B");
constexpr Color kPurple = Hex("#8E24AA");
constexpr Color kGold = Hex("#FFCA28");
constexpr Color kGoldEdge = Hex("#F9A825");
constexpr Color kCyan = Hex("#4DD0E1");

// Marks stay inside this box of the face, clear of the sample pixel.
constexpr float kMarkX0 = 32, kMarkX1 = 68, kMarkY0 = 6, kMarkY1 = 31;
// The middle of the box above: (32 + 68) / 2 = 50 and (6 + 31) / 2 = 18.5.
constexpr float kMarkCx = 50, kMarkCy = 18.5f;

// The outline fills the whole 100 by 37 picture and the face is laid over it 1.25 pixels further
// in, so the outline stays visible as a thin rim.
void TileBody(Canvas& c) {
    c.RoundedRect(0, 0, 100, 37, 7, kOutline);
    c.RoundedRect(1.25f, 1.25f, 98.75f, 35.75f, 6, kTileFace);
}

// The side in three bands of 6 pixels: the top (under the face), the middle a stack stretches, and the
// rounded lip along the bottom.
void TileSide(Canvas& c) {
    // Both boxes start at -10, above the canvas, so their rounded upper corners are cut off and
    // the side meets the face with square corners. The inner box ends at 16.5 of 18, which leaves
    // 1.5 pixels of lip along the bottom.
    c.RoundedRect(0, -10, 100, 18, 6, kLip);
    c.RoundedRect(1, -10, 99, 16.5f, 4.5f, kSide);
}

void Triangle(Canvas& c, Vector2 a, Vector2 b, Vector2 d, Color colour) {
    c.Polygon({a, b, d}, colour);
}

// The tip has the smaller y and so points up. The mark reaches from cy - 6 to cy + 5, which is
// what the paired marks are spaced by.
void UpMark(Canvas& c, float cy, Color colour) {
    Triangle(c, {kMarkCx - 9, cy + 5}, {kMarkCx + 9, cy + 5}, {kMarkCx, cy - 6}, colour);
}

void DownMark(Canvas& c, float cy, Color colour) {
    Triangle(c, {kMarkCx - 9, cy - 5}, {kMarkCx + 9, cy - 5}, {kMarkCx, cy + 6}, colour);
}

std::function<void(Canvas&)> TileWithMark(std::string_view kind) {
    // Copied into a string because the returned function runs later, when the text behind the view
    // may be gone.
    const std::string k(kind);
    return [k](Canvas& c) {
        TileBody(c);
        if (k == "start") {
            c.Circle(kMarkCx, kMarkCy, 11, kGreen);
            Triangle(c, {kMarkCx - 4, kMarkCy - 6}, {kMarkCx - 4, kMarkCy + 6}, {kMarkCx + 7, kMarkCy},
                     kTileFace);
        } else if (k == "finish") {
            // Six columns of 6 pixels fill the box from 32 to 68, and three rows run from 9.5 to
            // 27.5, centred on 18.5. Squares with an even row + col are inked; the others keep the
            // face.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 6; ++col)
                    if ((row + col) % 2 == 0)
                        c.Rect(kMarkX0 + col * 6, 9.5f + row * 6, kMarkX0 + col * 6 + 6, 15.5f + row * 6,
                               kInk);
        } else if (k == "hazard") {
            for (int i = 0; i < 3; ++i) {
                // The centres fall at 38, 50 and 62, so the three 12-pixel bases touch and fill
                // the box from 32 to 68.
                const float x = kMarkX0 + 6 + i * 12;
                Triangle(c, {x - 6, 28}, {x + 6, 28}, {x, 8}, kRed);
            }
        } else if (k == "launcher") {
            Triangle(c, {kMarkCx - 12, 18}, {kMarkCx + 12, 18}, {kMarkCx, 6}, kOrange);
            // Starts half a pixel above the arrowhead's base at 18, so the two shapes overlap and
            // no seam shows between them.
            c.Rect(kMarkCx - 5, 17.5f, kMarkCx + 5, 30, kOrange);
        } else if (k == "launcher_target") {
            c.Ring(kMarkCx, kMarkCy, 6, 11, kOrange);
            c.Circle(kMarkCx, kMarkCy, 3, kOrange);
        } else if (k == "riser") {
            UpMark(c, kMarkCy, kBlue);
        } else if (k == "sinker") {
            DownMark(c, kMarkCy, kBlue);
        } else if (k == "double_riser") {
            // The offsets are uneven because a mark is taller above its centre than below it. The
            // two span 7.5 to 18.5 and 19.5 to 30.5, one pixel apart and inside the box; the
            // double sinker mirrors the offsets for the same reason.
            UpMark(c, kMarkCy - 5, kBlue);
            UpMark(c, kMarkCy + 7, kBlue);
        } else if (k == "double_sinker") {
            DownMark(c, kMarkCy - 7, kBlue);
            DownMark(c, kMarkCy + 5, kBlue);
        } else if (k == "checkpoint") {
            c.Polygon({{kMarkCx, 7}, {kMarkCx + 11, kMarkCy}, {kMarkCx, 30}, {kMarkCx - 11, kMarkCy}},
                      kGoldEdge);
            c.Polygon({{kMarkCx, 10}, {kMarkCx + 8, kMarkCy}, {kMarkCx, 27}, {kMarkCx - 8, kMarkCy}}, kGold);
        } else if (k == "hold") {
            // A radius of 4 is half the bar's height of 8, so its ends are full half circles.
            c.RoundedRect(kMarkX0, kMarkCy - 4, kMarkX1, kMarkCy + 4, 4, kPurple);
        } else if (k == "action") {
            c.Circle(kMarkCx, kMarkCy, 11, kRed);
            c.Circle(kMarkCx, kMarkCy, 4, kTileFace);
        } else if (k == "toggle_ahead") {
            Triangle(c, {kMarkCx - 8, 8}, {kMarkCx - 8, 29}, {kMarkCx + 10, kMarkCy}, kTeal);
        } else if (k == "toggle_back") {
            Triangle(c, {kMarkCx + 8, 8}, {kMarkCx + 8, 29}, {kMarkCx - 10, kMarkCy}, kTeal);
        } else if (k == "block_18") {
            for (int i = 0; i < 3; ++i)
                c.Circle(kMarkCx - 10 + i * 10, kMarkCy, 3, Hex("#90A4AE"));
        } else if (k == "plain_15") {
            c.RoundedRect(kMarkX0, 9, kMarkX1, 28, 5, Hex("#ECEFF1"));
        }
        // block and plain: the bare face.
    };
}

// Draws in a 36 by 36 picture centred on (18, 18). The last branch draws the spark, and also takes
// a kind it does not know, so a new pickup needs its own branch to look different.
void PickupShape(Canvas& c, std::string_view kind) {
    constexpr float cx = 18, cy = 18;
    if (kind == "score") {
        auto star = [&](float outer, float inner, Color colour) {
            std::vector<Vector2> p;
            for (int i = 0; i < 8; ++i) {
                // Steps of 45 degrees, starting at -90 so that the first point is straight up:
                // with an outer radius of 17 it lies at (18, 1). Even points use the outer radius
                // and odd ones the inner, which makes a star of four points.
                const float a = static_cast<float>(i) * 3.14159265f / 4.0f - 3.14159265f / 2.0f;
                const float r = i % 2 == 0 ? outer : inner;
                p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
            }
            c.Polygon(p, colour);
        };
        star(17, 7, kGoldEdge);
        star(13.5f, 5, Hex("#FFE082"));
    } else if (kind == "coin") {
        c.Circle(cx, cy, 15, kGoldEdge);
        c.Circle(cx, cy, 13, kGold);
        c.Ring(cx, cy, 8.5f, 10, kGoldEdge);
        c.Ellipse(cx - 5, cy - 6, 3, 2, WithAlpha(Color::white(), 0.7f));
    } else {
        c.Polygon({{cx, 1}, {cx + 12, cy}, {cx, 35}, {cx - 12, cy}}, Hex("#0097A7"));
        c.Polygon({{cx, 5}, {cx + 9, cy}, {cx, 31}, {cx - 9, cy}}, kCyan);
        c.Polygon({{cx, 11}, {cx + 4, cy}, {cx, 25}, {cx - 4, cy}}, Color::white());
    }
}

// Half of a broken shell, on the left or the right of a character-sized picture: a half disc with a
// dark rim and a jagged break down the middle.
void ShardShape(Canvas& c, bool left) {
    constexpr float cx = kCharacterSize / 2.0f, cy = kCharacterSize / 2.0f;
    const float side = left ? -1.0f : 1.0f;
    auto half = [&](float r) {
        std::vector<Vector2> p;
        for (int i = 0; i <= 12; ++i) {
            // Thirteen points, 15 degrees apart, run from the top of the circle round the outer
            // side to the bottom. The side factor of -1 or 1 mirrors the x offset for the left
            // half.
            const float a = -3.14159265f / 2.0f + static_cast<float>(i) * 3.14159265f / 12.0f;
            p.push_back({cx + side * r * std::cos(a), cy + r * std::sin(a)});
        }
        // The break: a zigzag back up along the middle.
        for (int i = 0; i <= 6; ++i) {
            // Carries on from the arc's end at the bottom and climbs to the top in six steps, 8
            // pixels each for a radius of 24. The points alternate between 1 and 4 pixels from the
            // middle, so neither half crosses the centre line.
            const float y = cy + r - static_cast<float>(i) * (2.0f * r / 6.0f);
            p.push_back({cx + side * (i % 2 == 0 ? 1.0f : 4.0f), y});
        }
        return p;
    };
    // The dark half goes first; the lighter one, 3 pixels smaller in radius, leaves it showing as
    // the rim of the curve.
    c.Polygon(half(27), kInk);
    c.Polygon(half(24), kShardColour);
}

void CollectedShape(Canvas& c) {
    c.Ring(18, 18, 11, 13.5f, WithAlpha(Color::white(), 0.45f));
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 2.0f + 0.6f;
        // A dot's outer edge is 16 + 1.6 = 17.6 pixels from the centre, just inside the 18 that
        // the picture allows.
        c.Circle(18 + 16 * std::cos(a), 18 + 16 * std::sin(a), 1.6f, WithAlpha(Color::white(), 0.5f));
    }
}

std::vector<SpriteArt> BuildList() {
    std::vector<SpriteArt> list;
    for (const std::string& kind : TileKinds())
        list.push_back(
            {"tiles/" + kind, kTileWidth, kTileFaceHeight, {0.5f, 1.0f}, 1.0f, {}, TileWithMark(kind)});
    list.push_back({kTileSideTexture, kTileWidth, kTileSideHeight, {0.0f, 1.0f}, 1.0f, {}, TileSide});
    // Adds an entry for every skin and frame; their paths are built by CharacterFramePath, so
    // lookups should use that too.
    AddCharacterArt(list);
    for (const bool left : {true, false})
        list.push_back({left ? "ball/shard_left" : "ball/shard_right",
                        kCharacterSize,
                        kCharacterSize,
                        {0.5f, 0.5f},
                        1.0f,
                        {},
                        [left](Canvas& c) { ShardShape(c, left); }});
    for (const std::string& kind : PickupKinds()) {
        list.push_back(
            {"pickups/" + kind, 36, 36, {0.5f, 0.3f}, 1.0f, {}, [kind](Canvas& c) { PickupShape(c, kind); }});
        // The collected picture is the same for every kind, but it is listed under each name so
        // that a path can be formed from the kind alone.
        list.push_back({"pickups/" + kind + "_collected", 36, 36, {0.5f, 0.3f}, 1.0f, {}, CollectedShape});
    }
    list.push_back({"tiles/checkpoint_flag", 44, 72, {0.14f, 0.1f}, 1.0f, {}, [](Canvas& c) {
                        c.Rect(5, 4, 9, 72, Hex("#78909C"));
                        c.Circle(7, 4, 3.5f, Hex("#B0BEC5"));
                        c.Polygon({{9, 6}, {43, 16}, {9, 28}}, kGoldEdge);
                        c.Polygon({{9, 9}, {38, 16}, {9, 25}}, kGold);
                    }});
    list.push_back({"tiles/launcher_decoration", 60, 30, {0.5f, 1.0f}, 1.0f, {}, [](Canvas& c) {
                        // Two chevrons, one 11 pixels below the other; the lower one ends at 15 +
                        // 14 = 29, within the picture's 30.
                        for (float y : {4.0f, 15.0f}) {
                            c.Polygon(
                                {{8, y + 10}, {30, y}, {52, y + 10}, {52, y + 14}, {30, y + 4}, {8, y + 14}},
                                WithAlpha(kOrange, 0.9f));
                        }
                    }});
    list.push_back({"board/best_marker", 24, 64, {0.5f, 0.0f}, 1.0f, {}, [](Canvas& c) {
                        c.Rect(11, 16, 13, 64, WithAlpha(Hex("#ECEFF1"), 0.85f));
                        std::vector<Vector2> p;
                        for (int i = 0; i < 10; ++i) {
                            // Ten points 36 degrees apart, alternating between radii 11 and 4.5,
                            // make a star of five points with one straight up. Its lower notch is
                            // at y = 12 + 4.5 = 16.5, so the star, painted last, covers the post's
                            // top at 16.
                            const float a = static_cast<float>(i) * 3.14159265f / 5.0f - 3.14159265f / 2.0f;
                            const float r = i % 2 == 0 ? 11.0f : 4.5f;
                            p.push_back({12 + r * std::cos(a), 12 + r * std::sin(a)});
                        }
                        c.Polygon(p, kGold);
                    }});
    AddUiArt(list);
    AddPlayArt(list);
    // Plain white: what the window tints into full-screen overlays (RenderQueue::kPlainTexture).
    list.push_back({"render/white", 4, 4, {0.5f, 0.5f}, 1.0f, {}, [](Canvas& c) {
                        c.Rect(0, 0, 4, 4, Color::white());
                    }});
    return list;
}

}  // namespace

// These names serve both as the end of the path and as the key that TileWithMark compares. A name
// without a branch there still gets a picture, but with a bare face.
const std::vector<std::string>& TileKinds() {
    static const std::vector<std::string> kinds = {
        "block",  "start",    "finish",       "hazard",        "launcher",   "launcher_target",
        "riser",  "sinker",   "double_riser", "double_sinker", "checkpoint", "hold",
        "action", "block_18", "toggle_ahead", "toggle_back",   "plain",      "plain_15"};
    return kinds;
}

const std::vector<std::string>& PickupKinds() {
    static const std::vector<std::string> kinds = {"score", "coin", "spark"};
    return kinds;
}

const std::vector<SpriteArt>& ArtSprites() {
    // Built on first use and not changed afterwards, so references to it and the pointers FindArt
    // returns stay valid for the rest of the run.
    static const std::vector<SpriteArt> list = BuildList();
    return list;
}

const SpriteArt* FindArt(std::string_view path) {
    // A linear search for the exact path, without extension; should a path be listed twice, the
    // first entry wins.
    for (const SpriteArt& art : ArtSprites())
        if (art.path == path) return &art;
    return nullptr;
}

RgbaImage DrawArt(const SpriteArt& art) {
    Canvas canvas(art.width, art.height);
    // An entry without a draw function gives a fully transparent image of its size.
    if (art.draw) art.draw(canvas);
    return canvas.ToImage();
}

}  // namespace quorvel::artgen
