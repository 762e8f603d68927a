// Drawing the UI's buttons, panels, dialogs and icons.
#include "tools/artgen/ui_art.h"

#include <cmath>
#include <string>

namespace quorvel::artgen {

namespace {

// Collects the UI's sprites as records, each with a name, a pixel size, slice borders where it
// stretches and a function that paints it. AddUiArt only appends the records; painting happens
// when a record's function is called with a Canvas. Shapes are laid from back to front, so the
// order of calls makes the rims, lips and marks. Coordinates are pixels with y growing downwards.
constexpr float kPi = 3.14159265f;
constexpr Color kEdge = Hex("#C9CED3");
constexpr Color kOutline = Hex("#B8BFC6");
constexpr Color kShadow = Hex("#00000040");
constexpr Color kInk = Hex("#263238");
constexpr Color kWhite = Color::white();

// A rounded box with a darker lip along its bottom: buttons look pressable, and stay white on top.
void Button(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // The grey box reaches the bottom while the white one stops 6 pixels short, which leaves the
    // lip. On a 96 pixel canvas grey runs from 2 to 96 and white from 0 to 90.
    c.RoundedRect(0, 2, w, h, 26, kEdge);
    c.RoundedRect(0, 0, w, h - 6, 26, kWhite);
}

void Panel(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // The inner radius is the outer one less the inset, 32 - 3 = 29, so the outline keeps its
    // width round the corners.
    c.RoundedRect(0, 0, w, h, 32, kOutline);
    c.RoundedRect(3, 3, w - 3, h - 3, 29, kWhite);
}

// A panel lifted off the screen by a soft shadow below it.
void Dialog(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // Each pass is a pixel wider at the left, right and top, so the layers pile up towards the
    // middle and thin out at the edge.
    for (int i = 0; i < 4; ++i)
        c.RoundedRect(4 - i, 10 - i, w - 4 + i, h, 40, WithAlpha(kShadow, 0.12f));
    c.RoundedRect(4, 0, w - 4, h - 10, 38, kOutline);
    c.RoundedRect(7, 3, w - 7, h - 13, 35, kWhite);
}

// The part of a ring between two angles (radians, counter-clockwise from +x with y up).
void Arc(Canvas& c, float cx, float cy, float inner, float outer, float from, float to, Color colour) {
    c.Fill(
        [=](float x, float y) {
            // Rows grow downwards, so dy is flipped to make the angles run counter-clockwise.
            const float dx = x - cx, dy = cy - y;
            const float r2 = dx * dx + dy * dy;
            if (r2 < inner * inner || r2 > outer * outer) return false;
            float a = std::atan2(dy, dx);
            // atan2 gives -pi to pi, so an angle below `from` is lifted by a whole turn first.
            // With `from` -pi/2 and `to` pi, a point at -3pi/4 becomes 5pi/4 and falls outside.
            // Angles are only raised, so `from` must be -pi or more.
            while (a < from)
                a += 2 * kPi;
            return a <= to;
        },
        colour, cx - outer, cy - outer, cx + outer, cy + outer);
}

// A bar from one point to another, `width` thick.
void Bar(Canvas& c, Vector2 a, Vector2 b, float width, Color colour) {
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    // Half the width at right angles to the bar: {18, 50} to {40, 72} at width 14 gives about
    // (-4.95, 4.95). The two ends must differ, because their distance is the divisor.
    const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    c.Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
              colour);
}

void Star(Canvas& c, float cx, float cy, float outer, float inner, Color colour) {
    std::vector<Vector2> p;
    for (int i = 0; i < 10; ++i) {
        // Points are 36 degrees apart, starting a quarter turn back, which puts the first tip
        // straight up.
        const float a = static_cast<float>(i) * kPi / 5.0f - kPi / 2.0f;
        const float r = i % 2 == 0 ? outer : inner;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    c.Polygon(p, colour);
}

SpriteArt Icon(std::string name, std::function<void(Canvas&)> draw) {
    return {"ui/icons/" + name, 96, 96, {0.5f, 0.5f}, kUiPixelsPerUnit, {}, std::move(draw)};
}

}  // namespace

void AddUiArt(std::vector<SpriteArt>& list) {
    // Each border is wider than the corner it protects (32 against a radius of 26 here), so
    // stretching the middle leaves the rounding alone. A larger radius needs a larger border.
    list.push_back({"ui/button", 96, 96, {0.5f, 0.5f}, kUiPixelsPerUnit, {32, 32, 32, 32}, Button});
    list.push_back({"ui/panel", 128, 128, {0.5f, 0.5f}, kUiPixelsPerUnit, {40, 40, 40, 40}, Panel});
    list.push_back({"ui/dialog", 160, 160, {0.5f, 0.5f}, kUiPixelsPerUnit, {56, 56, 56, 56}, Dialog});
    // The level editor's cursor: a hollow frame one unit wide, scaled to the cell by its object.
    list.push_back({"editor/cursor", 64, 64, {0.5f, 0.5f}, 64.0f, {}, [](Canvas& c) {
                        const Color frame = Hex("#FFD54F");
                        c.Rect(0, 0, 64, 5, frame);
                        c.Rect(0, 59, 64, 64, frame);
                        c.Rect(0, 5, 5, 59, frame);
                        c.Rect(59, 5, 64, 59, frame);
                    }});

    list.push_back(Icon("info", [](Canvas& c) {
        c.Circle(48, 48, 44, Hex("#1E88E5"));
        c.Circle(48, 27, 7, kWhite);
        c.RoundedRect(41, 40, 55, 76, 6, kWhite);
    }));
    list.push_back(Icon("question", [](Canvas& c) {
        c.Circle(48, 48, 44, Hex("#FB8C00"));
        // The hook of the mark: an arc over the top, a stem down, a dot.
        Arc(c, 48, 36, 9, 17, -kPi / 2, kPi, kWhite);
        // The arc ends at its lowest point, between y 45 and 53, so a stem starting at 44 joins it
        // without a gap.
        c.RoundedRect(42, 44, 55, 62, 4, kWhite);
        c.Circle(48, 73, 7, kWhite);
    }));
    list.push_back(Icon("warning", [](Canvas& c) {
        c.Polygon({{48, 4}, {93, 88}, {3, 88}}, Hex("#F9A825"));
        c.Polygon({{48, 14}, {84, 82}, {12, 82}}, Hex("#FFCA28"));
        c.RoundedRect(43, 32, 53, 64, 4, kInk);
        c.Circle(48, 73, 6, kInk);
    }));
    list.push_back(Icon("offline", [](Canvas& c) {
        c.Circle(48, 48, 44, Hex("#78909C"));
        // The signal's rising arcs, then a stroke through them.
        for (float r : {14.0f, 26.0f, 38.0f})
            Arc(c, 48, 70, r - 6, r, kPi / 4, 3 * kPi / 4, kWhite);
        c.Circle(48, 70, 6, kWhite);
        Bar(c, {20, 24}, {76, 80}, 9, Hex("#E53935"));
    }));
    list.push_back(Icon("cloud", [](Canvas& c) {
        c.Circle(48, 48, 44, Hex("#26A69A"));
        c.Circle(38, 52, 14, kWhite);
        c.Circle(56, 44, 17, kWhite);
        // The flat base ends at 66, level with the bottom of the left puff (52 + 14).
        c.RoundedRect(22, 50, 76, 66, 8, kWhite);
    }));
    list.push_back(Icon("coin", [](Canvas& c) {
        c.Circle(48, 48, 42, Hex("#F9A825"));
        c.Circle(48, 48, 36, Hex("#FFCA28"));
        c.Ring(48, 48, 24, 28, Hex("#F9A825"));
        c.Ellipse(36, 32, 8, 5, WithAlpha(kWhite, 0.7f));
    }));
    list.push_back(Icon("star", [](Canvas& c) {
        Star(c, 48, 50, 46, 19, Hex("#F9A825"));
        Star(c, 48, 50, 38, 15, Hex("#FFE082"));
    }));
    list.push_back(Icon("check", [](Canvas& c) {
        Bar(c, {18, 50}, {40, 72}, 14, Hex("#43A047"));
        // Starts a little before the first bar's end, so that the two square-cut ends overlap at
        // the corner.
        Bar(c, {36, 74}, {80, 24}, 14, Hex("#43A047"));
    }));
    list.push_back(Icon("close", [](Canvas& c) {
        Bar(c, {22, 22}, {74, 74}, 14, kInk);
        Bar(c, {74, 22}, {22, 74}, 14, kInk);
    }));
    list.push_back(Icon("back", [](Canvas& c) {
        c.Polygon({{14, 48}, {46, 18}, {46, 36}, {82, 36}, {82, 60}, {46, 60}, {46, 78}}, kInk);
    }));
}

}  // namespace quorvel::artgen
