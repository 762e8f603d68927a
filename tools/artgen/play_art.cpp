// Drawing the HUD's and the results screen's pictures.
#include "tools/artgen/play_art.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "tools/artgen/ui_art.h"

namespace quorvel::artgen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr Color kInk = Hex("#263238");
constexpr Color kWhite = Color::white();
constexpr Color kGreen = Hex("#43A047");
constexpr Color kGreenLight = Hex("#66BB6A");
constexpr Color kRed = Hex("#E53935");
constexpr Color kGold = Hex("#F9A825");

std::vector<Vector2> StarPoints(float cx, float cy, float outer, float inner) {
    std::vector<Vector2> p;
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * kPi / 5.0f - kPi / 2.0f;
        const float r = i % 2 == 0 ? outer : inner;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// A heart from two circles and a point below them.
void Heart(Canvas& c, float cx, float cy, float size, Color colour) {
    const float r = size * 0.27f;
    c.Circle(cx - r * 0.95f, cy - r * 0.35f, r, colour);
    c.Circle(cx + r * 0.95f, cy - r * 0.35f, r, colour);
    c.Polygon({{cx - 2 * r * 0.98f, cy - r * 0.1f}, {cx + 2 * r * 0.98f, cy - r * 0.1f}, {cx, cy + size * 0.45f}},
              colour);
}

SpriteArt Icon(std::string name, std::function<void(Canvas&)> draw) {
    return {"ui/icons/" + name, 96, 96, {0.5f, 0.5f}, kUiPixelsPerUnit, {}, std::move(draw)};
}

SpriteArt Play(std::string name, int w, int h, std::function<void(Canvas&)> draw, Vector4 border = {}) {
    return {"ui/play/" + name, w, h, {0.5f, 0.5f}, kUiPixelsPerUnit, border, std::move(draw)};
}

// A ridge line across the whole width that meets itself at the sides, so the picture repeats sideways
// without a seam: a few sine waves whose periods divide the width.
std::vector<Vector2> Ridge(float width, float bottom, float base, std::initializer_list<Vector2> waves) {
    std::vector<Vector2> p;
    constexpr int kSteps = 192;
    for (int i = 0; i <= kSteps; ++i) {
        const float x = width * static_cast<float>(i) / kSteps;
        float y = base;
        for (const Vector2& w : waves) y += w.y * std::sin(2.0f * kPi * w.x * x / width);
        p.push_back({x, y});
    }
    p.push_back({width, bottom});
    p.push_back({0.0f, bottom});
    return p;
}

// A soft round cloud drawn at x and again one width away, so it carries over the side.
void Cloud(Canvas& c, float x, float y, float size, Color colour) {
    for (const float shift : {-1.0f, 0.0f, 1.0f}) {
        const float cx = x + shift * static_cast<float>(c.width());
        c.Ellipse(cx, y, size, size * 0.42f, colour);
        c.Ellipse(cx - size * 0.45f, y + size * 0.08f, size * 0.55f, size * 0.3f, colour);
        c.Ellipse(cx + size * 0.4f, y - size * 0.12f, size * 0.5f, size * 0.34f, colour);
    }
}

}  // namespace

