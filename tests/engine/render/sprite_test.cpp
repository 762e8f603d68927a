// Sprite checks and the sprite library: registered sprites, image files read from the assets folder.
#include "engine/render/sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/resources.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Just the header: the library reads no more than the picture's size.
void WritePng(const std::filesystem::path& file, unsigned width, unsigned height) {
    std::filesystem::create_directories(file.parent_path());
    const unsigned char head[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head), sizeof head);
    for (unsigned v : {width, height}) {
        // PNG stores its numbers with the highest byte first, so the value is split by shifts and
        // the result does not depend on the machine's byte order. A width of 64 becomes 0, 0, 0,
        // 64.
        const char be[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                            static_cast<char>(v)};
        out.write(be, 4);
    }
}

TEST(Sprite, SizeIsPixelsOverPixelsPerUnit) {
    auto sprite = Sprite::Create("tile", "tiles/block", Rect(0, 0, 100, 45), {0.5f, 0}, 50.0f);
    ASSERT_TRUE(sprite);
    // 100 / 50 = 2 units across and 45 / 50 = 0.9 up.
    EXPECT_EQ(sprite->size(), Vector2(2.0f, 0.9f));
    EXPECT_EQ(sprite->texture(), "tiles/block");
    EXPECT_EQ(sprite->name(), "tile");
}

// Each call has one bad value: zero width, negative height, width not a number, zero pixels per
// unit, pivot not a number, negative border. A plain "less than or equal to zero" test lets NaN
// through, because such comparisons are false for it, so it has cases of its own.
TEST(Sprite, BadShapesGiveNoSpriteAndAnError) {
    LogCapture log;
    const float nan = std::nanf("");
    EXPECT_FALSE(Sprite::Create("a", "t", Rect(0, 0, 0, 10)));
    EXPECT_FALSE(Sprite::Create("b", "t", Rect(0, 0, 10, -1)));
    EXPECT_FALSE(Sprite::Create("c", "t", Rect(0, 0, nan, 10)));
    EXPECT_FALSE(Sprite::Create("d", "t", Rect(0, 0, 10, 10), {0.5f, 0.5f}, 0.0f));
    EXPECT_FALSE(Sprite::Create("e", "t", Rect(0, 0, 10, 10), {nan, 0.5f}));
    EXPECT_FALSE(Sprite::Create("f", "t", Rect(0, 0, 10, 10), {0.5f, 0.5f}, 100.0f, Vector4(-1, 0, 0, 0)));
    EXPECT_EQ(log.Count(LogType::Error), 6u);
}

class SpritesTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        assets_ = std::make_unique<testing::TempFolder>();
        // Lookups go to an empty folder made for the test, so the images found are just those
        // written here.
        Resources::SetRoot(assets_->str());
    }
    void TearDown() override {
        // Registered sprites are static and would otherwise show up in the next test.
        Sprites::Clear();
        EngineTest::TearDown();
    }
    std::unique_ptr<testing::TempFolder> assets_;
};

TEST_F(SpritesTest, LoadAllListsRegisteredSpritesAndImageFilesOfTheFolder) {
    WritePng(assets_->path() / "characters/pip/b_jump.png", 64, 32);
    WritePng(assets_->path() / "characters/pip/c_idle.png", 16, 16);
    // It has the right ending but no picture header. LoadAll leaves it out with a warning and
    // still returns the rest.
    std::ofstream(assets_->path() / "characters/pip/d_broken.png") << "not a picture";
    std::ofstream(assets_->path() / "characters/pip/notes.txt") << "skins";
    auto coded = Sprite::Create("a_coded", "atlas", Rect(0, 0, 8, 8));
    Sprites::Register("characters/pip/a_coded", coded);
    // One folder further down: LoadAll does not descend, so this one must not be listed.
    Sprites::Register("characters/pip/deeper/e_hidden", Sprite::Create("e", "atlas", Rect(0, 0, 8, 8)));
    auto replacement = Sprite::Create("c_idle", "atlas", Rect(8, 0, 8, 8));
    Sprites::Register("characters/pip/c_idle", replacement);  // wins over the file

    auto all = Sprites::LoadAll("characters/pip");
    // The names start with a, b and c so that sorting by name shows, although "a_coded" is
    // registered and "b_jump" is a file. The replaced "c_idle" counts once.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], coded);
    EXPECT_EQ(all[1]->name(), "b_jump");
    EXPECT_EQ(all[1]->texture(), "characters/pip/b_jump");
    EXPECT_EQ(all[1]->rect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(all[2], replacement);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "d_broken"));

    // A file is read once: the same sprite comes back.
    EXPECT_EQ(Sprites::Load("characters/pip/b_jump"), all[1]);
    EXPECT_TRUE(Sprites::LoadAll("characters/nobody").empty());
    EXPECT_FALSE(Sprites::Load("characters/pip/missing"));
    // Paths that lead out of the assets folder, whether by ".." or by an absolute path, find
    // nothing.
    EXPECT_FALSE(Sprites::Load("../outside"));
    EXPECT_TRUE(Sprites::LoadAll("/etc").empty());
}

}  // namespace
}  // namespace quorvel
