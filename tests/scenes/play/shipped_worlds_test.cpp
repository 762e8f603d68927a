// Every level of every shipped world, played in the play scene by the automatic player tapping on every
// beat: each one is won, in its world's colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "core/autoplay/play_driver.h"
#include "core/autoplay/play_reporter.h"
#include "core/camera/camera_fitter.h"
#include "core/director/game_director.h"
#include "model/catalog/content_catalog.h"
#include "scenes/play/play_scene.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

// The level names of each world, read from the shipped catalogue when the tests are listed.
std::vector<std::vector<std::string>> ShippedWorlds() {
    std::ifstream in(std::filesystem::path(QUORVEL_SOURCE_DIR) / "assets/catalog/content_catalog.json");
    // With exceptions turned off, a missing or malformed file gives a discarded value instead of a
    // throw while the tests are still being listed; the next check turns that into an empty list.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::vector<std::string>> worlds;
    if (doc.is_discarded() || !doc.contains("worlds")) return worlds;
    // A world without a "levels" entry still gets an empty slot, so a position in the list stays
    // equal to the world's position in the catalogue.
    for (const nlohmann::json& world : doc["worlds"])
        worlds.push_back(world.value("levels", std::vector<std::string>{}));
    return worlds;
}

struct LevelIndex {
    int world;
    int level;
};

// GoogleTest finds this overload by the argument's type and uses it to name the parameter in its
// messages.
void PrintTo(const LevelIndex& index, std::ostream* out) {
    *out << "world " << index.world << ", level " << index.level;
}

// One test per level: each is a whole play, and the sanitizer builds take their time over it.
std::vector<LevelIndex> Levels() {
    std::vector<LevelIndex> levels;
    const std::vector<std::vector<std::string>> worlds = ShippedWorlds();
    // Worlds of two and three levels give (0,0), (0,1), (1,0), (1,1), (1,2): the pairs the play
    // scene takes as world and level.
    for (std::size_t w = 0; w < worlds.size(); ++w)
        for (std::size_t l = 0; l < worlds[w].size(); ++l)
            levels.push_back({static_cast<int>(w), static_cast<int>(l)});
    return levels;
}

class ShippedLevelTest : public testing::EngineTest, public ::testing::WithParamInterface<LevelIndex> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayScene::Register();
    }
};

TEST_P(ShippedLevelTest, TheAutomaticPlayerWinsItInItsWorldsColours) {
    const auto [world, level] = GetParam();
    const std::string name =
        ShippedWorlds().at(static_cast<std::size_t>(world)).at(static_cast<std::size_t>(level));
    auto args = std::make_shared<ScreenArgs>();
    args->Set(ArgKeys::kLevelParams, LevelParams(name, world, level));
    SceneLoader::LoadScene(PlayScene::kBuildIndex, false, std::move(args), false);
    // The scene gets a frame to come up before its director is looked up below.
    Engine::RunFrame();
    Ref<GameObject> runner = GameObject::Create("Runner");
    Ref<PlayDriver> driver = runner->AddComponent<PlayDriver>();
    driver->director = GameDirector::Instance();
    driver->script = TapScript::EveryBeat();
    Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
    reporter->director = GameDirector::Instance();
    // The limit counts frames: 60 * 180 = 10800, three minutes at 60 frames a second. Running out
    // is fatal, since there would be no result to check.
    ASSERT_TRUE(Engine::RunUntil([&] { return reporter->finished(); }, 60 * 180));
    EXPECT_TRUE(reporter->won()) << reporter->lines().back();

    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    ASSERT_TRUE(static_cast<bool>(catalog));
    EXPECT_EQ(catalog->paletteWorld(), world);
    Ref<GameDirector> director = GameDirector::Instance();
    // Each link is tested before the next is followed, so a missing fitter or camera fails here
    // and is not dereferenced below.
    ASSERT_TRUE(director && director->cameraFitter && director->cameraFitter->camera);
    EXPECT_EQ(director->cameraFitter->camera->backgroundColor(),
              catalog->GetColor(ContentCatalog::kBackgroundPalette));
}

// Levels() runs while the tests are being registered, before any SetUp. The generated names, such
// as World1Level2, must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Worlds, ShippedLevelTest, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<LevelIndex>& info) {
                             return "World" + std::to_string(info.param.world) + "Level" +
                                    std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace quorvel