void AddPlayArt(std::vector<SpriteArt>& list) {
    // A big round button with a lip below and the play triangle.
    list.push_back(Play("play_button", 192, 192, [](Canvas& c) {
        c.Circle(96, 100, 90, Hex("#2E7D32"));
        c.Circle(96, 92, 88, kGreen);
        c.Circle(96, 88, 80, kGreenLight);
        c.Polygon({{76, 50}, {140, 88}, {76, 126}}, kWhite);
    }));
    list.push_back(Play("heart", 96, 96, [](Canvas& c) {
        Heart(c, 48, 44, 88, Hex("#C62828"));
        Heart(c, 48, 44, 74, kRed);
        c.Ellipse(32, 30, 8, 5, WithAlpha(kWhite, 0.6f));
    }));
    // The tap flash: a soft white ring that the HUD tints red or green.
    list.push_back(Play("tap_flash", 128, 128, [](Canvas& c) {
        for (int i = 0; i < 6; ++i)
            c.Ring(64, 64, 30.0f + i * 4.0f, 34.0f + i * 4.0f, WithAlpha(kWhite, 0.9f - i * 0.14f));
        c.Circle(64, 64, 30, WithAlpha(kWhite, 0.35f));
    }));
    list.push_back(Play("star_empty", 96, 96, [](Canvas& c) {
        c.Polygon(StarPoints(48, 50, 46, 19), Hex("#90A4AE"));
        c.Polygon(StarPoints(48, 50, 38, 15), Hex("#CFD8DC"));
    }));
    // The bar's track and its fill: white, rounded, sliced; the screens tint them.
    list.push_back(Play("bar", 64, 32, [](Canvas& c) { c.RoundedRect(0, 0, 64, 32, 15, kWhite); },
                        {16, 14, 16, 14}));
    list.push_back(Play("marker", 12, 48, [](Canvas& c) { c.RoundedRect(2, 0, 10, 48, 4, kWhite); }));

    list.push_back(Icon("next", [](Canvas& c) {
        c.Polygon({{18, 20}, {58, 48}, {18, 76}}, kInk);
        c.Polygon({{46, 20}, {86, 48}, {46, 76}}, kInk);
    }));
    list.push_back(Icon("retry", [](Canvas& c) {
        // Most of a ring, and the arrow head at its open end.
        for (int i = 0; i < 40; ++i) {
            const float a = kPi * 0.35f + static_cast<float>(i) / 39.0f * kPi * 1.6f;
            c.Circle(48 + 30 * std::cos(a), 50 - 30 * std::sin(a), 6.5f, kInk);
        }
        c.Polygon({{60, 6}, {84, 22}, {56, 36}}, kInk);
    }));
    list.push_back(Icon("menu", [](Canvas& c) {
        for (float y : {24.0f, 44.0f, 64.0f})
            c.RoundedRect(16, y, 80, y + 10, 5, kInk);
    }));
    list.push_back(Icon("video", [](Canvas& c) {
        c.RoundedRect(8, 22, 66, 74, 10, kInk);
        c.Polygon({{66, 40}, {90, 26}, {90, 70}, {66, 56}}, kInk);
        c.Polygon({{28, 34}, {48, 48}, {28, 62}}, kWhite);
    }));
    list.push_back(Icon("flag", [](Canvas& c) {
        c.Rect(20, 10, 28, 90, Hex("#78909C"));
        c.Polygon({{28, 12}, {82, 28}, {28, 46}}, kGold);
    }));
    list.push_back(Icon("pause", [](Canvas& c) {
        c.RoundedRect(24, 18, 40, 78, 5, kInk);
        c.RoundedRect(56, 18, 72, 78, 5, kInk);
    }));
    // The play backdrop's two layers, taller than the view: the camera climbs from their bottom to their
    // top through a level, so what is drawn low sinks out of view as the ball rises. The top of the view
    // shows a row at least the layer's size up the texture: everything is drawn below that, and the
    // world's own background colour fills the sky. Mostly clear, so that colour shows through.
    // Far (its view is the lower half): faint stars over distant peaks. Twice as wide as high, since the
    // far layer spans half the texture width the near one does for the same view.
    list.push_back({"backgrounds/far", 1024, 512, {0.5f, 0.5f}, 1.0f, {}, [](Canvas& c) {
                        for (int i = 0; i < 48; ++i) {
                            // Spread by a fixed sequence, clear of the sides so no star is cut.
                            const float x = 12.0f + static_cast<float>((i * 149) % 1000);
                            const float y = 304.0f + static_cast<float>((i * 37) % 72);
                            c.Circle(x, y, 1.2f + static_cast<float>(i % 3) * 0.6f, WithAlpha(kWhite, 0.3f));
                        }
                        c.Polygon(Ridge(1024, 512, 434, {{4, 30}, {10, 12}, {18, 5}}), WithAlpha(Hex("#0D1B2A"), 0.30f));
                        c.Polygon(Ridge(1024, 512, 466, {{6, 20}, {14, 8}}), WithAlpha(Hex("#0D1B2A"), 0.40f));
                    }});
    // Near (its view is the lower 60 %): soft clouds and rolling hills.
    list.push_back({"backgrounds/near", 512, 512, {0.5f, 0.5f}, 1.0f, {}, [](Canvas& c) {
                        Cloud(c, 80, 290, 40, WithAlpha(kWhite, 0.15f));
                        Cloud(c, 330, 330, 50, WithAlpha(kWhite, 0.12f));
                        Cloud(c, 460, 380, 36, WithAlpha(kWhite, 0.14f));
                        c.Polygon(Ridge(512, 512, 478, {{1, 14}, {3, 9}}), WithAlpha(Hex("#1B3A2E"), 0.45f));
                    }});
    // The ring on the level's start cell (world units, a tile is 100 wide).
    list.push_back({"play/start_marker", 96, 40, {0.5f, 0.5f}, 1.0f, {}, [](Canvas& c) {
                        c.Ellipse(48, 20, 46, 18, WithAlpha(kGold, 0.9f));
                        c.Ellipse(48, 20, 36, 12, WithAlpha(kWhite, 0.55f));
                    }});
    // What the lives effect leaves on the play screen: a sparkle and a small heart.
    list.push_back(Play("sparkle", 96, 96, [](Canvas& c) {
        c.Polygon({{48, 4}, {56, 40}, {92, 48}, {56, 56}, {48, 92}, {40, 56}, {4, 48}, {40, 40}}, WithAlpha(kGold, 0.9f));
        c.Circle(48, 48, 10, WithAlpha(kWhite, 0.9f));
    }));
    list.push_back(Play("heart_small", 64, 64, [](Canvas& c) { Heart(c, 32, 29, 58, WithAlpha(kRed, 0.85f)); }));
    // A glow along the screen's edges, fading to clear in the middle; sliced, so only the border is drawn
    // thick. Full strength here: the image's colour says how strong it shows.
    list.push_back(Play("edge_glow", 96, 96, [](Canvas& c) {
        for (int i = 0; i < 12; ++i) {
            const float inset = static_cast<float>(i) * 3.0f;
            const Color band = WithAlpha(kGold, static_cast<float>(12 - i) / 12.0f);
            c.Rect(inset, inset, 96 - inset, inset + 3, band);
            c.Rect(inset, 93 - inset, 96 - inset, 96 - inset, band);
            c.Rect(inset, inset + 3, inset + 3, 93 - inset, band);
            c.Rect(93 - inset, inset + 3, 96 - inset, 93 - inset, band);
        }
    }, {40, 40, 40, 40}));
}

}  // namespace quorvel::artgen
