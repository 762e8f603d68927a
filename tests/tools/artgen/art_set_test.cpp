// The generated art: every picture drawn as listed and found by the game where it looks, tile faces
// that let the palette show, and content prefabs that come out of AssignDefaultSprites dressed.
#include "tools/artgen/art_set.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/board_view/tile_view.h"
#include "engine/io/resources.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/prefab.h"
#include "fx/effects/mesh_rebuilder.h"
#include "tests/support/engine_fixture.h"
#include "tools/artgen/character_art.h"
#include "tools/artgen/default_sprites.h"
#include "ui/framework/state_swap_visual.h"

namespace quorvel {
namespace {

using artgen::ArtSprites;
using artgen::SpriteArt;

// Checks the generated art in three places: the pictures as drawn in memory, the files the build
// wrote, and the sprites that end up on prefabs. The list from ArtSprites is the common reference:
// pictures are drawn from its entries, and the files are compared with those same drawings. The
// prefab test runs on the engine fixture and clears the sprite registry afterwards, while the
// others work directly on the art functions and Resources.
TEST(ArtSetTest, EveryPictureIsListedOnceAtASafePathAndHasPaint) {
    std::set<std::string> paths;
    for (const SpriteArt& art : ArtSprites()) {
        // insert reports false in second when the path is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(paths.insert(art.path).second) << "twice: " << art.path;
        EXPECT_TRUE(Resources::IsSafeRelativePath(art.path)) << art.path;
        // An assertion, not an expectation: the drawing and the pixel count below need a real
        // size.
        ASSERT_GT(art.width, 0) << art.path;
        ASSERT_GT(art.height, 0) << art.path;
        const RgbaImage picture = artgen::DrawArt(art);
        ASSERT_EQ(picture.width, art.width);
        int painted = 0;
        // Starts at 3 and steps by 4 to visit only the alpha bytes; a pixel counts as painted when
        // its alpha is above 64.
        for (std::size_t i = 3; i < picture.pixels.size(); i += 4)
            painted += picture.pixels[i] > 64;
        // More than a twentieth must be painted: a 64 x 64 picture has 4096 pixels, 4096 / 20 is
        // 204, so 205 are enough.
        EXPECT_GT(painted, art.width * art.height / 20) << art.path << " is nearly empty";
    }
    // The loop above sees only what is listed, so a kind or skin left out of the list shows up
    // only here.
    for (const std::string& kind : artgen::TileKinds())
        EXPECT_TRUE(paths.count("tiles/" + kind)) << kind;
    for (const std::string& skin : artgen::CharacterSkins())
        EXPECT_TRUE(paths.count("characters/" + skin + "/frame_0")) << skin;
}

// Looks at two spots of each tile picture: the sample point on the face, and the single row just
// above the bottom border. With a height of 100 and a bottom border of 30, that row is 100 - 30 -
// 1 = 69.
TEST(ArtSetTest, TileFacesShowThePaletteAndTheSideStretchesEvenly) {
    for (const std::string& kind : artgen::TileKinds()) {
        const SpriteArt* art = artgen::FindArt("tiles/" + kind);
        ASSERT_NE(art, nullptr) << kind;
        const RgbaImage picture = artgen::DrawArt(*art);
        // The tint multiplies the picture: a white face shows the palette colour itself.
        EXPECT_EQ(picture.At(artgen::kTileFaceSampleX, artgen::kTileFaceSampleY),
                  (std::array<std::uint8_t, 4>{255, 255, 255, 255}))
            << kind;
        // A stack repeats the one row between the slice borders: it must be opaque across and the same
        // inside the side borders, or tall stacks would show stripes.
        const int row = art->height - static_cast<int>(art->border.y) - 1;
        const auto middle = picture.At(art->width / 2, row);
        // Runs from the left border up to, but not including, the right one; the border columns
        // may differ from the middle.
        for (int x = static_cast<int>(art->border.x); x < art->width - static_cast<int>(art->border.z); ++x)
            EXPECT_EQ(picture.At(x, row), middle) << kind << " x " << x;
        // One check covers the whole stretch, since the loop has compared its other pixels with
        // this one.
        EXPECT_EQ(middle[3], 255) << kind;
        EXPECT_EQ(art->pivot, Vector2(0.5f, 1.0f)) << "tiles hang from their top: " << kind;
    }
}

// Compares a 5 x 5 patch around the centre of each frame with the skin's colour. The tolerance of
// 1 allows for rounding when a colour between 0 and 1 becomes a byte.
TEST(ArtSetTest, EveryCharacterFrameShowsItsBodyColourInTheMiddle) {
    for (const std::string& skin : artgen::CharacterSkins()) {
        const Color body = artgen::CharacterColour(skin);
        for (int f = 0; f < artgen::kCharacterFrames; ++f) {
            const SpriteArt* art = artgen::FindArt(artgen::CharacterFramePath(skin, f));
            ASSERT_NE(art, nullptr);
            const RgbaImage picture = artgen::DrawArt(*art);
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const auto p = picture.At(art->width / 2 + dx, art->height / 2 + dy);
                    EXPECT_NEAR(p[0], body.r * 255, 1.0) << skin << " " << f;
                    EXPECT_NEAR(p[1], body.g * 255, 1.0) << skin << " " << f;
                    EXPECT_NEAR(p[2], body.b * 255, 1.0) << skin << " " << f;
                }
        }
    }
    // An unknown skin name gets magenta as its colour, not an error.
    EXPECT_EQ(artgen::CharacterColour("nobody"), Color::magenta());
}

// The build step wrote what the list says, where Resources looks.
TEST(ArtSetTest, TheBuildsPicturesAreTheListsPictures) {
    // Without libpng the files cannot be read back, so there is nothing to compare.
    if (!Png::available()) GTEST_SKIP() << "built without libpng";
    for (const SpriteArt& art : ArtSprites()) {
        const std::string file = Resources::FullPath(art.path + ".png");
        std::string error;
        std::optional<RgbaImage> written = Png::Read(file, &error);
        // Stops here on a failed read, because the next check dereferences the result.
        ASSERT_TRUE(written) << art.path << ": " << error;
        // An expectation, so one run names every stale picture instead of stopping at the first.
        EXPECT_EQ(written->pixels, artgen::DrawArt(art).pixels)
            << art.path << " is stale: rebuild quorvel_art";
    }
}

class DefaultSpritesTest : public testing::EngineTest {
  protected:
    // Sprites registered by a test are dropped before the engine goes down, so the next test does
    // not inherit them.
    void TearDown() override {
        Sprites::Clear();
        EngineTest::TearDown();
    }
};

// Registers two bare prefabs, a tile and a pickup, lets AssignDefaultSprites dress them, and then
// inspects instantiated copies. The builders set no sprites themselves, so a sprite found on a
// copy came from the assignment.
TEST_F(DefaultSpritesTest, ContentPrefabsComeOutWithTheirPicturesAndDrawingOrder) {
    int tileBuilds = 0;
    // Counts its own runs through a reference to the local counter, so this builder must not be
    // run after the test has returned.
    Prefabs::Register("tiles/hazard", [&tileBuilds] {
        ++tileBuilds;
        Ref<GameObject> root = GameObject::Create("Tile");
        Ref<TileView> tile = root->AddComponent<TileView>();
        tile->colourSprites.push_back(root->AddComponent<SpriteRenderer>());
        tile->sizableSprite = root->AddComponent<MeshRebuilder>();
        Ref<GameObject> tint = GameObject::Create("Tint");
        tint->transform().SetParent(&root->transform(), false);
        tile->secondarySprites.push_back(tint->AddComponent<SpriteRenderer>());
        return root;
    });
    Prefabs::Register("pickups/coin", [] {
        Ref<GameObject> root = GameObject::Create("Pickup");
        Ref<StateSwapVisual> visual = root->AddComponent<StateSwapVisual>();
        // Goes through pointers to the two fields, so the loop fills the visual's own references
        // with a separate child for each look.
        for (Ref<GameObject>* look : {&visual->normalLook, &visual->alternateLook}) {
            *look = GameObject::Create("Look");
            (*look)->transform().SetParent(&root->transform(), false);
            (*look)->AddComponent<SpriteRenderer>();
        }
        return root;
    });
    AssignDefaultSprites();
    AssignDefaultSprites();  // a second call must not wrap again

    Ref<GameObject> copy = Instantiate(Prefabs::Get("tiles/hazard"));
    ASSERT_TRUE(copy);
    // The builder has run once in total, across both assignment calls, the Get and the
    // Instantiate.
    EXPECT_EQ(tileBuilds, 1);
    Ref<TileView> tile = copy->GetComponent<TileView>();
    Ref<Sprite> hazard = Sprites::Load("tiles/hazard");
    ASSERT_TRUE(hazard);
    EXPECT_EQ(hazard->pivot(), Vector2(0.5f, 1.0f));
    // At one pixel per unit, a picture's size in pixels is also its size in world units.
    EXPECT_EQ(hazard->pixelsPerUnit(), 1.0f);
    EXPECT_EQ(tile->sizableSprite->source, hazard);
    EXPECT_EQ(tile->colourSprites[0]->sprite(), hazard);
    EXPECT_EQ(tile->secondarySprites[0]->sprite(), hazard);
    // The tint must sort above the face, or the face would cover it.
    EXPECT_LT(tile->colourSprites[0]->sortingOrder(), tile->secondarySprites[0]->sortingOrder());

    Ref<StateSwapVisual> pickup = Instantiate(Prefabs::Get("pickups/coin"))->GetComponent<StateSwapVisual>();
    EXPECT_EQ(pickup->normalLook->GetComponent<SpriteRenderer>()->sprite(), Sprites::Load("pickups/coin"));
    EXPECT_EQ(pickup->alternateLook->GetComponent<SpriteRenderer>()->sprite(),
              Sprites::Load("pickups/coin_collected"));
    // Pickups sort above tile faces, so a coin on a tile stays visible.
    EXPECT_GT(pickup->normalLook->GetComponent<SpriteRenderer>()->sortingOrder(),
              tile->colourSprites[0]->sortingOrder());

    // Character skins are folders of frames: the registered ones, at the board's scale.
    const std::vector<Ref<Sprite>> frames = Sprites::LoadAll("characters/pip");
    // Must hold before frames[0] is read below.
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(artgen::kCharacterFrames));
    EXPECT_EQ(frames[0]->texture(), "characters/pip/frame_0");
    EXPECT_EQ(frames[0]->size(), Vector2(64, 64));

    Ref<GameObject> other = GameObject::Create("Other");
    // A path it has no sprites for answers false, whether it is an unknown tile or something from
    // another folder.
    EXPECT_FALSE(ApplyDefaultSprites(*other, "tiles/no_such_tile"));
    EXPECT_FALSE(ApplyDefaultSprites(*other, "menus/button"));
}

}  // namespace
}  // namespace quorvel
