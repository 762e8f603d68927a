// PlayerPrefs: typed keys, persistence through Save/Reload (also across processes), damaged files.
#include "engine/io/player_prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/io/application.h"
#include "engine/io/files.h"
#include "engine/log/debug.h"
#include "tests/engine/io/temp_folder.h"

namespace quorvel {
namespace {

using testing_io::TempFolder;

// Checks typed settings through the static PlayerPrefs calls, with each test working in a
// temporary folder of its own. SetUp points the persistent data path at that folder and reloads,
// so values left in process memory by an earlier test are gone before the body runs. Most tests
// then set values, Save them to prefs.json, Reload and read them back. Others plant something
// unusable at that path and look at the log, the file system and the .bad copy. PrefsFile gives
// the path by which a test reaches the file without going through the store.
class PlayerPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The path has to be set before Reload, so that whenever the store reads its file, it
        // looks in this test's folder and not in the previous one.
        Application::SetPersistentDataPath(dir.path().string());
        PlayerPrefs::Reload();
    }
    // Runs before the fixture's members are destroyed, so the data path stops naming the folder
    // while it still exists.
    void TearDown() override { Application::SetPersistentDataPath(""); }
    std::string PrefsFile() const { return dir / "prefs.json"; }

    TempFolder dir;
};

