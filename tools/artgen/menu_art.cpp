// Drawing the menu's level button, lock, arrows, emblems and icons.
#include "tools/artgen/menu_art.h"

#include <cmath>
#include <string>

#include "tools/artgen/ui_art.h"

namespace quorvel::artgen {

namespace {

// Appends the menu pictures to the art list, each with its placement and a draw function. Nothing
// is painted while the list is filled; the stored functions run later, when given a canvas.
// Coordinates are pixels with y growing downward, and later shapes cover earlier ones, so the
// order of calls inside a drawing matters. Round puts a coloured disc behind the home icons, and
// several of them fake holes by painting in that disc's colour.
constexpr float kPi = 3.14159265f;
constexpr Color kWhite = Color::white();
constexpr Color kInk = Hex("#263238");
constexpr Color kLip = Hex("#C9CED3");

// A square tile with a thicker lip than a button: the level buttons read as steps of the board.
void LevelButton(Canvas& c) {
    // At 128 pixels the lip spans rows 6 to 128 and the face 0 to 116, so 12 rows of lip show at
    // the bottom.
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.RoundedRect(0, 6, w, h, 30, kLip);
    c.RoundedRect(0, 0, w, h - 12, 30, kWhite);
}

void Lock(Canvas& c) {
    // The whole ring goes first: the body starts at row 40, just under the ring's centre, and
    // hides the lower half so an arch remains.
    c.Ring(48, 38, 16, 26, kInk);
    c.RoundedRect(16, 40, 80, 90, 10, kInk);
    c.RoundedRect(22, 46, 74, 84, 7, Hex("#FFCA28"));
    c.Circle(48, 60, 7, kInk);
    c.RoundedRect(45, 62, 51, 76, 3, kInk);
}

void Arrow(Canvas& c, bool right) {
    // Mirrors about the middle of the 96-pixel picture: the tip at 70 lands on 26 for the left
    // arrow.
    auto x = [right](float v) { return right ? v : 96.0f - v; };
    c.Circle(48, 48, 44, kWhite);
    c.Polygon({{x(36), 22}, {x(70), 48}, {x(36), 74}, {x(36), 60}, {x(50), 48}, {x(36), 36}}, kInk);
}

// The title emblem: a ball over three steps of tiles, the middle one raised.
void Emblem(Canvas& c, Color ball, Color steps) {
    const float s = static_cast<float>(c.width()) / 256.0f;
    for (int i = 0; i < 3; ++i) {
        const float top = (i == 1 ? 150.0f : 175.0f) * s;
        // The see-through body starts 10 below the cap's top and the cap is 28 thick, so they
        // overlap by 18 and leave no gap.
        c.RoundedRect((20 + i * 76) * s, top + 10 * s, (92 + i * 76) * s, 236 * s, 12 * s, WithAlpha(steps, 0.75f));
        c.RoundedRect((20 + i * 76) * s, top, (92 + i * 76) * s, top + 28 * s, 12 * s, steps);
    }
    // The hop: a dotted arc from the first step to the ball.
    for (int i = 0; i < 6; ++i) {
        // t stops at 5/6. The first dot is at (56, 160), over the middle of the first step; the
        // fourth, at (91, 90), is already partly under the ball, which is drawn afterwards and
        // hides the last two.
        const float t = static_cast<float>(i) / 6.0f;
        c.Circle((56 + t * 70) * s, (160 - std::sin(t * kPi) * 70) * s, 5 * s, WithAlpha(kWhite, 0.8f));
    }
    c.Circle(128 * s, 96 * s, 40 * s, ball);
    c.Ellipse(114 * s, 80 * s, 12 * s, 8 * s, WithAlpha(kWhite, 0.6f));
}

SpriteArt Round(std::string name, Color back, std::function<void(Canvas&)> draw) {
    // The captures are by value because the returned entry outlives this call.
    return {"menu/icons/" + name, 96, 96, {0.5f, 0.5f}, kUiPixelsPerUnit, {}, [back, draw](Canvas& c) {
                c.Circle(48, 48, 44, back);
                draw(c);
            }};
}

}  // namespace

void AddMenuArt(std::vector<SpriteArt>& list) {
    list.push_back({"menu/level_button", 128, 128, {0.5f, 0.5f}, kUiPixelsPerUnit, {40, 40, 40, 40}, LevelButton});
    list.push_back({"menu/lock", 96, 96, {0.5f, 0.5f}, kUiPixelsPerUnit, {}, Lock});
    list.push_back({"menu/arrow_left", 96, 96, {0.5f, 0.5f}, kUiPixelsPerUnit, {}, [](Canvas& c) { Arrow(c, false); }});
    list.push_back({"menu/arrow_right", 96, 96, {0.5f, 0.5f}, kUiPixelsPerUnit, {}, [](Canvas& c) { Arrow(c, true); }});
    list.push_back({"menu/emblem", 256, 256, {0.5f, 0.5f}, kUiPixelsPerUnit, {},
                    [](Canvas& c) { Emblem(c, Hex("#FF7043"), Hex("#4FC3F7")); }});
    list.push_back({"menu/emblem_regional", 256, 256, {0.5f, 0.5f}, kUiPixelsPerUnit, {},
                    [](Canvas& c) { Emblem(c, Hex("#E53935"), Hex("#FFD54F")); }});
    list.push_back(Round("play", Hex("#43A047"), [](Canvas& c) { c.Polygon({{36, 24}, {76, 48}, {36, 72}}, kWhite); }));
    list.push_back(Round("daily", Hex("#8E24AA"), [](Canvas& c) {
        c.RoundedRect(22, 26, 74, 74, 8, kWhite);
        // The band and dots repeat the disc's purple to look like holes, so a new disc colour must
        // be changed here too.
        c.Rect(22, 34, 74, 42, Hex("#8E24AA"));
        for (int i = 0; i < 3; ++i)
            c.Circle(34.0f + i * 14.0f, 56, 4, Hex("#8E24AA"));
    }));
    list.push_back(Round("services", Hex("#1E88E5"), [](Canvas& c) {
        // A cup on a stand.
        c.RoundedRect(30, 22, 66, 52, 12, kWhite);
        c.Rect(44, 50, 52, 66, kWhite);
        c.RoundedRect(32, 64, 64, 74, 4, kWhite);
    }));
    list.push_back(Round("settings", Hex("#546E7A"), [](Canvas& c) {
        for (int i = 0; i < 8; ++i) {
            // The teeth sit 45 degrees apart, centred on the wheel's rim, so they reach out to 22
            // + 8 = 30.
            const float a = static_cast<float>(i) * kPi / 4.0f;
            c.Circle(48 + std::cos(a) * 22, 48 + std::sin(a) * 22, 8, kWhite);
        }
        c.Circle(48, 48, 22, kWhite);
        c.Circle(48, 48, 9, Hex("#546E7A"));
    }));
    list.push_back(Round("shop", Hex("#F4511E"), [](Canvas& c) {
        c.Ring(48, 38, 10, 15, kWhite);
        c.RoundedRect(24, 38, 72, 76, 8, kWhite);
    }));
    list.push_back(Round("promo", Hex("#00897B"), [](Canvas& c) {
        // More games: four tiles, one of them a ball.
        for (int i = 0; i < 4; ++i) {
            // The remainder gives the column and the quotient the row. For i = 3 both coordinates
            // are 50, and the circle at (60, 60) fills the same 20-pixel cell as a tile.
            const float x = 26.0f + static_cast<float>(i % 2) * 24.0f;
            const float y = 26.0f + static_cast<float>(i / 2) * 24.0f;
            if (i == 3)
                c.Circle(x + 10, y + 10, 10, kWhite);
            else
                c.RoundedRect(x, y, x + 20, y + 20, 5, kWhite);
        }
    }));
    list.push_back(Round("items", Hex("#5E35B1"), [](Canvas& c) {
        // The music items: two beamed notes.
        c.Ellipse(34, 66, 11, 8, kWhite);
        c.Ellipse(64, 60, 11, 8, kWhite);
        c.Rect(41, 30, 46, 66, kWhite);
        c.Rect(71, 24, 76, 60, kWhite);
        c.Polygon({{41, 30}, {76, 22}, {76, 32}, {41, 40}}, kWhite);
    }));
    list.push_back(Round("prize", Hex("#FFB300"), [](Canvas& c) {
        // The prize machine: a dome of capsules on a stand with its slot.
        const Color back = Hex("#FFB300");
        c.Circle(48, 38, 22, kWhite);
        c.Circle(40, 34, 6, Hex("#E53935"));
        c.Circle(55, 32, 6, Hex("#1E88E5"));
        c.Circle(48, 46, 6, Hex("#43A047"));
        c.RoundedRect(28, 56, 68, 78, 5, kWhite);
        c.RoundedRect(42, 62, 54, 72, 2, back);
    }));
    list.push_back(Round("offers", Hex("#D81B60"), [](Canvas& c) {
        // The offers: a five-pointed star, the sign of something given.
        std::vector<Vector2> star;
        for (int i = 0; i < 10; ++i) {
            // Starting at -90 degrees puts the first point straight up at (48, 20); steps of 36
            // degrees then alternate between tips and notches.
            const float a = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
            const float r = i % 2 == 0 ? 30.0f : 13.0f;
            star.push_back({48 + std::cos(a) * r, 50 + std::sin(a) * r});
        }
        c.Polygon(star, kWhite);
    }));
}

}  // namespace quorvel::artgen
