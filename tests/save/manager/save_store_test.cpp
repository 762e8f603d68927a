// The save store and save manager: start-up, the fallback order, the writer's passes and the ways a
// save could be lost (each one closed here).
#include "save/manager/save_store.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "engine/io/files.h"
#include "engine/io/player_prefs.h"
#include "save/cipher/save_cipher.h"
#include "save/legacy/legacy_save_importer.h"
#include "save/manager/save_manager.h"
#include "tests/save/record/record_test_support.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Takes the process-wide store and its SaveManager components through starting, loading, saving,
// resetting, importing, stopping and being killed. Changes go into the live record through
// GetData(); Save() queues a copy, and the writer's next pass, or a Flush(), puts it into the
// primary and the backup. The tests then read those files back. The long poll interval leaves the
// timing to the tests, and those about the writer itself shorten it before starting a manager.
class SaveStoreTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        SaveStore::Process().SetPollInterval(std::chrono::hours(1));  // passes run when a test says so
    }
    // Asks for the store on each call, so that no reference from before a ResetProcess() is used
    // after it.
    SaveStore& store() { return SaveStore::Process(); }
    // Adding the component runs the start-up at once; tests look at the files right after this
    // returns, without stepping a frame.
    Ref<SaveManager> StartManager() { return GameObject::Create("Save")->AddComponent<SaveManager>(); }
    std::string Bytes(const std::string& path) {
        auto bytes = Files::ReadAllBytes(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    void WriteGarbage(const std::string& path) { std::ofstream(path, std::ios::binary) << "not a save file"; }
    // -1 stands for no readable record, apart from the 0 coins of a default one.
    int CoinsOnDisk(const std::string& path) {
        auto record = SaveStore::ReadRecord(path);
        return record ? record->GetPlayerStats().coins : -1;
    }
    // Only queues the save; a Flush() or Stop() must follow before the files are checked.
    void SaveCoins(int coins) {
        store().GetData().GetPlayerStats().coins = coins;
        store().Save();
    }
};

TEST_F(SaveStoreTest, FirstStartWritesADefaultPrimaryAndNoBackup) {
    auto manager = StartManager();
    EXPECT_TRUE(Files::Exists(manager->primaryPath()));
    EXPECT_FALSE(Files::Exists(manager->backupPath()));
    EXPECT_EQ(CoinsOnDisk(manager->primaryPath()), 0);
    // The backup first appears with a real save, not with the default record of the start.
    SaveCoins(5);
    ASSERT_TRUE(store().Flush());
    EXPECT_EQ(CoinsOnDisk(manager->backupPath()), 5);
    EXPECT_EQ(Bytes(manager->primaryPath()), Bytes(manager->backupPath())) << "one pass writes both alike";
}

TEST_F(SaveStoreTest, LoadFallsBackFromPrimaryToBackupToDefault) {
    auto manager = StartManager();
    SaveCoins(40);
    ASSERT_TRUE(store().Flush());
    struct Case {
        bool breakPrimary, breakBackup;
        int coins;
    };
    // Every case begins with whole files: the first leaves them alone, and the second ends with
    // the primary repaired from the backup.
    for (Case c : {Case{false, false, 40}, {true, false, 40}, {true, true, 0}}) {
        // The old store goes before the files are broken, so the new one has to load from them.
        SaveStore::ResetProcess();
        if (c.breakPrimary) WriteGarbage(manager->primaryPath());
        if (c.breakBackup) WriteGarbage(manager->backupPath());
        // The interval set in SetUp belonged to the store just dropped.
        store().SetPollInterval(std::chrono::hours(1));
        // No new manager is made here, so the test hands the store its folder, taken from the
        // primary's path.
        store().Configure(fs::path(manager->primaryPath()).parent_path().string());
        EXPECT_EQ(store().GetData().GetPlayerStats().coins, c.coins) << c.breakPrimary << c.breakBackup;
        if (c.breakPrimary && !c.breakBackup) {
            ASSERT_TRUE(store().Flush());
            EXPECT_EQ(CoinsOnDisk(manager->primaryPath()), 40) << "the primary is rewritten from the backup";
        }
    }
}

TEST_F(SaveStoreTest, SavesBetweenTwoPassesCollapseIntoOneWriteOfTheLast) {
    StartManager();
    SaveCoins(0);
    store().WaitUntilWriterSleeps();  // the writer's first pass is behind us
    // Clears whatever is still waiting, so the count taken next starts from an idle writer.
    store().Flush();
    long long before = store().writePasses();
    // Each save replaces the copy that is waiting, so of the ten only the last one is left to
    // write.
    for (int coins = 1; coins <= 10; ++coins)
        SaveCoins(coins);
    ASSERT_TRUE(store().Flush());
    EXPECT_EQ(store().writePasses() - before, 1);
    EXPECT_EQ(CoinsOnDisk(store().primaryPath()), 10);
    EXPECT_TRUE(store().Flush());
    EXPECT_EQ(store().writePasses() - before, 1) << "nothing pending: no pass writes";
}

TEST_F(SaveStoreTest, AMissingPrimaryIsRestoredFromAReadableBackup) {
    auto manager = StartManager();
    SaveCoins(77);
    ASSERT_TRUE(store().Flush());
    // Nothing is pending after the flush above, so dropping the old store next has no copy with
    // which to bring this file back.
    Files::Delete(manager->primaryPath());
    SaveStore::ResetProcess();
    StartManager();
    // Checked without a Flush(): the restored primary must be on disk by the time the manager has
    // started.
    EXPECT_EQ(CoinsOnDisk(manager->primaryPath()), 77) << "the backup is never replaced by the default";
    EXPECT_EQ(store().GetData().GetPlayerStats().coins, 77);
}

TEST_F(SaveStoreTest, AFailedWriteIsLoggedAndRetriedAndTheWriterLivesOn) {
    auto manager = StartManager();
    // The writer's first pass runs as it starts; once it sleeps, the next save waits for the flush.
    SaveCoins(2);
    store().WaitUntilWriterSleeps();
    SaveCoins(3);
    // A folder where the primary file should be makes the replace fail.
    Files::Delete(manager->primaryPath());
    fs::create_directories(manager->primaryPath());
    // One failed file is enough for false, even though the backup can still be written.
    EXPECT_FALSE(store().Flush());
    EXPECT_TRUE(log_->Contains(LogType::Error, "retrying"));
    fs::remove_all(manager->primaryPath());
    // This newer save takes the place of the failed copy with 3 coins.
    SaveCoins(4);
    EXPECT_TRUE(store().Flush());
    EXPECT_EQ(CoinsOnDisk(manager->primaryPath()), 4);
}

TEST_F(SaveStoreTest, AFailedEncryptionWritesNothing) {
    auto manager = StartManager();
    SaveCoins(9);
    ASSERT_TRUE(store().Flush());
    std::string primary = Bytes(manager->primaryPath());
    std::string backup = Bytes(manager->backupPath());
    ::setenv(SaveCipherSettings::kKeyVariable, "not-a-key", 1);
    // The changed variable takes effect only once Reset() has dropped the settings in use, which
    // is why each change of it is followed by one.
    SaveCipherSettings::Reset();
    SaveCoins(10);
    // The key text is not usable, so the pass fails at encryption, before either file may be
    // touched.
    EXPECT_FALSE(store().Flush());
    ::unsetenv(SaveCipherSettings::kKeyVariable);
    SaveCipherSettings::Reset();
    // Comparing raw bytes also catches a rewrite that would decrypt to the same record.
    EXPECT_EQ(Bytes(manager->primaryPath()), primary);
    EXPECT_EQ(Bytes(manager->backupPath()), backup);
    EXPECT_TRUE(store().Flush()) << "the pending copy is written once the cipher works again";
    EXPECT_EQ(CoinsOnDisk(manager->backupPath()), 10);
}

TEST_F(SaveStoreTest, StopWritesWhatIsPendingThenJoins) {
    // Half a second is long beside two saves, so the copy with 22 coins is normally still waiting
    // when Stop() is called. The interval is set before the manager starts the writer.
    SaveStore::Process().SetPollInterval(std::chrono::milliseconds(500));
    StartManager();
    SaveCoins(21);
    SaveCoins(22);
    store().Stop();
    EXPECT_FALSE(store().writerRunning());
    EXPECT_EQ(CoinsOnDisk(store().primaryPath()), 22);
}

TEST_F(SaveStoreTest, EngineShutdownFlushesTheLastSave) {
    SaveStore::Process().SetPollInterval(std::chrono::milliseconds(500));
    auto manager = StartManager();
    // Copied now, because the manager may not be used once the engine has shut down.
    std::string primary = manager->primaryPath();
    SaveCoins(31);
    Engine::Shutdown();
    EXPECT_EQ(CoinsOnDisk(primary), 31);
    // The engine is brought up again so that the fixture can tear it down as usual.
    Reboot(1.0 / 60.0);
}

TEST_F(SaveStoreTest, ResetDropsThePendingCopyAndWritesTheDefaultToBothFiles) {
    auto manager = StartManager();
    SaveCoins(50);
    ASSERT_TRUE(store().Flush());
    SaveCoins(60);  // pending, not yet written
    // Resets more than one file: both files and the live record must end at 0, and the waiting 60
    // must not be written afterwards.
    manager->WriteDefaultFile();
    EXPECT_TRUE(store().Flush());
    EXPECT_EQ(CoinsOnDisk(manager->primaryPath()), 0);
    EXPECT_EQ(CoinsOnDisk(manager->backupPath()), 0);
    EXPECT_EQ(store().GetData().GetPlayerStats().coins, 0);
}

TEST_F(SaveStoreTest, TwoSaveManagersShareOneLiveRecord) {
    auto menu = StartManager();
    auto play = StartManager();
    menu->GetData().GetPlayerStats().coins = 12;
    EXPECT_EQ(play->GetData().GetPlayerStats().coins, 12);
    // The same address, not just equal values: a change through either manager is at once visible
    // to the other.
    EXPECT_EQ(&menu->GetData(), &play->GetData());
    // The live record belongs to the store, so it outlasts the manager through which the 12 coins
    // were set.
    DestroyImmediate(menu->gameObjectRef());
    play->Save();
    EXPECT_TRUE(store().Flush());
    EXPECT_EQ(CoinsOnDisk(play->primaryPath()), 12);
}

TEST_F(SaveStoreTest, OlderSaveKeysGoOnlyOnceTheImportIsOnDisk) {
    PlayerPrefs::SetString(LegacySaveImporter::LegacyTextKey(), "{\"older\":true}");
    StartManager();
    // Starting the manager neither imports the older save nor drops it; that waits until the
    // record is asked for.
    ASSERT_TRUE(LegacySaveImporter::HasLegacySave());
    // No Flush() follows, so the import has to be in both files by the time this returns. Removing
    // the older keys any earlier could lose the progress if the process ended in between.
    store().GetData();
    EXPECT_FALSE(LegacySaveImporter::HasLegacySave());
    EXPECT_EQ(PlayerPrefs::GetInt(SaveStore::kLegacyDoneKey), 1);
    EXPECT_TRUE(SaveStore::ReadRecord(store().backupPath()).has_value()) << "the import reached both files";
}

// The main thread copies only the level records that changed; what reaches the disk is still, byte for
// byte, what a deep copy of the whole record writes.
TEST_F(SaveStoreTest, ASaveAfterAFewChangesWritesWhatAFullCopyWrites) {
    StartManager();
    store().GetData() = testing::PopulatedRecord();
    for (int l = 0; l < 40; ++l)
        store().GetData().GetLevelRecord(3, l).playCount = l;
    // This first full save leaves the store a list of records that the second save can share from.
    store().Save();
    ASSERT_TRUE(store().Flush());
    GameData& live = store().GetData();
    live.GetLevelRecord(3, 7).tierBests.insert_or_assign(2, ScoreResult(77, 2));
    live.GetLevelRecord(1, 4).collectedPickups.insert(GridPoint(3, 3));
    live.GetLevelRecord(9, 9).completed = true;
    // Levels 21 to 39 of world 3, 19 records, move up one place, so a copy that matched records by
    // place alone would go wrong here.
    live.GetLevelRecords().erase(LevelKey(3, 20));
    live.GetPlayerStats().coins = 5;
    store().Save();
    ASSERT_TRUE(store().Flush());
    // The expected text comes from a deep copy made now, which shares no records with the store's
    // own copies.
    const std::string full = SaveStore::Serialize(*std::make_unique<GameData>(live));
    EXPECT_EQ(SaveStore::ReadDecrypted(store().primaryPath()), full);
    EXPECT_EQ(SaveStore::ReadDecrypted(store().backupPath()), full);
}

// A file the disk took but does not give back whole counts as not written: the pass fails, the log says
// why, and the next pass writes it again.
TEST_F(SaveStoreTest, AWrittenFileThatReadsBackDifferentIsCaughtAndWrittenAgain) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        const char* logged;
    };
    const Case cases[] = {
        {"a flipped byte",
         [](const std::string& path) {
             std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
             // Overwrites one byte and keeps the length, so a check of the file size alone would
             // miss it.
             f.seekp(40);
             f.put('#');
         },
         "reads back different"},
        {"cut short", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); },
         "reads back different"},
        {"gone", [](const std::string& path) { fs::remove(path); }, "cannot be read back"},
    };
    auto manager = StartManager();
    int coins = 100;
    // Each round first saves a whole record and then a damaged one: 101 and 102, then 103 and 104,
    // then 105 and 106. The backup can therefore be told apart from the save before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveCoins(++coins);
        ASSERT_TRUE(store().Flush());
        log_->Clear();
        const std::string primary = store().primaryPath();
        // The store calls this with a file's path once it is written and before it is read back.
        // The function refers to variables of this round, so it must be removed before the round
        // ends.
        store().SetAfterWriteForTests([&](const std::string& path) {
            if (path == primary) c.damage(path);
        });
        SaveCoins(++coins);
        EXPECT_FALSE(store().Flush());
        // Also needed for the last Flush(), whose rewrite of the primary would otherwise be
        // damaged again.
        store().SetAfterWriteForTests(nullptr);
        EXPECT_TRUE(log_->Contains(LogType::Error, c.logged));
        EXPECT_TRUE(store().progressSaved()) << "the backup took it";
        EXPECT_EQ(CoinsOnDisk(store().backupPath()), coins);
        EXPECT_TRUE(store().Flush()) << "the primary is written again";
        EXPECT_EQ(CoinsOnDisk(store().primaryPath()), coins);
    }
}