TEST_F(PlayerPrefsTest, EachKeyKeepsItsType) {
    PlayerPrefs::SetInt("i", 7);
    PlayerPrefs::SetFloat("f", 0.25f);
    PlayerPrefs::SetString("s", "text");
    // Each row reads one key through all three getters. Only the getter that matches the stored
    // type gives the value; the others give the default passed in, so "i" holding 7 reads as -1.0f
    // through GetFloat, not as 7.0f.
    const struct {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    } cases[] = {{"i", 7, -1.0f, "def"},
                 {"f", -1, 0.25f, "def"},
                 {"s", -1, -1.0f, "text"},
                 {"none", -1, -1.0f, "def"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "def"), c.asString);
    }
    PlayerPrefs::SetString("i", "now text");  // setting another type replaces the value
    // No default is passed, so a type mismatch gives 0 here.
    EXPECT_EQ(PlayerPrefs::GetInt("i"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
    EXPECT_TRUE(PlayerPrefs::HasKey("f"));
    PlayerPrefs::DeleteKey("f");
    EXPECT_FALSE(PlayerPrefs::HasKey("f"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
}

TEST_F(PlayerPrefsTest, SaveAndReloadRoundTripExactly) {
    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    PlayerPrefs::SetFloat("volume", 0.1f);
    // The smallest normal float: written with a fixed number of decimals it would come back as 0.
    PlayerPrefs::SetFloat("tiny", 1.17549435e-38f);
    // JSON has no number literal for infinity or NaN, so these two values need a form of their own
    // in the file.
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString("name", "Ünïcode \"quoted\"\nline");
    PlayerPrefs::SetString("", "empty key");
    ASSERT_TRUE(PlayerPrefs::Save());
    // Set after Save, so it exists in memory only. Its absence after Reload shows that the values
    // below come from disk.
    PlayerPrefs::SetInt("unsaved", 1);
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1.17549435e-38f);
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ünïcode \"quoted\"\nline");
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    // The newline in the searched text pins the end of the number, so extra digits after 0.1 would
    // not match.
    EXPECT_NE(Files::ReadAllText(PrefsFile())->find("\"value\": 0.1\n"),
              std::string::npos);  // readable, not 0.100000001
}

TEST_F(PlayerPrefsTest, SaveBeforeAnyReadKeepsWhatIsOnDisk) {
    PlayerPrefs::SetInt("kept", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Drops the values in memory. If loading waited for the first get or set and Save did not
    // trigger it, the next Save would write an empty store over the file and "kept" would be lost.
    PlayerPrefs::Reload();
    ASSERT_TRUE(PlayerPrefs::Save());  // nothing touched since the reload
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 5);
}

TEST_F(PlayerPrefsTest, DamagedFileIsLoggedKeptAsideAndTreatedAsEmpty) {
    // In order: broken syntax, an array where an object belongs, an int whose value is a string,
    // an int beyond the 32-bit range, and an empty file.
    for (const char* damaged :
         {"{not json", "[1,2]", "{\"prefs\":{\"k\":{\"type\":\"int\",\"value\":\"7\"}}}",
          "{\"prefs\":{\"k\":{\"type\":\"int\",\"value\":99999999999}}}", ""}) {
        SCOPED_TRACE(damaged);
        ASSERT_TRUE(Files::WriteAllText(PrefsFile(), damaged));
        // Created inside the loop and before Reload, so a warning from an earlier pass cannot
        // satisfy the check below.
        LogCapture log;
        PlayerPrefs::Reload();
        EXPECT_FALSE(PlayerPrefs::HasKey("k"));
        EXPECT_TRUE(log.Contains(LogType::Warning, "prefs.json.bad"));
        // The copy must hold this pass's text, so each pass has to replace the .bad file left by
        // the one before.
        EXPECT_EQ(Files::ReadAllText(PrefsFile() + ".bad"), damaged);
        EXPECT_FALSE(Files::Exists(PrefsFile()));
    }
    // After a damaged file the store must still accept values and write a new prefs.json.
    PlayerPrefs::SetInt("k", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(Files::Exists(PrefsFile()));
}

// Read without blocking and without taking all memory; kept aside like a damaged file.
TEST_F(PlayerPrefsTest, AFifoAFolderOrAnOversizedFileIsRefusedAndKeptAside) {
    const struct {
        const char* name;
        // Lambdas without captures convert to this pointer type. An ASSERT inside one returns from
        // the lambda only, so the loop body carries on after a failed make.
        void (*make)(const std::string&);
    } cases[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"folder", [](const std::string& p) { std::filesystem::create_directories(p); }},
        {"oversized",
         [](const std::string& p) {
             // One byte over the limit, the smallest size that must be refused.
             ASSERT_TRUE(Files::WriteAllText(p, std::string(PlayerPrefs::kMaxFileBytes + 1, ' ')));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous pass moved aside, so the check below can only be met by this
        // pass. remove_all is needed because the entry can be a folder with contents.
        std::filesystem::remove_all(PrefsFile() + ".bad");
        c.make(PrefsFile());
        LogCapture log;
        PlayerPrefs::Reload();
        EXPECT_FALSE(PlayerPrefs::HasKey("k"));
        EXPECT_TRUE(log.Contains(LogType::Warning, "cannot be read"));
        // Only the presence of the entry is checked, as a FIFO or a folder has no text to compare.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(PrefsFile() + ".bad")));
        PlayerPrefs::SetInt("k", 2);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
        // Frees the name for the next make: mkfifo fails on an existing path, and a folder cannot
        // be created where a file sits.
        std::filesystem::remove(PrefsFile());
    }
}

TEST_F(PlayerPrefsTest, SaveWritesAtomicallyAndReportsFailure) {
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // A temporary file left behind by Save would show up here as a second name.
    EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
    // Make the target impossible to replace: a folder with contents in its place.
    std::filesystem::remove(PrefsFile());
    // Makes prefs.json itself a folder that is not empty, which a rename of a file cannot replace.
    ASSERT_TRUE(Files::CreateDirectories(PrefsFile() + "/blocker"));
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log.Contains(LogType::Error, "prefs.json"));
}

TEST_F(PlayerPrefsTest, ValuesSurviveIntoAnotherProcess) {
    PlayerPrefs::SetInt("before", 1);  // loaded in the parent before the fork
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it never runs the rest of the test or the fixture's
    // cleanup, which would delete the folder the parent still reads. Exit code 0 or 1 carries the
    // result of Save to the parent.
    if (child == 0) {
        PlayerPrefs::SetInt("score", 98765);
        PlayerPrefs::SetFloat("speed", 1.5f);
        PlayerPrefs::SetString("song", "night drive");
        ::_exit(PlayerPrefs::Save() ? 0 : 1);
    }
    int status = 0;
    // Waiting comes before Reload so that the child's Save is finished. WEXITSTATUS has a meaning
    // only once WIFEXITED is true.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The child's values changed only its own copy of memory, so the parent sees them only by
    // reading the file again.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 98765);
    EXPECT_EQ(PlayerPrefs::GetFloat("speed"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("song"), "night drive");
    EXPECT_EQ(PlayerPrefs::GetInt("before"), 1);  // the child inherited it and saved it too
}

}  // namespace
}  // namespace quorvel
