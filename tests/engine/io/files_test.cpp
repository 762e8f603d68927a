// Files: BOM handling, truncating and atomic writes, and failure reporting without exceptions.
#include "engine/io/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tests/engine/io/temp_folder.h"

namespace quorvel {
namespace {

using testing_io::TempFolder;

// Writes and reads real files in a temporary folder and checks both the contents and what is left
// on disk. Failures are expected as false or an empty optional, not as exceptions, and the tests
// then check that old files are untouched. This helper returns the names in a folder, so a
// forgotten temporary file shows up as an extra entry; it sorts them because directory iteration
// has no fixed order.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Files, ReadAllTextStripsOneLeadingBom) {
    TempFolder dir;
    // Only a complete mark at the very start is removed, and only once: the doubled one keeps its
    // second copy, and the two-byte fragment and the mark at the end stay as they are.
    const struct {
        std::string raw, text;
    } cases[] = {{"\xEF\xBB\xBFhi", "hi"},
                 {"hi", "hi"},
                 {"\xEF\xBB\xBF", ""},
                 {"", ""},
                 {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
                 {"\xEF\xBBx", "\xEF\xBBx"},
                 {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Files::WriteAllText(dir / "t.txt", c.raw));
        EXPECT_EQ(Files::ReadAllText(dir / "t.txt"), c.text);
        // Reading bytes keeps the mark: the first case gives 5 bytes here but 2 characters as
        // text.
        EXPECT_EQ(Files::ReadAllBytes(dir / "t.txt")->size(), c.raw.size());
    }
}

TEST(Files, WritesTruncateAndBomIsWritten) {
    TempFolder dir;
    const std::string path = dir / "a.txt";
    ASSERT_TRUE(Files::WriteAllTextWithBom(path, "a long first version"));
    // The second text is shorter, so without truncation the tail of the first would remain after
    // it.
    ASSERT_TRUE(Files::WriteAllTextWithBom(path, "short"));
    const auto bytes = Files::ReadAllBytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "\xEF\xBB\xBFshort");
    EXPECT_EQ(Files::ReadAllText(path), "short");
    const std::vector<std::uint8_t> data{0, 1, 2, 255};
    ASSERT_TRUE(Files::WriteAllBytes(path, data));
    EXPECT_EQ(Files::ReadAllBytes(path), data);
}

TEST(Files, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    TempFolder dir;
    const std::string path = dir / "save.json";
    ASSERT_TRUE(Files::WriteAllText(path, "old contents that are longer"));
    ASSERT_TRUE(Files::AtomicWrite(path, std::string_view("new")));
    EXPECT_EQ(Files::ReadAllText(path), "new");
    // The folder holds the target alone, so the temporary file was renamed or removed.
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"save.json"});
    ASSERT_TRUE(Files::AtomicWrite(dir / "fresh.bin", std::vector<std::uint8_t>{7, 8}));
    EXPECT_EQ(Files::ReadAllBytes(dir / "fresh.bin"), (std::vector<std::uint8_t>{7, 8}));
}

TEST(Files, AtomicWriteFailsCleanlyAndKeepsTheOldTarget) {
    TempFolder dir;
    // Target is a non-empty folder: the rename fails, the temporary must go.
    ASSERT_TRUE(Files::CreateDirectories(dir / "taken/inner"));
    EXPECT_FALSE(Files::AtomicWrite(dir / "taken", std::string_view("x")));
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"taken"});
    // Missing folder.
    EXPECT_FALSE(Files::AtomicWrite(dir / "missing/file.txt", std::string_view("x")));
    // A failed write does not create the missing parent folder either.
    EXPECT_FALSE(Files::Exists(dir / "missing"));
    // Read-only folder (skipped as root, which writes anyway).
    if (::geteuid() != 0) {
        ASSERT_TRUE(Files::CreateDirectories(dir / "ro"));
        ASSERT_TRUE(Files::WriteAllText(dir / "ro/keep.txt", "old"));
        ::chmod((dir / "ro").c_str(), 0555);
        // The file itself is still writable; it is the folder that accepts no new entries. The
        // write must fail and not fall back to overwriting the old file in place. The folder's
        // mode is put back afterwards so that its contents can be deleted again.
        EXPECT_FALSE(Files::AtomicWrite(dir / "ro/keep.txt", std::string_view("new")));
        EXPECT_EQ(Files::ReadAllText(dir / "ro/keep.txt"), "old");
        ::chmod((dir / "ro").c_str(), 0755);
    }
    // A NUL in the name would cut the path short at the system call.
    EXPECT_FALSE(Files::AtomicWrite(std::string(dir / "a") + std::string("\0b", 2), std::string_view("x")));
    // A path cut at the NUL would have created "a", so its absence shows the name was refused as a
    // whole.
    EXPECT_FALSE(Files::Exists(dir / "a"));
}

