// The folder-backed cloud documents: where the folder is, what survives a run, downloads announced on a
// later frame, and names that could leave the folder.
#include "platform/cloud/cloud_documents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/io/application.h"
#include "engine/io/files.h"
#include "tests/engine/io/scoped_env.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Tests a document store that keeps each cloud document as a file in a folder and imitates
// downloads that finish later. Writing goes straight to the folder, while an evicted document
// becomes readable again only after a request and an engine frame, which also raises the change
// notification. The fixture collects those notifications, so tests can check both their content
// and their timing. The store is static, so it is reset around each test.
class CloudDocumentsTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        CloudDocuments::Reset();
        changesKey_ = CloudDocuments::DocumentsChanged().Add(
            [this](const CloudDocuments::ChangeList& list) { changes_.push_back(list); });
    }
    void TearDown() override {
        // The handler captures this fixture, so it must be removed before the fixture is
        // destroyed.
        CloudDocuments::DocumentsChanged().Remove(changesKey_);
        CloudDocuments::Reset();
        EngineTest::TearDown();
    }
    // The marker text sets a missing document apart from one that exists but is empty.
    std::string Read(const std::string& name) {
        auto bytes = CloudDocuments::ReadBytes(name);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }

    // Keeps a folder named in the surrounding environment from taking the place of the default
    // under the data folder. As a member it is in force before SetUp runs.
    testing_io::ScopedEnv noEnv_{CloudDocuments::kFolderEnv, nullptr};
    std::vector<CloudDocuments::ChangeList> changes_;
    HandlerKey changesKey_;
};

TEST_F(CloudDocumentsTest, TheFolderIsTheSettersElseTheEnvironmentsElseUnderTheDataFolder) {
    EXPECT_EQ(CloudDocuments::Folder(), Files::Combine(Application::persistentDataPath(), "cloud"));
    testing::TempFolder fromEnv, fromSetter;
    testing_io::ScopedEnv env(CloudDocuments::kFolderEnv, fromEnv.str().c_str());
    EXPECT_EQ(CloudDocuments::Folder(), fromEnv.str());
    // The setter wins while the environment variable is still set; passing an empty string further
    // down withdraws it and the variable counts again.
    CloudDocuments::SetFolder(fromSetter.str());
    EXPECT_EQ(CloudDocuments::Folder(), fromSetter.str());
    ASSERT_TRUE(CloudDocuments::WriteText("doc", "x"));
    EXPECT_TRUE(fs::exists(fromSetter.path() / "doc"));
    CloudDocuments::SetFolder("");
    EXPECT_EQ(CloudDocuments::Folder(), fromEnv.str());
}

TEST_F(CloudDocumentsTest, ASecondRunSeesTheDocumentsOfTheFirstAndWritesLeaveNoTemporaries) {
    // A zero byte, 0xFF and a newline would be damaged by text handling, so equal bytes prove a
    // binary round trip.
    const std::vector<std::uint8_t> bytes{0x00, 0xFF, 0x7B, 0x0A};
    ASSERT_TRUE(CloudDocuments::WriteBytes("bin", bytes));
    ASSERT_TRUE(CloudDocuments::WriteText("text", "first"));
    ASSERT_TRUE(CloudDocuments::WriteText("text", "second"));
    CloudDocuments::Reset();  // a new process on the same folder

    EXPECT_TRUE(CloudDocuments::IsInCloud("bin"));
    EXPECT_TRUE(CloudDocuments::IsDownloaded("bin"));
    EXPECT_EQ(CloudDocuments::ReadBytes("bin"), bytes);
    EXPECT_EQ(Read("text"), "second");
    EXPECT_FALSE(CloudDocuments::IsInCloud("missing"));
    EXPECT_FALSE(CloudDocuments::IsDownloaded("missing"));
    EXPECT_EQ(Read("missing"), "<none>");
    int files = 0;
    // Lists the folder itself, because a leftover temporary file would not show through the
    // store's own calls.
    for (const auto& entry : fs::directory_iterator(CloudDocuments::Folder())) {
        ++files;
        EXPECT_TRUE(entry.path().filename() == "bin" || entry.path().filename() == "text") << entry.path();
    }
    EXPECT_EQ(files, 2);
}

