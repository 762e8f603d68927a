// File store: folders, the byte form of written texts, overwrite protection, time-stamped backups,
// resource reads and names that try to leave the store's folders.
#include "model/store/file_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/clock/wall_clock.h"
#include "engine/io/application.h"
#include "engine/log/debug.h"
#include "tests/support/scratch_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Exercises the text store against a real temporary folder, with a fixed clock so that backup
// names can be predicted. Tests write through the store and then look at the disk directly,
// through helpers that bypass it, so a fault shared by its reading and writing cannot hide. The
// store's notification hooks and the current clock are static, so the fixture puts them back after
// each test. Location 1 is the persistent folder and location 0 the packaged assets, whose reads
// depend on whether the application is playing.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Plants a file without going through the store, creating the parent folders first because
// ofstream does not make them.
void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lists regular files only, so empty folders do not appear. The result is sorted because directory
// iteration has no defined order.
std::vector<std::string> FilesUnder(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

class FileStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Gives the backup stamp 20240305_070809, with each part padded to two digits.
        clock = std::make_shared<FixedWallClock>(LocalDateTime{2024, 3, 5, 7, 8, 9});
        WallClock::SetCurrent(clock);
    }
    // Tests install hooks that capture their own locals by reference. Replacing them with empty
    // functions keeps a later store call from reaching a dead variable.
    void TearDown() override {
        WallClock::SetCurrent(nullptr);
        Application::SetIsPlaying(true);
        FileStore::FileExists = [](const std::string&, const std::string&) {};
        FileStore::FileNotFound = [](const std::string&, const std::string&) {};
    }
    // Must stay declared before levels and backups, whose initialisers read its paths.
    testing::ScratchFolder scratch;
    std::shared_ptr<FixedWallClock> clock;
    fs::path levels = scratch.persistent / FileStore::kSubfolder0Name;
    fs::path backups = scratch.persistent / FileStore::kSubfolder1Name;
};

TEST_F(FileStoreTest, FolderPaths) {
    const std::string p = scratch.persistent.string(), a = scratch.assets.string();
    EXPECT_EQ(FileStore::FolderPath(1, 0), levels.string());
    EXPECT_EQ(FileStore::FolderPath(1, 1), backups.string());
    // An unknown subfolder number falls back to the location's root, while an unknown location, as
    // in the last check, gives no path at all.
    EXPECT_EQ(FileStore::FolderPath(1, 7), p);
    EXPECT_EQ(FileStore::FolderPath(0, 0), (scratch.assets / FileStore::kSubfolder0Name).string());
    EXPECT_EQ(FileStore::FolderPath(0, -1), a);
    EXPECT_EQ(FileStore::FolderPath(2, 0), std::nullopt);
}

TEST_F(FileStoreTest, WritesBomAndTextAndReadsItBack) {
    const std::string text = "{\"size\":{\"width\":3},\"cells\":\"000401\",\"note\":\"Zoë\"}";
    ASSERT_TRUE(FileStore::WriteText("level_1", text, 1, 0, false, false));  // creates the folder
    // The file begins with the three-byte UTF-8 mark, which ReadText removes again, so callers get
    // back just the text they wrote.
    EXPECT_EQ(Bytes(levels / "level_1.txt"), "\xEF\xBB\xBF" + text);
    EXPECT_EQ(FileStore::ReadText("level_1", 1, 0), text);
    EXPECT_EQ(FileStore::FileExtension(), ".txt");
}

TEST_F(FileStoreTest, RefusedOverwriteKeepsTheFileAndNotifies) {
    ASSERT_TRUE(FileStore::WriteText("lvl", "old", 1, 0, false, false));
    std::vector<std::pair<std::string, std::string>> calls;
    FileStore::FileExists = [&](const std::string& path, const std::string& text) {
        calls.emplace_back(path, text);
    };

    // The last two arguments are overwrite and backup. With overwrite off the backup request has
    // no effect, and the hook receives the full path together with the text that was not written.
    EXPECT_FALSE(FileStore::WriteText("lvl", "new", 1, 0, false, true));
    EXPECT_EQ(FileStore::ReadText("lvl", 1, 0), "old");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, (levels / "lvl.txt").string());
    EXPECT_EQ(calls[0].second, "new");
    EXPECT_FALSE(fs::exists(backups));
}

TEST_F(FileStoreTest, OverwriteWithBackupKeepsTheOldTextTimeStampedInSubfolder1) {
    ASSERT_TRUE(FileStore::WriteText("lvl", "first", 1, 0, false, false));
    ASSERT_TRUE(FileStore::WriteText("lvl", "second", 1, 0, true, true));
    EXPECT_EQ(FileStore::ReadText("lvl", 1, 0), "second");
    // The backup holds the replaced text, not the new one, and keeps the byte order mark.
    EXPECT_EQ(Bytes(backups / "lvl_20240305_070809.txt"),
              "\xEF\xBB\xBF"
              "first");

    // A second save within the same second must not overwrite the first backup.
    ASSERT_TRUE(FileStore::WriteText("lvl", "third", 1, 0, true, true));
    EXPECT_EQ(FileStore::ReadText("lvl_20240305_070809", 1, 1), "first");
    EXPECT_EQ(FileStore::ReadText("lvl_20240305_070809_2", 1, 1), "second");

    // Moves the clock to 07:09:10, so an unwanted backup would get a new name and show up in the
    // listing below.
    clock->AdvanceSeconds(61);
    ASSERT_TRUE(FileStore::WriteText("lvl", "fourth", 1, 0, true, false));  // no backup asked for
    EXPECT_EQ(FilesUnder(scratch.persistent),
              (std::vector<std::string>{"level_backups/lvl_20240305_070809.txt",
                                        "level_backups/lvl_20240305_070809_2.txt", "levels/lvl.txt"}));
    EXPECT_EQ(FileStore::ReadText("lvl", 1, 0), "fourth");
}

