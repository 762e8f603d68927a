// Checks every level text shipped under assets/levels: the worlds' texts are the catalogue's levels and
// grow harder from world to world, and every text loads through the level codec, prepares into a
// playable board, and is written the way the game itself would write it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/io/resources.h"
#include "engine/log/debug.h"
#include "model/board/board_grid.h"
#include "model/catalog/content_catalog.h"
#include "model/level/level_codec.h"
#include "model/log/game_log.h"

namespace quorvel {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(QUORVEL_SOURCE_DIR) / "assets";

class ShippedLevelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::SetRoot(kAssets.string());
        DebugSwitches::ResetForTests();
        for (const auto& entry : std::filesystem::directory_iterator(kAssets / "levels"))
            if (entry.is_regular_file() && entry.path().extension() == ".txt")
                names_.push_back(entry.path().stem().string());
        std::sort(names_.begin(), names_.end());
    }
    void TearDown() override {
        Resources::SetRoot("");
        DebugSwitches::ResetForTests();
    }

    // The level names of each world of the shipped catalogue.
    static std::vector<std::vector<std::string>> CatalogueWorlds() {
        ContentCatalog catalog;
        EXPECT_TRUE(catalog.LoadFromResources());
        std::vector<std::vector<std::string>> worlds;
        for (const WorldEntry& world : catalog.worlds)
            worlds.push_back(world.levels);
        return worlds;
    }

    std::vector<std::string> names_;
};

// The level texts of the worlds are exactly the catalogue's: none missing, none left over.
TEST_F(ShippedLevelsTest, TheWorldLevelsAreTheCataloguesLevels) {
    EXPECT_NE(std::find(names_.begin(), names_.end(), "default"), names_.end()) << "default.txt is missing";
    const std::vector<std::vector<std::string>> worlds = CatalogueWorlds();
    ASSERT_GE(worlds.size(), 4u);
    std::set<std::string> listed;
    for (const std::vector<std::string>& levels : worlds)
        for (const std::string& level : levels) {
            listed.insert(level);
            EXPECT_NE(std::find(names_.begin(), names_.end(), level), names_.end())
                << level << ".txt is missing";
        }
    for (const std::string& name : names_) {
        if (std::regex_match(name, std::regex("w[0-9]+_l[0-9]+"))) {
            EXPECT_TRUE(listed.count(name)) << name << " is in no world of the catalogue";
        }
    }
}

// Each world asks more than the one before: longer boards in all, and more obstacles on them (spikes,
// moving tops, launchers, sliding blocks), and its last level more than its first.
TEST_F(ShippedLevelsTest, WorldsGrowLongerAndFuller) {
    struct Size {
        int columns = 0;
        int obstacles = 0;
    };
    auto measure = [](const std::string& name) {
        Size size;
        std::shared_ptr<BoardGrid> grid = BoardGrid::LoadLevel(name);
        if (!grid) return size;
        size.columns = grid->Width();
        for (int x = 0; x < grid->Width(); ++x)
            for (int y = 0; y < grid->Height(); ++y) {
                const std::shared_ptr<BoardCell> cell = grid->GetCell(x, y);
                if (!cell) continue;
                switch (cell->value) {
                    case CellValue::Hazard:
                    case CellValue::Launcher:
                    case CellValue::ToggleBack:
                    case CellValue::ToggleAhead:
                    case CellValue::Riser:
                    case CellValue::Sinker:
                    case CellValue::DoubleRiser:
                    case CellValue::DoubleSinker:
                        ++size.obstacles;
                        break;
                    default:
                        break;
                }
            }
        return size;
    };
    Size previous;
    int w = 0;
    for (const std::vector<std::string>& levels : CatalogueWorlds()) {
        SCOPED_TRACE("world " + std::to_string(w++));
        ASSERT_FALSE(levels.empty());
        Size total;
        for (const std::string& level : levels) {
            const Size s = measure(level);
            total.columns += s.columns;
            total.obstacles += s.obstacles;
        }
        EXPECT_GT(total.columns, previous.columns);
        EXPECT_GT(total.obstacles, previous.obstacles);
        const Size first = measure(levels.front()), last = measure(levels.back());
        EXPECT_GT(last.columns, first.columns);
        EXPECT_GT(last.obstacles, first.obstacles);
        previous = total;
    }
}

TEST_F(ShippedLevelsTest, EveryLevelLoadsAndPreparesIntoAPlayableBoard) {
    ASSERT_EQ(std::filesystem::path(Resources::root()), kAssets) << "QUORVEL_ASSETS points elsewhere";
    ASSERT_FALSE(names_.empty());
    for (const std::string& name : names_) {
        SCOPED_TRACE(name);
        LogCapture log;
        std::shared_ptr<BoardGrid> grid = BoardGrid::LoadLevel(name);
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(grid->HasCells());
        ASSERT_GT(grid->Width(), 0);
        ASSERT_GT(grid->Height(), 0);

        int starts = 0;
        int launchers = 0;
        std::vector<GridPoint> checkpointBlocks;
        for (int x = 0; x < grid->Width(); ++x)
            for (int y = 0; y < grid->Height(); ++y) {
                const std::shared_ptr<BoardCell> cell = grid->GetCell(x, y);
                ASSERT_NE(cell, nullptr) << "empty slot at (" << x << ", " << y << ")";
                ASSERT_EQ(cell->position, GridPoint(x, y));
                starts += cell->value == CellValue::StartBlock;
                launchers += cell->value == CellValue::Launcher;
                if (cell->value == CellValue::CheckpointBlock) checkpointBlocks.push_back(cell->position);
                // A pickup shows on its tile; an empty cell has none to show it on.
                if (cell->pickup) {
                    EXPECT_NE(cell->value, CellValue::Empty) << cell->position.ToString();
                }
            }

        grid->Prepare();
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(grid->GetCellAt(grid->startCell)->value, CellValue::StartBlock);
        ASSERT_TRUE(grid->finishCells.has_value());
        EXPECT_FALSE(grid->finishCells->empty());
        EXPECT_EQ(static_cast<int>(grid->launcherLinks.size()), launchers) << "every launcher has a target";
        // The checkpoint table and the checkpoint blocks name the same cells.
        EXPECT_EQ(grid->checkpointMap.size(), checkpointBlocks.size());
        for (GridPoint p : checkpointBlocks)
            EXPECT_GE(grid->CheckpointIndex(p), 0) << p.ToString() << " has no checkpoint number";
        EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error) + log.Count(LogType::Exception),
                  0u);

        // Saved again by the game it would read the same, so the editor does not churn the files.
        std::optional<LevelFileRecord> record = LevelCodec().Encode(*grid);
        ASSERT_TRUE(record);
        std::ifstream in(kAssets / "levels" / (name + ".txt"), std::ios::binary);
        const std::string onDisk((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(LevelCodec().ToText(*record), onDisk);
    }
}

}  // namespace
}  // namespace quorvel
