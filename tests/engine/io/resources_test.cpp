// Resources: extension search order, BOM stripping, the invalid-cast rule and path safety.
#include "engine/io/resources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/io/files.h"
#include "engine/log/debug.h"
#include "tests/engine/io/scoped_env.h"
#include "tests/engine/io/temp_folder.h"

namespace quorvel {
namespace {

using testing_io::ScopedEnv;
using testing_io::TempFolder;

// Builds a small asset tree on disk and checks how Resources resolves relative paths, with or
// without an extension, to texts, names and full paths. SetUp makes root the asset root and fills
// it through Write, which creates parent folders on the way; tests add files of their own by the
// same route. The tree sits one level below the temporary folder, so a test can put a file outside
// the root and still have it cleaned up. noEnv covers QUORVEL_ASSETS during each test, because
// that variable outranks SetRoot.
class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::SetRoot(root);
        // The first three bytes are the UTF-8 byte order mark. The hex escape ends at the "i" only
        // because that is not a hex digit; a text starting with a to f would be drawn into it.
        Write("songs/intro.txt", "\xEF\xBB\xBFintro text");
        Write("songs/intro.json", "{}");
        Write("songs/chart.json", "{\"bpm\":120}");
        Write("songs/blob.bytes", "raw");
        Write("songs/notes.csv", "a,b");
        Write("songs/cover.png", "\x89PNG");
        Write("songs/beat.wav", "RIFF");
        // A dot file and, below, a folder without files: ListFolder must leave both out.
        Write("songs/.hidden.txt", "x");
        Files::CreateDirectories(root + "/songs/sub");
    }
    void TearDown() override { Resources::SetRoot(""); }
    void Write(const std::string& rel, const std::string& text) {
        const std::string path = root + "/" + rel;
        Files::CreateDirectories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(Files::WriteAllText(path, text));
    }

    ScopedEnv noEnv{"QUORVEL_ASSETS", nullptr};
    TempFolder base;
    // Must stay declared after base, since members are initialised in declaration order and this
    // one is built from base.
    const std::string root = base / "assets";
};

TEST_F(ResourcesTest, LoadTextSearchesTextExtensionsInOrder) {
    const struct {
        const char *path, *text;
    } cases[] = {{"songs/intro", "intro text"},  // .txt wins over .json, BOM gone
                 {"songs/chart", "{\"bpm\":120}"},
                 {"songs/blob", "raw"},
                 {"songs/notes.csv", "a,b"},
                 {"songs/chart.json", "{\"bpm\":120}"}};
    for (const auto& c : cases)
        EXPECT_EQ(Resources::LoadText(c.path), c.text) << c.path;
    EXPECT_EQ(Resources::LoadText("songs/missing"), std::nullopt);
    // A bare name does not find the .csv file, though LoadText reads it when the extension is
    // given.
    EXPECT_EQ(Resources::LoadText("songs/notes"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("songs/sub"), std::nullopt);
}

// A table in place of which sits a FIFO or an oversized file is refused with the reason, not hung on
// or read into memory.
TEST_F(ResourcesTest, OversizedOrNonRegularTextsAreRefusedWithTheReason) {
    Write("tables/huge.json", std::string(Resources::kMaxTextBytes + 1, ' '));
    // Depends on the Write above having created the tables folder, as mkfifo creates no parents.
    ASSERT_EQ(::mkfifo((root + "/tables/pipe.json").c_str(), 0644), 0);
    LogCapture log;
    EXPECT_EQ(Resources::LoadText("tables/huge"), std::nullopt);
    EXPECT_TRUE(log.Contains(LogType::Error, "larger than 16 MB"));
    EXPECT_EQ(Resources::LoadText("tables/pipe.json"), std::nullopt);
}

TEST_F(ResourcesTest, NonTextAssetsAreAnInvalidCast) {
    // The bare name matches only a .png, which is reported as a wrong type and not as missing,
    // unlike "songs/missing", which gives nullopt.
    EXPECT_THROW(Resources::LoadText("songs/cover"), InvalidCastError);
    EXPECT_THROW(Resources::LoadText("songs/beat"), InvalidCastError);
    EXPECT_THROW(Resources::LoadText("songs/cover.png"), InvalidCastError);
    Write("songs/cover.txt", "caption");
    EXPECT_EQ(Resources::LoadText("songs/cover"), "caption");  // a text asset of the same name wins
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRejected) {
    // Lands beside the root as a real file, so the empty results below mean refusal and not mere
    // absence.
    Write("../outside.txt", "secret");
    for (const char* bad : {"../outside", "songs/../../outside", "..", "/etc/passwd", "", "songs/..//x"}) {
        EXPECT_EQ(Resources::LoadText(bad), std::nullopt) << bad;
        EXPECT_FALSE(Resources::Exists(bad)) << bad;
        EXPECT_EQ(Resources::FullPath(bad), "") << bad;
    }
    // The explicit length 26 (11 for songs/intro, 1 for the NUL, 14 for the rest) keeps what
    // follows the NUL. Cut at the NUL, the path would be songs/intro, which loads.
    EXPECT_EQ(Resources::LoadText(std::string("songs/intro\0/../../outside", 26)), std::nullopt);
    // Dots inside a longer name are fine; only a segment that is exactly ".." climbs.
    EXPECT_TRUE(Resources::IsSafeRelativePath("songs/..x/a..b"));
    EXPECT_EQ(Resources::ListFolder(".."), std::vector<std::string>{});
}

TEST_F(ResourcesTest, ExistsAndListFolder) {
    EXPECT_TRUE(Resources::Exists("songs/cover"));
    EXPECT_TRUE(Resources::Exists("songs/notes.csv"));
    // Exists finds the .csv by its bare name, where LoadText does not.
    EXPECT_TRUE(Resources::Exists("songs/notes"));
    EXPECT_FALSE(Resources::Exists("songs/nothing"));
    // Names come back sorted and without extensions, and intro appears once although it exists as
    // .txt and .json.
    EXPECT_EQ(Resources::ListFolder("songs"),
              (std::vector<std::string>{"beat", "blob", "chart", "cover", "intro", "notes"}));
    EXPECT_EQ(Resources::ListFolder(""), std::vector<std::string>{});  // only folders at the root
    EXPECT_EQ(Resources::ListFolder("nowhere"), std::vector<std::string>{});
}

TEST_F(ResourcesTest, EnvironmentRootWinsOverSetRoot) {
    TempFolder other;
    ASSERT_TRUE(Files::WriteAllText(other / "only_here.txt", "env"));
    EXPECT_EQ(Resources::LoadText("only_here"), std::nullopt);
    // The same call that just failed must now succeed, so the root cannot be fixed at first use.
    // As a local, env is destroyed before the fixture's noEnv, and the overrides unwind in reverse
    // order.
    ScopedEnv env("QUORVEL_ASSETS", other.path().c_str());
    EXPECT_EQ(Resources::root(), other.path().string());
    EXPECT_EQ(Resources::LoadText("only_here"), "env");
    // No a/b exists in the folder: FullPath builds the path without needing the file.
    EXPECT_EQ(Resources::FullPath("a/b"), (other.path() / "a/b").string());
}

}  // namespace
}  // namespace quorvel