TEST_F(FileStoreTest, FileIsNotReplacedWhenItsBackupCannotBeMade) {
    ASSERT_TRUE(FileStore::WriteText("lvl", "precious", 1, 0, false, false));
    // A regular file now occupies the backup folder's path, so the folder cannot be created and
    // the backup step must fail.
    Put(backups, "a file where the backup folder should be");
    LogCapture log;
    EXPECT_FALSE(FileStore::WriteText("lvl", "new", 1, 0, true, true));
    EXPECT_EQ(FileStore::ReadText("lvl", 1, 0), "precious");
    EXPECT_TRUE(log.Contains(LogType::Exception, "not replaced"));
}

TEST_F(FileStoreTest, NamesThatLeaveTheFoldersAreRefused) {
    // The name with a zero byte is built with an explicit length of 3; from a plain literal it
    // would end after "a".
    const std::vector<std::string> names = {
        "../escape", "..", "a/b", "a\\b", "/tmp/abs", std::string("a\0b", 3), "", "C:evil", "x..y",
    };
    Put(scratch.persistent / "escape.txt", "outside");  // what "../escape" from levels/ would reach
    int notified = 0;
    FileStore::FileExists = [&](const std::string&, const std::string&) { ++notified; };
    FileStore::FileNotFound = [&](const std::string&, const std::string&) { ++notified; };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(FileStore::WriteText(name, "x", 1, 0, true, true));
        EXPECT_FALSE(FileStore::ReadText(name, 1, 0));
        EXPECT_FALSE(FileStore::ReadText(name, 0, 0));
        // One error for each of the three calls above, so a refusal is logged every time and not
        // just returned.
        EXPECT_EQ(log.Count(LogType::Error), 3u);
    }
    // A refused name is neither an existing nor a missing file, so neither hook may fire, even
    // though escape.txt does exist.
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(Bytes(scratch.persistent / "escape.txt"), "outside");
    // Searches from the scratch root so that a file written beside the two folders would be seen
    // too. The log level file comes from ScratchFolder.
    EXPECT_EQ(FilesUnder(scratch.root),
              (std::vector<std::string>{"assets/debug/log_level.txt", "persistent/escape.txt"}));
}

TEST_F(FileStoreTest, ResourceReadsWhilePlayingAndFileReadsInTheEditor) {
    Put(scratch.assets / "levels" / "w1.txt",
        "\xEF\xBB\xBF"
        "packaged");
    Put(scratch.assets / "level_backups" / "w1.txt", "backup copy");
    // While playing, location 0 loads the resource under subfolder 0 whatever subfolder is asked.
    EXPECT_EQ(FileStore::ReadText("w1", 0, 0), "packaged");
    EXPECT_EQ(FileStore::ReadText("w1", 0, 1), "packaged");
    EXPECT_EQ(FileStore::ReadText("w1", 0, 7), "packaged");

    std::vector<std::pair<std::string, std::string>> missing;
    FileStore::FileNotFound = [&](const std::string& path, const std::string& name) {
        missing.emplace_back(path, name);
    };
    // While playing, a missing resource is reported through the hook, with the path it would have
    // in the assets folder and the bare name.
    EXPECT_FALSE(FileStore::ReadText("nope", 0, 0));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].first, (scratch.assets / "levels" / "nope.txt").string());
    EXPECT_EQ(missing[0].second, "nope");

    // Not playing (the editor): the file of the asked subfolder itself.
    Application::SetIsPlaying(false);
    EXPECT_EQ(FileStore::ReadText("w1", 0, 1), "backup copy");
    LogCapture log;
    EXPECT_FALSE(FileStore::ReadText("nope", 0, 0));
    // The count stays at 1 from the earlier miss: outside play a failed read is logged as an
    // exception and does not call the hook.
    EXPECT_EQ(missing.size(), 1u);
    EXPECT_TRUE(log.Contains(LogType::Exception, "cannot read"));
}

TEST_F(FileStoreTest, MissingFilesAndUnknownLocationsGiveNoneOrFalse) {
    LogCapture log;
    EXPECT_FALSE(FileStore::ReadText("absent", 1, 0));
    // A missing file logs an exception, whereas the unknown locations below log errors, so the two
    // counts tell the causes apart.
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
    EXPECT_FALSE(FileStore::WriteText("lvl", "x", 5, 0, true, false));
    EXPECT_FALSE(FileStore::ReadText("lvl", -1, 0));
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}

}  // namespace
}  // namespace quorvel
