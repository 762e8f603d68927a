// GameConfig: code defaults, the cached instance, the item table and its lookups, and the data file
// reader (the shipped file, and bad or missing members keeping their defaults with a warning).
#include "model/config/game_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/io/files.h"
#include "engine/io/resources.h"
#include "engine/object/game_object.h"
#include "model/log/game_log.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path kShippedConfig = fs::path(QUORVEL_SOURCE_DIR) / "assets" / "config" / "game_config.json";

// A fresh engine with its own resources folder, the game log at full verbosity so warnings are seen.
class GameConfigTest : public testing::EngineTest {
  protected:
    // The level file is in place before the resources root moves to this folder, and the switches
    // are reset last, so what they read from then on is the "4" written here.
    void SetUp() override {
        EngineTest::SetUp();
        assets_ = std::make_unique<testing::TempFolder>();
        fs::create_directories(assets_->path() / "debug");
        std::ofstream(assets_->path() / "debug" / "log_level.txt") << "4";
        Resources::SetRoot(assets_->str());
        DebugSwitches::ResetForTests();
    }
    // The root is cleared before the folder is deleted, so Resources never points at a folder that
    // is gone. The base fixture goes down last, as it came up first.
    void TearDown() override {
        Resources::SetRoot("");
        DebugSwitches::ResetForTests();
        assets_.reset();
        EngineTest::TearDown();
    }

    // Outside a batch the component is awake by the time this returns. A test that needs data in
    // place before Awake has to open a batch first, as MakeLoaded does.
    static Ref<GameConfig> Make(const char* name = "Config") {
        return GameObject::Create(name)->AddComponent<GameConfig>();
    }

    // Adds the component the way a scene build does: data first, Awake once the object is complete.
    static Ref<GameConfig> MakeLoaded(const std::string& text, bool* clean = nullptr) {
        // The batch holds Awake back until EndBatch, so the item table is built from the loaded
        // list and not from an empty one. A failed LoadFrom still returns the component, because
        // callers check which members kept their defaults; the result goes to clean when one is
        // given.
        World& world = Engine::world();
        world.BeginBatch();
        Ref<GameConfig> config = Make();
        const bool ok = config->LoadFrom(text);
        world.EndBatch();
        if (clean) *clean = ok;
        return config;
    }

    static json Shipped() {
        // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void. If
        // the file cannot be read, the "{}" fallback lets the parse succeed, and the failure
        // already recorded names the path.
        const std::optional<std::string> text = Files::ReadAllText(kShippedConfig);
        EXPECT_TRUE(text) << kShippedConfig;
        return json::parse(text.value_or("{}"));
    }

    std::unique_ptr<testing::TempFolder> assets_;
};

TEST_F(GameConfigTest, CodeDefaults) {
    // A plain object with no world and no load, so the values below come from the class itself.
    // The bad-member cases further down recognise a kept default by these same numbers, so a
    // changed default must be changed there too.
    const GameConfig config;
    EXPECT_EQ(config.levelsPerWorld, 9);
    EXPECT_FLOAT_EQ(config.stepFactor, 0.33f);
    const BoardGeometry& g = config.boardGeometry;
    EXPECT_EQ(g.cellWidth, 100);
    EXPECT_EQ(g.rowHeight, 90);
    EXPECT_EQ(g.bandHeight, 8);
    EXPECT_FLOAT_EQ(g.tileWidth, 100.0f);
    EXPECT_FLOAT_EQ(g.stackStep, 90.0f);
    EXPECT_FLOAT_EQ(g.baseTileHeight, 45.0f);
    // The defaults 0, 1, 0 do not rise. The shipped data has to satisfy 0 < first < second <
    // third, so thresholds left at their defaults would fail that test.
    EXPECT_EQ(config.starThresholds.first, 0);
    EXPECT_EQ(config.starThresholds.second, 1);
    EXPECT_EQ(config.starThresholds.third, 0);
    EXPECT_TRUE(config.itemTable.empty());
    EXPECT_TRUE(config.musicItems.empty());
}

