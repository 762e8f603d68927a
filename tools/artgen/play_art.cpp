// Drawing the HUD's and the results screen's pictures.
#include "tools/artgen/play_art.h"

#include <cmath>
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
}

}  // namespace quorvel::artgen
