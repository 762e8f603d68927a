// The process's one saved record, one lock and one writer thread. Every save manager of every scene
// works through it, so two scenes never write the two save files from different records.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/io/folder_lock.h"
#include "save/manager/save_snapshot.h"
#include "save/record/game_data.h"

namespace quorvel {

class SaveStore {
  public:
    static constexpr const char* kPrimaryFileName = "quorvel_save.dat";
    static constexpr const char* kBackupFileName = "quorvel_save_backup.dat";
    static constexpr const char* kLegacyDoneKey = "save.legacy_import_done";
    static constexpr std::chrono::milliseconds kDefaultPollInterval{500};

    // The store of this run of the engine, made on first use; the engine's shutdown destroys it, and
    // with it the writer (after its final pass).
    static SaveStore& Process();
    // Stops the writer (with its final pass) and forgets everything: tests, and a changed data folder.
    static void ResetProcess();

    ~SaveStore();

    // Paths of the two files under the save folder; the first call fixes them for the process
    // unless ResetProcess is called. It takes the folder's lock (a second game on the folder would
    // write its record over this one's); when another process holds it, nothing is ever written and
    // folderBusy() says so. With writing turned off it takes no lock. It then removes what
    // interrupted writes left behind.
    void Configure(const std::string& saveFolder);
    // Before Configure: run without writing any save file (a second game on the folder, asked to).
    void DisableWriting();
    bool writable() const { return writable_.load(); }
    bool folderBusy() const { return !lockProblem_.empty(); }
    const std::string& lockProblem() const { return lockProblem_; }
    // False when the writer's last pass reached neither file: the latest progress is on no disk.
    bool progressSaved() const;
    // The same for the process, after the store is gone: false when the last pass of any store
    // reached neither file.
    static bool LastProcessSaveReachedDisk();
    bool configured() const { return !primaryPath_.empty(); }
    const std::string& primaryPath() const { return primaryPath_; }
    const std::string& backupPath() const { return backupPath_; }

    // The start-up step on the files: a missing primary is restored from a readable backup, or else
    // written with the default record.
    void EnsurePrimaryFile();

    // The live record, loaded on first use under the lock: the older save, else the primary file,
    // else the backup, else the default record.
    GameData& GetData();
    std::shared_ptr<GameData> GetDataShared();
    bool loaded() const;

    // Makes `data` the live record and queues a save copy of it for the writer: a deep copy of every
    // member but the level records, which are copied only where they changed since the last copy.
    void SaveCopy(std::shared_ptr<GameData> data);
    // Queues a copy of the live record (loads it first if needed).
    void Save();

    // Drops the live record and any pending copy and writes the default record to both files; a new
    // generation keeps a copy the writer took before from landing after it.
    void ResetToDefault();

    // Runs one writer pass now, on the calling thread; true when nothing was left pending.
    bool Flush();
    // Asks the writer for its final pass and joins it. Later saves start a new writer.
    void Stop();
    bool writerRunning() const { return writer_.joinable(); }
    // Blocks until the writer thread sleeps between passes (tests).
    void WaitUntilWriterSleeps();

    void SetPollInterval(std::chrono::milliseconds interval) { pollInterval_ = interval; }
    // The number of passes that wrote the primary file (tests).
    long long writePasses() const { return writePasses_.load(); }
    // Called on the writer with each file's path after it is written and before it is read back
    // (tests that damage a file the disk took).
    void SetAfterWriteForTests(std::function<void(const std::string& path)> hook);

    static std::string Serialize(GameData& data);
    // Only a whole record reads: every member of the format present and of its type, and the
    // members every written record carries. A damaged record is refused like an unreadable file.
    static std::optional<GameData> Deserialize(const std::string& text);
    // Reads and deciphers a save file; none when missing or unreadable (`why` says which).
    static std::optional<std::string> ReadDecrypted(const std::string& path, std::string* why = nullptr);
    static std::optional<GameData> ReadRecord(const std::string& path, std::string* why = nullptr);

    std::recursive_mutex& lock() { return lock_; }

  private:
    // One of the two files. `known` once this process read it whole or wrote it: a file that was
    // there before and cannot be read is moved aside before the first write replaces it.
    struct FileState {
        std::string path;
        bool known = false;
    };

    SaveStore() = default;
    std::shared_ptr<GameData> LoadData();
    std::optional<GameData> LoadFile(FileState& file, const char* which);
    // Under fileLock_: moves an unknown, unreadable file aside, writes, and reads the file back: it
    // counts as written only when it holds exactly `bytes`. False when any step fails.
    bool WriteFile(FileState& file, std::string_view bytes, std::string* why);
    // During a load the preset in force cannot be asked for (the lookup reads the record being loaded):
    // the copy keeps the record's own preset.
    void QueueCopy(std::shared_ptr<GameData> data, bool duringLoad);
    void WriterLoop();
    bool Pass();
    void StartWriter();

    std::string saveFolder_;
    std::string primaryPath_;
    std::string backupPath_;
    FileState primary_;
    FileState backup_;
    FolderLock folderLock_;
    std::string lockProblem_;
    std::atomic<bool> writable_{true};

    // lock_ guards the live record and its loading (main thread). pendingLock_ guards the pending
    // copy, held only to hand it over. passLock_ is held for a whole writer pass, so a flush waits for
    // one in flight; fileLock_ guards the files while they are written. The writer never takes lock_,
    // so the main thread never waits for the disk to read or save progress. Order: lock_, passLock_,
    // pendingLock_, fileLock_.
    std::recursive_mutex lock_;
    std::mutex passLock_;
    std::mutex pendingLock_;
    std::mutex fileLock_;
    std::atomic<std::uint64_t> generation_{0};  // changed under pendingLock_; read under any lock
    std::atomic<bool> lastSaveLost_{false};
    std::shared_ptr<GameData> cached_;
    // The level records of the last copy queued (under lock_); the next copy shares what is unchanged.
    std::shared_ptr<const SharedLevelRecords> lastLevels_;
    std::unique_ptr<SaveSnapshot> pending_;
    std::atomic<bool> dirty_{false};
    std::atomic<bool> stopRequested_{false};
    std::thread writer_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::chrono::milliseconds pollInterval_ = kDefaultPollInterval;
    std::atomic<long long> writePasses_{0};
    std::atomic<bool> writerSleeping_{false};
    std::function<void(const std::string&)> afterWrite_;  // under fileLock_
};

}  // namespace quorvel