TEST_F(GameConfigTest, InstanceIsCachedAndADestroyedOneCountsAsAbsent) {
    EXPECT_FALSE(GameConfig::Instance());

    Ref<GameConfig> first = Make("First");
    EXPECT_TRUE(GameConfig::Instance() == first);
    Ref<GameConfig> second = Make("Second");  // its Awake takes over
    EXPECT_TRUE(GameConfig::Instance() == second);

    // The frame after Destroy lets the removal finish before the lookup is checked. First was
    // never destroyed, only displaced, so it must be found again.
    Destroy(second->gameObjectRef());
    Engine::RunFrame();
    EXPECT_TRUE(GameConfig::Instance() == first);  // found again by the scene lookup

    Destroy(first->gameObjectRef());
    Engine::RunFrame();
    EXPECT_FALSE(GameConfig::Instance());
}

TEST_F(GameConfigTest, InstanceWithoutAnEngineIsNone) {
    Make();
    // There has to be a live cached instance before the shutdown, or the checks below would pass
    // without testing the cache. The reboot then shows that nothing carries over into a new
    // engine.
    ASSERT_TRUE(GameConfig::Instance());
    Engine::Shutdown();
    EXPECT_FALSE(GameConfig::Instance());  // no world to search: none, no abort
    Reboot(frameSeconds_);
    EXPECT_FALSE(GameConfig::Instance());
}

TEST_F(GameConfigTest, ItemTableKeepsTheFirstOfARepeatedIdAndLookupsFallBack) {
    World& world = Engine::world();
    // The list is assigned between Make and EndBatch, so Awake sees it when it builds the table.
    // Three entries share two ids: 21 stays with "Pulse" and sound 121, and "Copy" with 999 is
    // dropped with a warning that names the id.
    world.BeginBatch();
    Ref<GameConfig> config = Make();
    config->musicItems = {
        {"Pulse", 21, 121, "a", 0}, {"Drift", 22, 122, "b", 300}, {"Copy", 21, 999, "c", 5}};
    world.EndBatch();

    ASSERT_EQ(config->itemTable.size(), 2u);
    EXPECT_EQ(config->itemTable.at(21).name, "Pulse");
    EXPECT_TRUE(log_->Contains(LogType::Warning, "21"));

    EXPECT_EQ(config->GetShopItem(22)->name, "Drift");
    EXPECT_EQ(config->GetShopItem(21)->previewSound, 121);
    EXPECT_EQ(config->GetShopItem(77)->name, "Pulse");  // unknown id: the first list entry
}

TEST_F(GameConfigTest, ShopItemWithNoItemsIsAnErrorNotACrash) {
    Ref<GameConfig> config = Make();
    // With an empty list there is no first entry to fall back on, so the result is an empty
    // optional and the log gets an error.
    EXPECT_EQ(config->GetShopItem(21), std::nullopt);
    EXPECT_TRUE(log_->Contains(LogType::Error, "no music items"));
}

TEST_F(GameConfigTest, ContinueCostInsideTheArrayElseTheDefault) {
    GameConfig config;
    config.continueCosts = {200, {50, 100, 150}};
    // Three costs make 0 to 2 the valid indices. -1 and 3 lie just outside on either side and give
    // 200, while 2 still gives 150.
    const std::pair<int, int> cases[] = {{-1, 200}, {0, 50}, {2, 150}, {3, 200}, {1000000, 200}};
    for (auto [index, cost] : cases)
        EXPECT_EQ(config.GetContinueCost(index), cost) << index;

    // With no costs at all even index 0 is outside the array.
    config.continueCosts.costs.clear();
    EXPECT_EQ(config.GetContinueCost(0), 200);
}

