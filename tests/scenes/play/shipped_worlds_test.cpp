// Every level of every shipped world, played in the play scene by the automatic player tapping on every
// beat: each one is won, in its world's colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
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
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::vector<std::string>> worlds;
    if (doc.is_discarded() || !doc.contains("worlds")) return worlds;
    for (const nlohmann::json& world : doc["worlds"])
        worlds.push_back(world.value("levels", std::vector<std::string>{}));
    return worlds;
}

std::vector<int> WorldIndexes() {
    std::vector<int> indexes;
    for (std::size_t i = 0; i < ShippedWorlds().size(); ++i)
        indexes.push_back(static_cast<int>(i));
    return indexes;
}

class ShippedWorldTest : public testing::EngineTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayScene::Register();
    }
};

TEST_P(ShippedWorldTest, TheAutomaticPlayerWinsEveryLevelInTheWorldsColours) {
    const int world = GetParam();
    const std::vector<std::string> levels = ShippedWorlds().at(static_cast<std::size_t>(world));
    ASSERT_EQ(levels.size(), 9u);
    for (int level = 0; level < static_cast<int>(levels.size()); ++level) {
        SCOPED_TRACE(levels[static_cast<std::size_t>(level)]);
        auto args = std::make_shared<ScreenArgs>();
        args->Set(ArgKeys::kLevelParams, LevelParams(levels[static_cast<std::size_t>(level)], world, level));
        SceneLoader::LoadScene(PlayScene::kBuildIndex, false, std::move(args), false);
        Engine::RunFrame();
        Ref<GameObject> runner = GameObject::Create("Runner");
        runner->AddComponent<PlayDriver>()->script = TapScript::EveryBeat();
        Ref<PlayReporter> reporter = runner->AddComponent<PlayReporter>();
        ASSERT_TRUE(Engine::RunUntil([&] { return reporter->finished(); }, 60 * 180));
        EXPECT_TRUE(reporter->won()) << reporter->lines().back();

        Ref<ContentCatalog> catalog = ContentCatalog::Instance();
        ASSERT_TRUE(static_cast<bool>(catalog));
        EXPECT_EQ(catalog->paletteWorld(), world);
        Ref<GameDirector> director = GameDirector::Instance();
        ASSERT_TRUE(director && director->cameraFitter && director->cameraFitter->camera);
        EXPECT_EQ(director->cameraFitter->camera->backgroundColor(),
                  catalog->GetColor(ContentCatalog::kBackgroundPalette));
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, ShippedWorldTest, ::testing::ValuesIn(WorldIndexes()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "World" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace quorvel
