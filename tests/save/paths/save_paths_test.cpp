// Save paths follow the persistent data folder.
#include "save/paths/save_paths.h"

#include <gtest/gtest.h>

#include "engine/io/application.h"
#include "tests/support/scratch_folder.h"

namespace quorvel {
namespace {

TEST(SavePathsTest, BothFoldersAreThePersistentDataFolder) {
    testing::ScratchFolder scratch;
    EXPECT_EQ(SavePaths::GetFolder(), scratch.persistent.string());
    // Same folder: the migration of older files never moves anything on this build.
    EXPECT_EQ(SavePaths::GetLegacyFolder(), SavePaths::GetFolder());
}

}  // namespace
}  // namespace quorvel