TEST_F(GameConfigTest, ShippedDataLoadsCleanlyFromResources) {
    // The fixture's root is a temporary folder, not the source tree, so the shipped file is copied
    // to the place where LoadFromResources looks for it.
    fs::create_directories(assets_->path() / "config");
    fs::copy_file(kShippedConfig, assets_->path() / "config" / "game_config.json");

    World& world = Engine::world();
    world.BeginBatch();
    Ref<GameConfig> config = Make();
    EXPECT_TRUE(config->LoadFromResources());
    world.EndBatch();
    // Counted after EndBatch, so a warning from Awake about a repeated item id would show up here
    // as well.
    EXPECT_EQ(log_->Count(LogType::Warning), 0u);

    EXPECT_EQ(config->levelsPerWorld, 9);
    const std::vector<int>& worlds = config->worldTable.starsToOpen;
    ASSERT_GE(worlds.size(), 2u);
    for (std::size_t i = 1; i < worlds.size(); ++i)
        EXPECT_GT(worlds[i], worlds[i - 1]);
    const StarThresholds& stars = config->starThresholds;
    EXPECT_TRUE(0 < stars.first && stars.first < stars.second && stars.second < stars.third);
    EXPECT_EQ(config->challengeSettings.firstStage, 1);
    EXPECT_EQ(config->challengeSettings.stageCount, 5);
    ASSERT_FALSE(config->musicItems.empty());
    EXPECT_EQ(config->itemTable.size(), config->musicItems.size());  // ids are distinct
    // The last item is looked up because an unknown id falls back to the first one; asking for the
    // first would succeed even if the table were broken.
    EXPECT_EQ(config->GetShopItem(config->musicItems.back().id)->name, config->musicItems.back().name);
}

TEST_F(GameConfigTest, MissingResourceOrNonObjectTextKeepsEveryDefault) {
    Ref<GameConfig> config = Make();
    EXPECT_FALSE(config->LoadFromResources());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "config/game_config"));

    // Broken JSON, and valid JSON that is not an object. The last text has a trailing comma after
    // a good member: the value must stay 9 and not become 4, so nothing is taken from a text that
    // does not parse.
    for (const char* text : {"", "{", "[1, 2]", "null", "\"text\"", "{\"levelsPerWorld\": 4,}"}) {
        EXPECT_FALSE(config->LoadFrom(text)) << text;
        EXPECT_EQ(config->levelsPerWorld, 9) << text;
    }
}

