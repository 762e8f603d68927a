// The characters' frames: a round body in the skin's colour with its own accent on top, and a face
// per frame. The middle of the body stays clear of the face, so every frame shows the body colour there.
#include "tools/artgen/character_art.h"

#include <array>
#include <cmath>

namespace quorvel::artgen {

namespace {

constexpr Color kInk = Hex("#263238");
constexpr Color kTongue = Hex("#E57373");

struct Skin {
    const char* name;
    Color body;
};

constexpr std::array<Skin, 7> kSkins = {{
    {"pip", Hex("#FFB300")},
    {"bramble", Hex("#66BB6A")},
    {"ember", Hex("#EF5350")},
    {"tide", Hex("#29B6F6")},
    {"glimmer", Hex("#F06292")},
    {"nimbus", Hex("#B0BEC5")},
    {"quill", Hex("#7E57C2")},
}};

enum class Eye { Open, Closed, Happy };
enum class Mouth { Smile, Open, Grin };

struct Face {
    Eye left = Eye::Open;
    Eye right = Eye::Open;
    float look = 0;  // pupils' shift to the right, pixels
    Mouth mouth = Mouth::Smile;
    float open = 0;       // how far an open mouth opens, 0..1
    float squash = 1.0f;  // body height against its rest height; the width grows as it shrinks
    float note = 0;       // alpha of the music note beside the head
};

// Indexed by frame: 0 rest, 1 blink, 2 and 3 the poses (a cheer, a wink), 4 to 7 the cycle's bob while
// the music plays, deepest at 7.
constexpr std::array<Face, 8> kFaces = {{
    {},
    {Eye::Closed, Eye::Closed, 0, Mouth::Smile, 0, 1.0f, 0},
    {Eye::Happy, Eye::Happy, 0, Mouth::Open, 1.0f, 1.0f, 0},
    {Eye::Closed, Eye::Open, 1, Mouth::Grin, 0, 1.0f, 0},
    {Eye::Open, Eye::Open, -2, Mouth::Open, 0.35f, 1.0f, 0.35f},
    {Eye::Open, Eye::Open, 0, Mouth::Open, 0.6f, 0.97f, 0.6f},
    {Eye::Open, Eye::Open, 2, Mouth::Open, 0.85f, 0.94f, 0.85f},
    {Eye::Happy, Eye::Happy, 0, Mouth::Open, 1.0f, 0.92f, 1.0f},
}};
static_assert(kFaces.size() == static_cast<std::size_t>(kCharacterFrames));

constexpr float kRadius = 27;

void DrawEye(Canvas& c, Eye eye, float x, float y) {
    switch (eye) {
        case Eye::Open:
            c.Ellipse(x, y, 3.6f, 4.2f, kInk);
            c.Circle(x + 1.2f, y - 1.5f, 1.2f, Color::white());
            break;
        case Eye::Closed:
            c.Ellipse(x, y + 1, 3.8f, 1.2f, kInk);
            break;
        case Eye::Happy:
            c.Polygon({{x - 4.5f, y + 2.5f},
                       {x, y - 2.5f},
                       {x + 4.5f, y + 2.5f},
                       {x + 3, y + 3.5f},
                       {x, y + 0.3f},
                       {x - 3, y + 3.5f}},
                      kInk);
            break;
    }
}

void DrawMouth(Canvas& c, const Face& face, float cx, float y) {
    switch (face.mouth) {
        case Mouth::Smile:
        case Mouth::Grin: {
            // The crescent between two ellipses, one a little above the other; the grin is wider.
            const float half = face.mouth == Mouth::Grin ? 8.5f : 6.5f;
            c.Fill(
                [&](float x, float py) {
                    const float dx = (x - cx) / half, lower = (py - (y + 2)) / 4.0f, upper = (py - y) / 4.0f;
                    return dx * dx + lower * lower <= 1.0f && dx * dx + upper * upper > 1.0f && py > y + 1;
                },
                kInk, cx - half - 1, y, cx + half + 1, y + 7);
            if (face.mouth == Mouth::Grin) c.Ellipse(cx + 2.5f, y + 6, 2.6f, 2.0f, kTongue);
            break;
        }
        case Mouth::Open: {
            const float rx = 4 + 1.5f * face.open, ry = 1.5f + 3 * face.open;
            c.Ellipse(cx, y + 3.5f, rx, ry, kInk);
            if (face.open > 0.5f) c.Ellipse(cx, y + 3.5f + ry * 0.5f, rx * 0.55f, ry * 0.35f, kTongue);
            break;
        }
    }
}

void DrawNote(Canvas& c, float alpha) {
    if (alpha <= 0) return;
    const Color ink = WithAlpha(Hex("#ECEFF1"), alpha);
    // Beside the head's upper right, clear of the body's outline.
    c.Ellipse(56.5f, 11, 2.6f, 2, ink);
    c.Rect(58, 2, 59.2f, 11, ink);
    c.Polygon({{59.2f, 2}, {62.5f, 4.2f}, {62.5f, 6.4f}, {59.2f, 4.2f}}, ink);
}

// Accents sit over the top of the head (top: the body's top row), clear of the face.
void DrawAccent(Canvas& c, const Skin& skin, int frame, float cx, float top) {
    const std::string_view name = skin.name;
    const Color dark = Shade(skin.body, 0.55f);
    if (name == "pip") {
        for (float x : {-3.5f, 0.0f, 3.5f})
            c.Ellipse(cx + x, top + 1 + std::abs(x) * 0.3f, 1.3f, 3.6f, dark);
    } else if (name == "bramble") {
        c.Rect(cx + 0.4f, top - 3, cx + 1.8f, top + 3, Shade(skin.body, 0.45f));
        c.Polygon({{cx + 1.5f, top - 1}, {cx + 8, top - 5}, {cx + 13, top - 2}, {cx + 7, top + 2}}, dark);
    } else if (name == "ember") {
        // The flame's tip flickers from frame to frame.
        const float tip = std::array<float, 4>{0, 2, -1, 1}[static_cast<std::size_t>(frame % 4)];
        c.Polygon({{cx - 6, top + 5}, {cx + 6, top + 5}, {cx + tip, top - 6}}, Hex("#FFA726"));
        c.Polygon({{cx - 3, top + 5}, {cx + 3, top + 5}, {cx + tip * 0.5f, top - 1}}, Hex("#FFE082"));
    } else if (name == "quill") {
        c.Polygon({{cx - 2, top + 5}, {cx + 2, top + 4}, {cx - 3, top - 5}, {cx - 10, top - 5}}, dark);
        c.Polygon({{cx - 0.5f, top + 4.5f}, {cx + 0.5f, top + 4}, {cx - 6, top - 4}, {cx - 7, top - 3.5f}},
                  Shade(skin.body, 1.35f));
    } else if (name == "nimbus") {
        for (const auto& [x, y, r] :
             std::array<std::array<float, 3>, 3>{{{-8, 1, 4.5f}, {1, -1, 5.5f}, {9, 1.5f, 4}}})
            c.Circle(cx + x, top + y, r, Hex("#ECEFF1"));
    }
}

std::function<void(Canvas&)> CharacterFrame(const Skin& skin, int frame) {
    return [skin, frame](Canvas& c) {
        const Face& face = kFaces[static_cast<std::size_t>(frame)];
        const Color body = skin.body;
        const std::string_view name = skin.name;
        constexpr float cx = kCharacterSize / 2.0f;
        // A squashed body keeps its bottom where the rest body has it and grows wider.
        const float ry = kRadius * face.squash, rx = kRadius * (2.0f - face.squash);
        const float cy = kCharacterSize / 2.0f + (kRadius - ry);
        c.Ellipse(cx, cy, rx + 2, ry + 2, Shade(body, 0.55f));
        c.Ellipse(cx, cy, rx, ry, body);
        auto inBody = [&](float x, float y, float shrink) {
            const float u = (x - cx) / (rx - shrink), v = (y - cy) / (ry - shrink);
            return u * u + v * v <= 1.0f;
        };
        // Light from the upper left: a darker lower rim and a highlight.
        c.Fill([&](float x, float y) { return inBody(x, y, 0) && y > cy + ry * 0.52f; }, Shade(body, 0.82f),
               0, cy, kCharacterSize, kCharacterSize);
        c.Ellipse(cx - 11, cy - ry * 0.52f, 7, 4.5f, WithAlpha(Color::white(), 0.55f));
        if (name == "tide")
            c.Fill(
                [&](float x, float y) {
                    const float wave = cy + ry * 0.63f + 2.5f * std::sin((x + frame * 4) * 0.35f);
                    return inBody(x, y, 1) && y > wave && y < wave + 3;
                },
                Shade(body, 1.5f), 0, cy, kCharacterSize, kCharacterSize);
        if (name == "glimmer") {
            const float twinkle = frame % 2 == 0 ? 1.0f : 0.6f;
            c.Circle(cx + 15, cy - 13, 2 * twinkle, Color::white());
            c.Circle(cx + 19, cy + 4, 1.5f, Color::white());
            c.Circle(cx - 19, cy + 6, 1.2f * (2 - twinkle), Color::white());
        }
        if (name == "pip" || name == "glimmer")
            for (float x : {cx - 15, cx + 15})
                c.Ellipse(x, cy + 4, 3.5f, 2, WithAlpha(Hex("#FF8A80"), 0.55f));
        DrawAccent(c, skin, frame, cx, cy - ry);
        const float eyeY = cy - 7 * face.squash;
        DrawEye(c, face.left, cx - 8 + face.look, eyeY);
        DrawEye(c, face.right, cx + 8 + face.look, eyeY);
        // Kept below the middle so the middle stays the body colour.
        DrawMouth(c, face, cx, cy + 4.5f);
        DrawNote(c, face.note);
    };
}

}  // namespace

const std::vector<std::string>& CharacterSkins() {
    static const std::vector<std::string> skins = [] {
        std::vector<std::string> out;
        for (const Skin& s : kSkins)
            out.push_back(s.name);
        return out;
    }();
    return skins;
}

Color CharacterColour(std::string_view skin) {
    for (const Skin& s : kSkins)
        if (skin == s.name) return s.body;
    return Color::magenta();
}

std::string CharacterFramePath(std::string_view skin, int frame) {
    std::string path = "characters/";
    path += skin;
    path += "/frame_";
    path += std::to_string(frame);
    return path;
}

void AddCharacterArt(std::vector<SpriteArt>& list) {
    for (const Skin& skin : kSkins)
        for (int f = 0; f < kCharacterFrames; ++f)
            list.push_back({CharacterFramePath(skin.name, f),
                            kCharacterSize,
                            kCharacterSize,
                            {0.5f, 0.5f},
                            1.0f,
                            {},
                            CharacterFrame(skin, f)});
}

}  // namespace quorvel::artgen