TEST_F(CloudDocumentsTest, AnEvictedDocumentArrivesOnALaterFrameWithOneNotification) {
    ASSERT_TRUE(CloudDocuments::WriteText("doc", "payload"));
    // Drops the local copy but keeps the document in the cloud, so IsInCloud stays true while
    // reading fails.
    CloudDocuments::Evict("doc");
    EXPECT_TRUE(CloudDocuments::IsInCloud("doc"));
    EXPECT_EQ(Read("doc"), "<none>") << "not readable before it is downloaded";
    // Asking is also what starts the download; there is no separate request call in this test.
    EXPECT_FALSE(CloudDocuments::IsDownloaded("doc"));
    EXPECT_FALSE(CloudDocuments::IsDownloaded("doc")) << "asking again starts no second download";
    EXPECT_TRUE(changes_.empty()) << "never announced from inside the call";

    Engine::RunFrame();
    ASSERT_EQ(changes_.size(), 1u);
    ASSERT_EQ(changes_[0].size(), 1u);
    EXPECT_EQ(changes_[0][0].name, "doc");
    EXPECT_TRUE(changes_[0][0].available);
    EXPECT_TRUE(CloudDocuments::IsDownloaded("doc"));
    EXPECT_EQ(Read("doc"), "payload");
    // Further frames must not repeat the notification, even though the download was asked for
    // twice.
    Engine::RunFrames(3);
    EXPECT_EQ(changes_.size(), 1u);
}

TEST_F(CloudDocumentsTest, ADocumentDeletedWhileDownloadingIsAnnouncedAsUnavailable) {
    ASSERT_TRUE(CloudDocuments::WriteText("doc", "payload"));
    CloudDocuments::Evict("doc");
    EXPECT_FALSE(CloudDocuments::IsDownloaded("doc"));
    // Removes the file directly, behind the store's back, after the download has begun. The
    // notification must still arrive, so that whoever waits for the document is not left hanging.
    fs::remove(fs::path(CloudDocuments::Folder()) / "doc");
    Engine::RunFrame();
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_FALSE(changes_[0][0].available);
}

TEST_F(CloudDocumentsTest, NamesThatCouldLeaveTheFolderAreRefused) {
    testing::TempFolder cloud;
    // The store gets an inner folder, so that "../escape" would land in the outer one, where the
    // test can look for it.
    fs::create_directories(cloud.path() / "inner");
    CloudDocuments::SetFolder((cloud.path() / "inner").string());
    for (const char* name : {"", ".", "..", "../escape", "a/b", "a\\b", ".hidden", "/abs", "c:x"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CloudDocuments::IsValidName(name));
        EXPECT_FALSE(CloudDocuments::WriteText(name, "x"));
        EXPECT_FALSE(CloudDocuments::IsInCloud(name));
        EXPECT_EQ(Read(name), "<none>");
    }
    EXPECT_FALSE(fs::exists(cloud.path() / "escape"));
    EXPECT_TRUE(fs::is_empty(cloud.path() / "inner"));
    EXPECT_TRUE(CloudDocuments::IsValidName("progress.json"));
}

TEST_F(CloudDocumentsTest, AnUnavailableStoreWritesNothing) {
    CloudDocuments::SetStoreAvailable(false);
    EXPECT_FALSE(CloudDocuments::IsStoreAvailable());
    EXPECT_FALSE(CloudDocuments::WriteText("doc", "x"));
    CloudDocuments::SetStoreAvailable(true);
    // Checked after the store is back, which shows the refused write was dropped and not kept for
    // later.
    EXPECT_FALSE(CloudDocuments::IsInCloud("doc"));

    // A file where the folder should be: the store cannot be reached either.
    testing::TempFolder parent;
    Files::WriteAllText(parent.path() / "blocked", "a file");
    // Here availability follows from the path itself: nothing was switched off, but a regular file
    // cannot serve as the folder.
    CloudDocuments::SetFolder((parent.path() / "blocked").string());
    EXPECT_FALSE(CloudDocuments::IsStoreAvailable());
    EXPECT_FALSE(CloudDocuments::WriteText("doc", "x"));
}

}  // namespace
}  // namespace quorvel
