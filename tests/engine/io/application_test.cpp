// Application: where the data folder comes from, and that it exists once asked for.
#include "engine/io/application.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/io/scoped_env.h"
#include "tests/engine/io/temp_folder.h"

namespace quorvel {
namespace {

using testing_io::ScopedEnv;
using testing_io::TempFolder;

// Checks how the folder for persistent data is chosen and that asking for it creates it. The first
// test goes through the environment variables in order of precedence: the program's own variable
// is used as it stands, while the XDG and home folders get a subfolder appended. The second sets a
// path by hand, which wins over the environment.
TEST(Application, DefaultDataFolderFollowsTheEnvironment) {
    const struct {
        const char *dataDir, *xdg, *home, *expected;
    } cases[] = {
        {"/d/custom", "/x", "/h", "/d/custom"},
        {nullptr, "/x", "/h", "/x/quorvel"},
        {"", "/x", "/h", "/x/quorvel"},
        {nullptr, "relative/xdg", "/h", "/h/.local/share/quorvel"},  // relative XDG values are ignored
        {nullptr, nullptr, "/h", "/h/.local/share/quorvel"},
    };
    for (const auto& c : cases) {
        // The guards live for one pass of the loop, so no case sees the variables of the one
        // before.
        ScopedEnv dataDir("QUORVEL_DATA_DIR", c.dataDir);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Application::DefaultPersistentDataPath(), c.expected);
    }
}

TEST(Application, PersistentDataPathIsCreatedOnUseAndOverridable) {
    TempFolder dir;
    // Neither "env" nor "quorvel" exists yet, so the whole chain of folders has to be made.
    const std::string fromEnv = dir / "env/quorvel";
    ScopedEnv dataDir("QUORVEL_DATA_DIR", fromEnv.c_str());
    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::persistentDataPath(), fromEnv);
    EXPECT_TRUE(std::filesystem::is_directory(fromEnv));

    const std::string chosen = dir / "cli/data";
    Application::SetPersistentDataPath(chosen);
    EXPECT_EQ(Application::persistentDataPath(), chosen);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    std::filesystem::remove_all(chosen);
    EXPECT_EQ(Application::persistentDataPath(), chosen);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));  // made again after removal
    Application::SetPersistentDataPath("");
}

}  // namespace
}  // namespace quorvel
