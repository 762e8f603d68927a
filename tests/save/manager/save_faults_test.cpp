// The save store against a hostile folder: files that cannot be read now, damaged records, files that
// cannot be written, a second game on the folder and leftovers of interrupted writes. In every case the
// player's progress survives somewhere, and the log says what happened.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/io/files.h"
#include "engine/io/folder_lock.h"
#include "engine/io/player_prefs.h"
#include "save/cipher/save_cipher.h"
#include "save/cipher/save_file.h"
#include "save/legacy/legacy_save_importer.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Runs the process-wide save store on real files in a "saves" folder under the fixture's data
// path. A test puts the files into some state, then takes the store with Start(), changes the live
// record, calls Save() and Flush(), and reads the files back without going through the live
// record. Restart() drops the store, so the next Start() loads from disk as a new run would. Files
// meant to be found at load must therefore be in place before Start().
class SaveFaultsTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder_ = Files::Combine(data_->str(), "saves");
        fs::create_directories(folder_);
    }
    // The cipher settings are shared by the whole process, so they are put back even when a test
    // stopped halfway with another key set.
    void TearDown() override {
        SaveCipherSettings::Reset();
        EngineTest::TearDown();
    }
    // With an hour between polls the timer does not fire during a test, so a test decides by
    // Flush() when its save reaches the disk.
    SaveStore& Start() {
        SaveStore& s = SaveStore::Process();
        s.SetPollInterval(std::chrono::hours(1));
        s.Configure(folder_);
        return s;
    }
    // After this the store must be taken anew from Start(); that call is what reads the files
    // again.
    void Restart() { SaveStore::ResetProcess(); }
    std::string Primary() const { return Files::Combine(folder_, SaveStore::kPrimaryFileName); }
    std::string Backup() const { return Files::Combine(folder_, SaveStore::kBackupFileName); }
    // Goes straight to the file and leaves the store's live record alone. The ASSERT ends only
    // this helper on failure, not the test that called it.
    void WriteCoins(const std::string& path, int coins) {
        GameData data = GameData::CreateDefault();
        data.GetPlayerStats().coins = coins;
        ASSERT_TRUE(SaveFile::WriteEncrypted(path, SaveStore::Serialize(data)));
    }
    // Gives -1 when no record can be read, which keeps a lost file apart from a default record
    // with its 0 coins.
    int CoinsOnDisk(const std::string& path) {
        auto record = SaveStore::ReadRecord(path);
        return record ? record->GetPlayerStats().coins : -1;
    }
    // The names beside `path` that keep a file moved aside.
    std::vector<fs::path> Asides(const std::string& path) {
        std::vector<fs::path> found;
        const std::string prefix = fs::path(path).filename().string() + ".unreadable-";
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        // The iterator gives names in no fixed order; a caller that needs an order has to sort.
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
        return found;
    }
    // A file that cannot be read gives the same empty string as an empty file.
    std::string Bytes(const fs::path& path) {
        auto bytes = Files::ReadAllBytes(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    std::string folder_;
};

// Ways a save file can be there and whole, yet not readable by this build.
struct Fault {
    const char* name;
    // Called with a path where nothing exists yet, because the test empties the folder before each
    // fault.
    std::function<void(const std::string& path)> make;
};

std::vector<Fault> Faults() {
    return {
        {"another key",
         [](const std::string& path) {
             SaveCipherSettings other = SaveCipherSettings::Default();
             // Xor with a non-zero value changes the byte whatever it held, so this key differs
             // from the default one.
             other.key[0] ^= 0x5A;
             SaveCipherSettings::Set(other);
             GameData data = GameData::CreateDefault();
             // The 900 coins would show up in the test's check for 0 if the store managed to read
             // this file.
             data.GetPlayerStats().coins = 900;
             SaveFile::WriteEncrypted(path, SaveStore::Serialize(data));
             // Back to the usual settings before the store starts, so only the file was made with
             // the other key.
             SaveCipherSettings::Reset();
         }},
        {"a newer format",
         [](const std::string& path) {
             GameData data = GameData::CreateDefault();
             std::string text = SaveStore::Serialize(data);
             // Position 1 is just behind the opening brace, so "{..." becomes
             // "{"formatVersion":9,...". The trailing comma is valid only because the record has
             // further members.
             text.insert(1, "\"formatVersion\":9,");
             SaveFile::WriteEncrypted(path, text);
         }},
        {"a folder", [](const std::string& path) { fs::create_directories(fs::path(path) / "inside"); }},
        {"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }},
        {"too large",
         [](const std::string& path) {
             std::ofstream out(path, std::ios::binary);
             // One byte over the limit, the smallest size that must be refused.
             out << std::string(SaveFile::kMaxFileBytes + 1, 'A');
         }},
    };
}

// Both files get the same fault, so there is no backup to fall back on. The store must start from
// the default record, yet its first write may not destroy what it could not read.
TEST_F(SaveFaultsTest, FilesThatCannotBeReadNowAreMovedAsideBeforeTheFirstWrite) {
    for (const Fault& fault : Faults()) {
        SCOPED_TRACE(fault.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fault.make(Primary());
        fault.make(Backup());
        // symlink_status looks at the entry without opening it, which matters for the FIFO.
        const fs::file_type kind = fs::symlink_status(Primary()).type();
        // Only regular files are read: opening a FIFO for reading would block until some writer
        // came.
        const std::string primaryBytes = kind == fs::file_type::regular ? Bytes(Primary()) : "";
        Restart();
        // Messages from the fault before must not satisfy the log checks of this one.
        log_->Clear();
        SaveStore& store = Start();
        // The game cannot tell the player's progress from these files: it plays on from the default.
        EXPECT_EQ(store.GetData().GetPlayerStats().coins, 0);
        EXPECT_TRUE(log_->Contains(LogType::Error, "cannot be read"));
        store.GetData().GetPlayerStats().coins = 7;
        store.Save();
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(CoinsOnDisk(Primary()), 7);
        EXPECT_EQ(CoinsOnDisk(Backup()), 7);
        for (const std::string& path : {Primary(), Backup()}) {
            auto asides = Asides(path);
            // Exactly one each: the file was moved once, and neither the load nor the later write
            // made a second copy.
            ASSERT_EQ(asides.size(), 1u) << path;
            EXPECT_EQ(fs::symlink_status(asides[0]).type(), kind) << "moved, not replaced";
            EXPECT_TRUE(log_->Contains(LogType::Warning, "kept as " + asides[0].string()));
        }
        if (kind == fs::file_type::regular) EXPECT_EQ(Bytes(Asides(Primary())[0]), primaryBytes);
    }
}

TEST_F(SaveFaultsTest, OnlyTheNewestFewMovedAsideCopiesAreKept) {
    WriteCoins(Primary(), 1);
    for (int i = 0; i < 8; ++i) {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before MoveAside takes it. The move leaves the name free for the next round.
        std::ofstream(Primary(), std::ios::binary) << "damaged " << i;
        ASSERT_TRUE(Files::MoveAside(Primary(), 3));
    }
    auto asides = Asides(Primary());
    ASSERT_EQ(asides.size(), 3u);
    // Taking the last name as the newest copy relies on the names sorting in the order they were
    // made.
    std::sort(asides.begin(), asides.end());
    EXPECT_EQ(Bytes(asides.back()), "damaged 7") << "the newest is never the one that goes";
}

TEST_F(SaveFaultsTest, ADamagedRecordFallsBackToTheBackupAndNeverReplacesIt) {
    GameData whole = GameData::CreateDefault();
    whole.GetPlayerStats().coins = 55;
    const std::string good = SaveStore::Serialize(whole);
    std::string coinsAsText = good;
    // The text "coins":55 with its quotes is 10 characters long. If the serializer wrote it
    // differently, find would give npos and replace would throw, so the case cannot silently test
    // an undamaged record.
    coinsAsText.replace(coinsAsText.find("\"coins\":55"), 10, "\"coins\":\"55\"");
    std::string levelsMissing = good;
    // Renames the key (17 characters with its empty list), so the text still parses but has no
    // levelRecords.
    levelsMissing.replace(levelsMissing.find("\"levelRecords\":[]"), 17, "\"shopItems\":[]");
    std::string fieldMissing = good;
    const std::size_t volume = fieldMissing.find("\"musicVolume\":");
    // Erases from the key through the next comma. With the key at 20 and the comma at 35, 35 + 1 -
    // 20 = 16 characters go. The field must not be the last in its object, or the comma found
    // would lie beyond the closing brace.
    fieldMissing.erase(volume, fieldMissing.find(',', volume) + 1 - volume);
    for (const std::string& damaged : {std::string("{}"), coinsAsText, levelsMissing, fieldMissing}) {
        SCOPED_TRACE(damaged);
        ASSERT_NE(damaged, good);
        // The damaged text is properly encrypted, so decryption succeeds and the fault has to be
        // found in the record itself.
        ASSERT_TRUE(SaveFile::WriteEncrypted(Primary(), damaged));
        WriteCoins(Backup(), 55);
        Restart();
        SaveStore& store = Start();
        EXPECT_EQ(store.GetData().GetPlayerStats().coins, 55) << "the backup's record";
        // There is no Save() before this: loading from the backup must by itself lead to the
        // primary being rewritten.
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(CoinsOnDisk(Primary()), 55) << "the primary is written from the backup";
        EXPECT_EQ(CoinsOnDisk(Backup()), 55);
        EXPECT_EQ(Asides(Primary()).size(), 1u) << "the damaged primary is kept";
        // Removed so that the next round again counts one.
        fs::remove(Asides(Primary())[0]);
    }
}

TEST_F(SaveFaultsTest, AFileThatCannotBeWrittenDoesNotKeepTheOtherFromTheSave) {
    SaveStore& store = Start();
    store.GetData().GetPlayerStats().coins = 3;
    store.Save();
    ASSERT_TRUE(store.Flush());
    // A folder appears where the primary goes, after this run read it: its write fails.
    fs::remove(Primary());
    // A file cannot be renamed over a folder, and the entry inside keeps a plain remove from
    // clearing it away.
    fs::create_directories(fs::path(Primary()) / "x");
    store.GetData().GetPlayerStats().coins = 4;
    store.Save();
    // Flush() reports false as soon as one of the two files fails, while progressSaved() asks only
    // whether the save is held somewhere.
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(CoinsOnDisk(Backup()), 4) << "the backup holds the save";
    EXPECT_TRUE(store.progressSaved()) << "one file holds it";
    EXPECT_TRUE(log_->Contains(LogType::Error, "primary save file could not be written"));
    Restart();
    EXPECT_EQ(Start().GetData().GetPlayerStats().coins, 4) << "and the next run reads it";
}

TEST_F(SaveFaultsTest, ASaveThatReachesNeitherFileIsReported) {
    SaveStore& store = Start();
    store.GetData().GetPlayerStats().coins = 3;
    store.Save();
    ASSERT_TRUE(store.Flush());
    EXPECT_TRUE(store.progressSaved());
    // Writes beyond a file-size limit fail (the signal is ignored, as the game does at start-up).
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // The default action of SIGXFSZ ends the process; with it ignored, the write returns an error
    // that the store can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    // Only the soft limit is lowered, to 16 bytes, so the process may raise it again without
    // privileges.
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    store.GetData().GetPlayerStats().coins = 4;
    store.Save();
    // The result is kept and checked later, because the limit holds for every file this process
    // writes, test output included.
    const bool flushed = store.Flush();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(flushed);
    EXPECT_FALSE(store.progressSaved());
    EXPECT_TRUE(log_->Contains(LogType::Error, "progress could not be saved"));
    EXPECT_EQ(CoinsOnDisk(Primary()), 3) << "the files keep the last save that reached them";
    EXPECT_EQ(CoinsOnDisk(Backup()), 3);
    EXPECT_TRUE(store.Flush()) << "the copy is written once the disk takes it";
    EXPECT_TRUE(store.progressSaved());
    EXPECT_EQ(CoinsOnDisk(Primary()), 4);
}

TEST_F(SaveFaultsTest, AResetIsNotUndoneByACopyTakenBeforeIt) {
    SaveStore& store = Start();
    store.GetData().GetPlayerStats().coins = 8;
    store.Save();
    ASSERT_TRUE(store.Flush());
    // With 8 on disk and 9 waiting, a 9 found at the end would mean that the waiting copy was
    // written after the reset.
    store.GetData().GetPlayerStats().coins = 9;
    store.Save();  // pending
    store.ResetToDefault();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(CoinsOnDisk(Primary()), 0);
    EXPECT_EQ(CoinsOnDisk(Backup()), 0);
    EXPECT_EQ(store.GetData().GetPlayerStats().coins, 0);
}

TEST_F(SaveFaultsTest, TemporariesOfInterruptedWritesGoAtTheNextStart) {
    WriteCoins(Primary(), 2);
    // Here two numbers follow ".tmp."; the second name has a word there and must be left alone.
    const std::string stale = Files::Combine(folder_, ".quorvel_save.dat.tmp.4242.0");
    const std::string other = Files::Combine(folder_, ".quorvel_save.dat.tmp.notours");
    std::ofstream(stale) << "half";
    std::ofstream(other) << "x";
    // The clean-up belongs to configuring the store: both names are checked before anything asks
    // for the record.
    Start();
    EXPECT_FALSE(Files::Exists(stale));
    EXPECT_TRUE(Files::Exists(other)) << "only names our writes make";
    EXPECT_EQ(SaveStore::Process().GetData().GetPlayerStats().coins, 2);
}

TEST_F(SaveFaultsTest, AnOlderSaveIsImportedOnlyWhereNoCurrentSaveExists) {
    PlayerPrefs::SetString(LegacySaveImporter::LegacyTextKey(), "{\"older\":true}");
    WriteCoins(Primary(), 70);
    SaveStore& store = Start();
    GameObject::Create("Save")->AddComponent<SaveManager>();
    EXPECT_EQ(store.GetData().GetPlayerStats().coins, 70) << "the current save wins";
    EXPECT_TRUE(LegacySaveImporter::HasLegacySave()) << "the older save is kept";
    EXPECT_EQ(PlayerPrefs::GetInt(SaveStore::kLegacyDoneKey), 0);

    // Without a current save the start-up writes no default file that would win over the import.
    Restart();
    fs::remove(Primary());
    Start();
    GameObject::Create("Save")->AddComponent<SaveManager>();
    // Called for its effect: the first request for the record is what runs the import.
    SaveStore::Process().GetData();
    EXPECT_FALSE(LegacySaveImporter::HasLegacySave());
    EXPECT_EQ(PlayerPrefs::GetInt(SaveStore::kLegacyDoneKey), 1);
}

// Two games started together on one folder: one holds the folder, the other writes nothing and says so.
TEST_F(SaveFaultsTest, TwoProcessesOnOneFolderNeverWriteOverEachOther) {
    WriteCoins(Primary(), 10);
    // Three pipes keep the processes in step: "go" lets both children start together, "told"
    // reports that each has tried for the folder, and "release" holds the winner back until both
    // have.
    int go[2], told[2], release[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t children[2];
    for (pid_t& child : children) {
        // The test starts no store before forking. A folder held by the parent would turn both
        // children away.
        child = ::fork();
        ASSERT_GE(child, 0);
        // Each child closes the write ends it inherited, since a read sees the end of a pipe only
        // once its last write end is closed.
        if (child == 0) {
            ::close(go[1]);
            ::close(told[0]);
            ::close(release[1]);
            char byte;
            (void)!::read(go[0], &byte, 1);
            SaveStore& s = Start();
            const bool busy = s.folderBusy();
            (void)!::write(told[1], busy ? "b" : "h", 1);
            // The holder keeps the folder until both have started.
            if (!busy) (void)!::read(release[0], &byte, 1);
            // Both children add 5 to what they loaded, but only the holder's 10 + 5 may reach the
            // files.
            s.GetData().GetPlayerStats().coins += 5;
            s.Save();
            s.Flush();
            ::_exit(busy ? 3 : 0);
        }
    }
    ::close(go[0]);
    ::close(told[1]);
    ::close(release[0]);
    (void)!::write(go[1], "xx", 2);
    ::close(go[1]);
    // One byte from each child is enough; the letters are not compared. Closing "release" after
    // this wakes the holder through end of file.
    char said[2] = {0, 0};
    for (char& c : said)
        ASSERT_EQ(::read(told[0], &c, 1), 1);
    ::close(release[1]);
    // The holder exits with 0 and the other with 3. A sum of 0 would mean two holders, and 6 none.
    int codes[2];
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
        ASSERT_TRUE(WIFEXITED(status));
        codes[i] = WEXITSTATUS(status);
    }
    ::close(told[0]);
    EXPECT_EQ(codes[0] + codes[1], 3) << "exactly one of the two held the folder";
    EXPECT_EQ(CoinsOnDisk(Primary()), 15);
    EXPECT_EQ(CoinsOnDisk(Backup()), 15);
}

TEST_F(SaveFaultsTest, ALockOfADeadProcessNeverBlocks) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGKILL runs no destructor, so this lock is never released by its own code.
        FolderLock lock;
        // A normal exit here makes the WIFSIGNALED check fail, so a lock that was not taken cannot
        // pass for a killed holder.
        if (!lock.Acquire(folder_)) ::_exit(1);
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The lock file outlives its process, so its mere presence must not count as a held folder.
    EXPECT_TRUE(Files::Exists(Files::Combine(folder_, FolderLock::kFileName)));
    SaveStore& store = Start();
    EXPECT_FALSE(store.folderBusy());
    EXPECT_TRUE(store.writable());

    // A second lock on a held folder is refused with the reason; a store without it writes nothing.
    FolderLock second;
    std::string why;
    // The holder is the store in this same process, so a refusal cannot rest on the process being
    // a different one.
    EXPECT_FALSE(second.Acquire(folder_, &why));
    EXPECT_NE(why.find("already running"), std::string::npos) << why;
}

TEST_F(SaveFaultsTest, WithSavingOffNothingIsWritten) {
    WriteCoins(Primary(), 12);
    const std::string before = Bytes(Primary());
    SaveStore& store = SaveStore::Process();
    // Must come before Start() configures the folder, because that is where the lock would be
    // taken.
    store.DisableWriting();
    Start();
    GameObject::Create("Save")->AddComponent<SaveManager>();
    EXPECT_EQ(store.GetData().GetPlayerStats().coins, 12) << "progress still reads";
    store.GetData().GetPlayerStats().coins = 13;
    store.Save();
    // With writing off, Flush() still reports success although the 13 coins reach no file.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(Bytes(Primary()), before);
    EXPECT_FALSE(Files::Exists(Backup()));
    EXPECT_FALSE(Files::Exists(Files::Combine(folder_, FolderLock::kFileName))) << "and no lock is taken";
}

}  // namespace
}  // namespace quorvel