// Saves in quick succession while the writer passes every millisecond, so copies are taken while
// passes write the records they share with them: the last pass writes every change.
TEST_F(SaveStoreTest, SavesWhileTheWriterWritesLoseNothing) {
    store().SetPollInterval(std::chrono::milliseconds(1));
    StartManager();
    for (int i = 0; i < 300; ++i) {
        // 2 and 25 share no factor, so the pair repeats only every 50 steps: 50 records, each
        // changed 300 / 50 = 6 times.
        LevelProgressRecord& r = store().GetData().GetLevelRecord(i % 2, i % 25);
        ++r.playCount;
        // Record (0, 0) gets tiers 0, 2, 0, 2, 0, 2 at steps 0, 50, 100 and so on, so results are
        // both added and replaced.
        r.tierBests.insert_or_assign(i % 4, ScoreResult(i, i % 2));
        store().Save();
        // A short pause every tenth save gives the writer time to run between changes.
        if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Writes the last waiting copy and joins the writer, so the files no longer change while they
    // are compared.
    store().Stop();
    GameData& live = store().GetData();
    for (int world : {0, 1})
        for (int l = 0; l < 25; ++l)
            ASSERT_EQ(live.GetLevelRecord(world, l).playCount, 6);
    EXPECT_EQ(SaveStore::ReadDecrypted(store().primaryPath()),
              SaveStore::Serialize(*std::make_unique<GameData>(live)));
    EXPECT_EQ(SaveStore::ReadRecord(store().backupPath()), GameData(live));
}

// A child process saves in a loop while the parent kills it at random moments. Every load after a kill
// sees a whole record: the last one saved or an earlier one, never the default and never garbage.
TEST_F(SaveStoreTest, KilledWhileSavingNeverLosesOrCorruptsTheFiles) {
    // The fixed seed repeats the same delays, each from 1,000 to 20,999 microseconds, though not
    // the exact point the child has reached when killed.
    std::mt19937 random(12345);
    for (int round = 0; round < 12; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            SaveStore& s = SaveStore::Process();
            s.SetPollInterval(std::chrono::milliseconds(1));
            auto manager = GameObject::Create("Save")->AddComponent<SaveManager>();
            // Carries on from what the last round left on disk, so the rounds build on one
            // another.
            int coins = s.GetData().GetPlayerStats().coins;
            s.GetData().GetPlayerStats().coins = ++coins;
            s.Save();
            // One save is surely on disk before the parent is told to go on. That is why a load
            // with 0 coins after the kill counts as lost progress.
            s.Flush();
            char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            // Never leaves: the child ends only by the parent's SIGKILL, with no chance to flush
            // or clean up.
            for (;;) {
                s.GetData().GetPlayerStats().coins = ++coins;
                s.Save();
                ::usleep(200);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // Waits for the child's first save. If the child dies early, the read returns 0 at the end
        // of the pipe and the test fails instead of hanging.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(1000 + random() % 20000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        SaveStore::ResetProcess();
        // Only errors from the load after this kill are to be counted.
        log_->Clear();
        StartManager();
        int coins = store().GetData().GetPlayerStats().coins;
        EXPECT_GE(coins, 1) << "round " << round;
        EXPECT_EQ(log_->Count(LogType::Error), 0u) << "round " << round << ": a save file did not read";
        // The store must be gone before the next fork: a writer thread is not carried into a
        // child, and the folder has to be free for it.
        SaveStore::ResetProcess();
    }
}

}  // namespace
}  // namespace quorvel
