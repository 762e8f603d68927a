// The characters' art against the shipped catalogue: every character's skin folder holds every frame the
// sprite animator shows, in frame order, and each frame is a picture of its own.
#include "tools/artgen/character_art.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/sprite.h"
#include "fx/character/character_sprite_animator.h"
#include "model/catalog/content_catalog.h"
#include "tests/support/engine_fixture.h"
#include "tools/artgen/default_sprites.h"

namespace quorvel {
namespace {

// Pictures told apart by a hash of their pixels.
std::size_t PictureHash(const artgen::SpriteArt& art) {
    // Only the pixel bytes go into the hash, not the path or the size. Equal pictures always hash
    // alike, so different hashes prove different pictures.
    const RgbaImage image = artgen::DrawArt(art);
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size()));
}

class CharacterArtTest : public testing::EngineTest {
  protected:
    // Clears the registered sprites while the engine is still up, so they do not carry over into
    // the next test.
    void TearDown() override {
        Sprites::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(CharacterArtTest, EveryCatalogueCharacterHasItsOwnFullSpriteSet) {
    // Comes first, because the LoadAll calls below look up the sprites registered here.
    RegisterDefaultSprites();
    Ref<ContentCatalog> catalog = GameObject::Create("Catalog")->AddComponent<ContentCatalog>();
    ASSERT_TRUE(catalog->LoadFromResources());
    // Guards against a short or empty catalogue, with which the loop would pass while checking
    // little or nothing.
    ASSERT_GE(catalog->characters.size(), 6u);

    // Collects frame 0 of each character across the whole loop, for the comparison between
    // characters at the end.
    std::set<std::size_t> restFrames;
    for (const CharacterEntry& entry : catalog->characters) {
        const std::string& path = entry.character.skinPath;
        SCOPED_TRACE(path);
        // "characters/pip" gives "pip". Without a slash, rfind's npos plus 1 wraps to 0 and the
        // whole path is kept, which the next assertion rejects.
        const std::string skin = path.substr(path.rfind('/') + 1);
        ASSERT_EQ(path, "characters/" + skin);
        const std::vector<Ref<Sprite>> frames = Sprites::LoadAll(path);
        // The exact count also keeps the indexing below in range.
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(CharacterSpriteAnimator::kSkinFrameCount));
        // Started afresh for each character, so frames are compared only within one skin.
        std::set<std::size_t> pictures;
        for (int f = 0; f < CharacterSpriteAnimator::kSkinFrameCount; ++f) {
            EXPECT_EQ(frames[f]->texture(), artgen::CharacterFramePath(skin, f)) << "frames load in order";
            const artgen::SpriteArt* art = artgen::FindArt(artgen::CharacterFramePath(skin, f));
            ASSERT_NE(art, nullptr);
            pictures.insert(PictureHash(*art));
            if (f == 0) restFrames.insert(PictureHash(*art));
        }
        EXPECT_EQ(pictures.size(), frames.size()) << "a frame repeats another, so a sequence would not show";
    }
    // The set drops duplicates, so two characters with the same first frame, or with the same
    // skin, leave it smaller than the catalogue.
    EXPECT_EQ(restFrames.size(), catalog->characters.size()) << "two characters share a look";
}

}  // namespace
}  // namespace quorvel