TEST(Files, MissingFilesAndBadPathsReportFailure) {
    TempFolder dir;
    EXPECT_EQ(Files::ReadAllText(dir / "nope.txt"), std::nullopt);
    EXPECT_EQ(Files::ReadAllBytes(dir.path()), std::nullopt);  // a folder is not a file
    EXPECT_FALSE(Files::WriteAllText(dir / "no/such/dir.txt", "x"));
    EXPECT_FALSE(Files::Exists(""));
    EXPECT_TRUE(Files::Delete(dir / "nope.txt"));  // already gone counts as done
    ASSERT_TRUE(Files::WriteAllText(dir / "x.txt", "1"));
    EXPECT_TRUE(Files::Delete(dir / "x.txt"));
    EXPECT_FALSE(Files::Exists(dir / "x.txt"));
    ASSERT_TRUE(Files::CreateDirectories(dir / "full/sub"));
    EXPECT_FALSE(Files::Delete(dir / "full"));  // never removes a folder with contents
}

TEST(Files, ReadsRefuseWhatIsNotARegularFileOrTooLargeWithTheReason) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);  // opening it blocking would wait forever
    // The file has exactly 100 bytes: a cap of 99 refuses it, and a cap of 100 accepts it in the
    // last check.
    ASSERT_TRUE(Files::WriteAllText(dir / "big", std::string(100, 'x')));
    const struct {
        std::string path;
        std::size_t cap;
        const char* reason;
    } cases[] = {{dir / "fifo", Files::kDefaultMaxBytes, "not a regular file"},
                 {dir.path().string(), Files::kDefaultMaxBytes, "a folder"},
                 {dir / "big", 99, "larger than 99 bytes"},
                 {dir / "missing", Files::kDefaultMaxBytes, "No such file"}};
    for (const auto& c : cases) {
        // A new string for each case, so a reason left by the case before cannot satisfy the
        // check.
        std::string why;
        EXPECT_EQ(Files::ReadAllText(c.path, c.cap, &why), std::nullopt) << c.path;
        // Only part of the message is compared, which leaves the rest of its wording free.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    EXPECT_EQ(Files::ReadAllBytes(dir / "big", 100)->size(), 100u) << "the cap itself is allowed";
}

TEST(Files, CopyRespectsOverwrite) {
    TempFolder dir;
    ASSERT_TRUE(Files::WriteAllText(dir / "a", "A"));
    ASSERT_TRUE(Files::WriteAllText(dir / "b", "B"));
    // Without the third argument an existing target makes the copy fail, and its contents stay.
    EXPECT_FALSE(Files::Copy(dir / "a", dir / "b"));
    EXPECT_EQ(Files::ReadAllText(dir / "b"), "B");
    EXPECT_TRUE(Files::Copy(dir / "a", dir / "b", true));
    EXPECT_EQ(Files::ReadAllText(dir / "b"), "A");
    EXPECT_TRUE(Files::Copy(dir / "a", dir / "c"));
    EXPECT_FALSE(Files::Copy(dir / "missing", dir / "d"));
}

TEST(Files, CombineJoinsWithOneSlash) {
    // A slash is added only where one is missing, an empty side adds none, and an absolute second
    // path replaces the first.
    const struct {
        const char *a, *b, *out;
    } cases[] = {{"a", "b", "a/b"}, {"a/", "b", "a/b"},    {"", "b", "b"},
                 {"a", "", "a"},    {"a", "/abs", "/abs"}, {"/root/x", "y/z.txt", "/root/x/y/z.txt"}};
    for (const auto& c : cases)
        EXPECT_EQ(Files::Combine(c.a, c.b), c.out) << c.a << " + " << c.b;
}

}  // namespace
}  // namespace quorvel