// Each case spoils one member of the shipped file: that member keeps its default, the rest still loads.
TEST_F(GameConfigTest, BadOrMissingMemberKeepsItsDefaultWithAWarning) {
    // The pointer is a JSON pointer into the shipped document, while warned is the path as the
    // reader writes it, with dots and [index]: "/musicItems/1/price" is reported as
    // "musicItems[1].price".
    struct Case {
        const char* pointer;
        json value;  // null: the member is removed
        const char* warned;
        std::function<bool(const GameConfig&)> keptDefault;
    };
    // 3000000000 is above the 32-bit maximum of 2147483647. One bad element costs its whole list:
    // "x" at starsToOpen[2] leaves that list empty. The star thresholds stand or fall together, so
    // a first of 20 also leaves second and third at 1 and 0.
    const Case cases[] = {
        {"/levelsPerWorld", "nine", "levelsPerWorld", [](auto& c) { return c.levelsPerWorld == 9; }},
        {"/levelsPerWorld", 0, "levelsPerWorld", [](auto& c) { return c.levelsPerWorld == 9; }},
        {"/levelsPerWorld", 3000000000LL, "levelsPerWorld", [](auto& c) { return c.levelsPerWorld == 9; }},
        {"/levelsPerWorld", 4.5, "levelsPerWorld", [](auto& c) { return c.levelsPerWorld == 9; }},
        {"/levelsPerWorld", nullptr, "levelsPerWorld", [](auto& c) { return c.levelsPerWorld == 9; }},
        {"/stepFactor", 1.5, "stepFactor", [](auto& c) { return c.stepFactor == 0.33f; }},
        {"/stepFactor", 1e300, "stepFactor", [](auto& c) { return c.stepFactor == 0.33f; }},
        {"/boardGeometry/bandHeight", 0, "boardGeometry.bandHeight",
         [](auto& c) { return c.boardGeometry.bandHeight == 8 && c.boardGeometry.cellWidth == 100; }},
        {"/boardGeometry", json::array({1, 2}), "boardGeometry",
         [](auto& c) { return c.boardGeometry.rowHeight == 90; }},
        {"/starThresholds/first", 20, "starThresholds",
         [](auto& c) { return c.starThresholds.second == 1 && c.starThresholds.third == 0; }},
        {"/worldTable/starsToOpen/2", "x", "worldTable.starsToOpen[2]",
         [](auto& c) { return c.worldTable.starsToOpen.empty(); }},
        {"/continueCosts/costs/0", -5, "continueCosts.costs[0]",
         [](auto& c) { return c.continueCosts.costs.empty() && c.continueCosts.defaultCost == 200; }},
        {"/musicItems/1/price", nullptr, "musicItems[1].price", [](auto& c) { return c.musicItems.empty(); }},
        {"/musicItems/0", 7, "musicItems[0]", [](auto& c) { return c.itemTable.empty(); }},
        {"/resultsMessages/runLost/variants", 0, "resultsMessages.runLost.variants",
         [](auto& c) {
             // The default here is 0, the same as the refused value, so only the warning and the
             // false result show the refusal. The levelWon check shows that the neighbouring
             // message still loaded.
             return c.resultsMessages.runLost.variants == 0 && c.resultsMessages.levelWon.variants > 0;
         }},
        {"/challengeSettings/stageCount", -1, "challengeSettings.stageCount",
         [](auto& c) { return c.challengeSettings.stageCount == 0 && c.challengeSettings.firstStage == 1; }},
        {"/advertisingSwitches/adsOff", "yes", "advertisingSwitches.adsOff",
         [](auto& c) { return !c.advertisingSwitches.adsOff; }},
        {"/levelPerWorld", 5, "levelPerWorld", [](auto& c) { return c.levelsPerWorld == 9; }},  // misspelt
        {"/dailyRunTables/difficulty2/1/targetLength", 0, "dailyRunTables.difficulty2[1].targetLength",
         [](auto& c) {
             return c.dailyRunTables.difficulty2.size() == 1 && c.dailyRunTables.difficulty3.size() == 3;
         }},
        {"/dailyRunTables/difficulty1", json::array(), "dailyRunTables.difficulty1",  // the draw needs one
         [](auto& c) { return c.dailyRunTables.difficulty1.size() == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        json doc = Shipped();
        const json::json_pointer at(c.pointer);
        if (c.value.is_null()) {
            // Erasing by name works only on an object, so a case with a null value must point at
            // an object member, never at an array element.
            doc.at(at.parent_pointer()).erase(at.back());
        } else {
            // Indexing by pointer creates a member that does not exist, which is how the misspelt
            // name gets into the document.
            doc[at] = c.value;
        }
        // Without this, a warning left by an earlier case could satisfy the check for this one.
        log_->Clear();
        bool clean = true;
        Ref<GameConfig> config = MakeLoaded(doc.dump(), &clean);
        EXPECT_FALSE(clean);
        EXPECT_TRUE(log_->Contains(LogType::Warning, c.warned));
        EXPECT_TRUE(c.keptDefault(*config));
        // No case touches coinPacks, so its value in the spoiled document is still the shipped
        // one.
        EXPECT_EQ(config->coinPacks.pack3, doc["coinPacks"]["pack3"].get<int>());  // the rest still loaded
        Destroy(config->gameObjectRef());
        Engine::RunFrame();
    }
}

TEST_F(GameConfigTest, LoadingAfterAwakeRebuildsTheItemTable) {
    Ref<GameConfig> config = Make();  // awake with no items
    ASSERT_TRUE(config->itemTable.empty());
    json doc = Shipped();
    // Awake has already run and will not run again, so LoadFrom itself has to rebuild the table.
    EXPECT_TRUE(config->LoadFrom(doc.dump()));
    const int id = doc["musicItems"][0]["id"].get<int>();
    EXPECT_EQ(config->itemTable.count(id), 1u);
}

}  // namespace
}  // namespace quorvel
