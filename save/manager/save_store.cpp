// The save store: lazy load with fallbacks, and a writer that replaces each file atomically, counts a
// file written only when it reads back byte for byte, retries failures and flushes on stop.
#include "save/manager/save_store.h"

#include <cstring>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/player_prefs.h"
#include "model/log/game_log.h"
#include "platform/serializer/serializer.h"

#include "save/cipher/save_file.h"
#include "save/cloud/progress_score.h"
#include "save/legacy/legacy_save_importer.h"

namespace quorvel {

SaveStore& SaveStore::Process() {
    // One per run of the engine: its shutdown destroys it, which runs the writer's final pass.
    return Engine::Single<SaveStore>([] { return std::unique_ptr<SaveStore>(new SaveStore()); });
}

void SaveStore::ResetProcess() {
    // Outside the engine's lock: the final pass of a save holding the store lock may ask for the store.
    Engine::DropSingle<SaveStore>();
}

SaveStore::~SaveStore() {
    Stop();
}

void SaveStore::DisableWriting() {
    writable_.store(false);
}

void SaveStore::Configure(const std::string& saveFolder) {
    std::lock_guard guard(lock_);
    if (configured()) {
        if (saveFolder != saveFolder_)
            GameLog::Warning("save: a second save folder is ignored; the process keeps " + saveFolder_);
        return;
    }
    saveFolder_ = saveFolder;
    Files::CreateDirectories(saveFolder_);
    primaryPath_ = Files::Combine(saveFolder_, kPrimaryFileName);
    backupPath_ = Files::Combine(saveFolder_, kBackupFileName);
    primary_.path = primaryPath_;
    backup_.path = backupPath_;
    GameLog::Info("save: primary " + primaryPath_ + ", backup " + backupPath_);
    if (!writable_.load()) {
        GameLog::Warning("save: saving is off; progress of this run is not written");
        return;
    }
    std::string why;
    if (!folderLock_.Acquire(saveFolder_, &why)) {
        lockProblem_ = why;
        writable_.store(false);
        GameLog::Error("save: " + why + "; this run writes no progress");
        return;
    }
    // With the lock held no other writer is at work: what temporaries remain are from a write that
    // was cut short.
    int removed = Files::RemoveStaleTemporaries(primaryPath_) + Files::RemoveStaleTemporaries(backupPath_);
    if (removed > 0)
        GameLog::Info("save: removed " + std::to_string(removed) + " temporary files of interrupted writes");
}

std::string SaveStore::Serialize(GameData& data) {
    std::vector<std::string> warnings;
    std::string text = SerializeCompact(data, &warnings);
    for (const auto& w : warnings)
        GameLog::Warning("save: serializing: " + w);
    return text;
}

std::optional<GameData> SaveStore::Deserialize(const std::string& text) {
    GameData data;
    std::vector<std::string> warnings;
    if (!quorvel::Deserialize(text, data, &warnings, ReadMode::Whole)) {
        GameLog::Error("save: the record text is not a whole record (" +
                       (warnings.empty() ? std::string("parse error") : warnings.front()) + ")");
        return std::nullopt;
    }
    // Every record ever written holds at least what the default record holds.
    for (auto [present, name] : {std::pair{data.settings.has_value(), "settings"},
                                 {data.playerStats.has_value(), "playerStats"},
                                 {data.levelRecords.has_value(), "levelRecords"},
                                 {data.spare.has_value(), "spare"},
                                 {data.dailyChallenge.has_value(), "dailyChallenge"}}) {
        if (!present) {
            GameLog::Error(std::string("save: the record text is not a whole record (missing member '") +
                           name + "')");
            return std::nullopt;
        }
    }
    return data;
}

std::optional<std::string> SaveStore::ReadDecrypted(const std::string& path, std::string* why) {
    if (!Files::Exists(path)) {
        if (why) *why = "there is no such file";
        return std::nullopt;
    }
    return SaveFile::ReadDecrypted(path, why);
}

std::optional<GameData> SaveStore::ReadRecord(const std::string& path, std::string* why) {
    std::optional<std::string> text = ReadDecrypted(path, why);
    if (!text) return std::nullopt;
    std::optional<GameData> record = Deserialize(*text);
    if (!record && why) *why = "it does not hold a whole record";
    return record;
}

void SaveStore::EnsurePrimaryFile() {
    std::lock_guard guard(lock_);
    if (!writable_.load() || Files::Exists(primaryPath_)) return;
    std::lock_guard files(fileLock_);
    // A readable backup is never replaced by the default record: bring the primary back from it.
    if (std::optional<std::string> text = ReadDecrypted(backupPath_)) {
        if (Deserialize(*text) && SaveFile::WriteEncrypted(primaryPath_, *text)) {
            GameLog::Warning("save: the primary file was missing; restored from the backup");
            primary_.known = backup_.known = true;
            return;
        }
    }
    // The import of an older save writes the first file itself; a default file now would count
    // as a current save and win over it.
    if (LegacySaveImporter::HasLegacySave() && PlayerPrefs::GetInt(kLegacyDoneKey, 0) == 0) return;
    GameLog::Info("save: no save file yet; writing the default record");
    GameData fresh = GameData::CreateDefault();
    if (SaveFile::WriteEncrypted(primaryPath_, Serialize(fresh)))
        primary_.known = true;
    else
        GameLog::Error("save: the default save file could not be written");
}

bool SaveStore::loaded() const {
    return static_cast<bool>(cached_);
}

GameData& SaveStore::GetData() {
    return *GetDataShared();
}

std::shared_ptr<GameData> SaveStore::GetDataShared() {
    std::lock_guard guard(lock_);
    if (!cached_) cached_ = LoadData();
    return cached_;
}

std::optional<GameData> SaveStore::LoadFile(FileState& file, const char* which) {
    std::string why;
    std::optional<GameData> record = ReadRecord(file.path, &why);
    std::lock_guard files(fileLock_);
    if (record) {
        file.known = true;
    } else if (Files::Exists(file.path)) {
        GameLog::Error(std::string("save: the ") + which + " file " + file.path + " cannot be read (" + why +
                       "); it is kept until a save would replace it");
    }
    return record;
}

std::shared_ptr<GameData> SaveStore::LoadData() {
    std::optional<GameData> primary = LoadFile(primary_, "primary");
    if (primary) {
        if (LegacySaveImporter::HasLegacySave())
            GameLog::Info(
                "save: an older save is there too; the current save wins and the older one is kept");
        return std::make_shared<GameData>(std::move(*primary));
    }
    std::optional<GameData> backup = LoadFile(backup_, "backup");
    if (backup) {
        GameLog::Warning("save: loaded the backup file; the primary is written from it");
        auto data = std::make_shared<GameData>(std::move(*backup));
        QueueCopy(data, true);
        return data;
    }
    // The older save in the player preferences, once, and only where no current save exists.
    if (LegacySaveImporter::HasLegacySave() && PlayerPrefs::GetInt(kLegacyDoneKey, 0) == 0) {
        GameLog::Info("save: importing the older save");
        LegacyImportResult result = LegacySaveImporter::Import();
        auto imported = std::make_shared<GameData>(std::move(result.data));
        QueueCopy(imported, true);
        // The older keys go only once the imported record is on disk; a failed import is still
        // attempted at most once.
        if (Flush()) {
            LegacySaveImporter::DeleteKeys(result.keysToDelete);
            PlayerPrefs::SetInt(kLegacyDoneKey, 1);
            PlayerPrefs::Save();
        } else {
            GameLog::Error("save: the imported record could not be written; the older save is kept");
        }
        if (result.failed) GameLog::Error("save: the older save was imported only in part");
        return imported;
    }
    if (Files::Exists(primaryPath_) || Files::Exists(backupPath_))
        GameLog::Error("save: neither save file reads; starting from the default record");
    else
        GameLog::Info("save: no save file yet; starting from the default record");
    return std::make_shared<GameData>(GameData::CreateDefault());
}

void SaveStore::SaveCopy(std::shared_ptr<GameData> data) {
    QueueCopy(std::move(data), false);
}

void SaveStore::QueueCopy(std::shared_ptr<GameData> data, bool duringLoad) {
    if (!data) return;
    GameLog::Info("save: queued, progress score " + std::to_string(ProgressScore::Compute(*data)));
    {
        std::lock_guard guard(lock_);
        // The copy is made before the hand-over: the writer waits for a pointer, not a copy. Level
        // records unchanged since the last copy are shared with it instead of copied again.
        constexpr auto kEmpty = GameData::LevelRecordsCopy::Empty;
        auto copy = std::make_unique<SaveSnapshot>(SaveSnapshot{
            duringLoad ? GameData(*data, data->effectsPreset.get(), kEmpty) : GameData(*data, kEmpty),
            ShareLevelRecords(data->levelRecords ? &*data->levelRecords : nullptr, lastLevels_)});
        lastLevels_ = copy->levels;
        {
            std::lock_guard pending(pendingLock_);
            pending_ = std::move(copy);
            dirty_.store(true);
        }
        cached_ = std::move(data);
    }
    StartWriter();
}

void SaveStore::Save() {
    SaveCopy(GetDataShared());
}

void SaveStore::ResetToDefault() {
    {
        std::lock_guard guard(lock_);
        cached_.reset();
        lastLevels_.reset();
        std::lock_guard pending(pendingLock_);
        pending_.reset();
        dirty_.store(false);
        generation_.fetch_add(1);
    }
    if (!writable_.load()) return;
    GameData fresh = GameData::CreateDefault();
    std::optional<std::string> bytes = SaveFile::Encode(Serialize(fresh));
    // Waits for a pass in flight; its copy is older than the reset and must not land after it.
    std::lock_guard files(fileLock_);
    std::string why;
    bool ok = bytes && WriteFile(primary_, *bytes, &why);
    ok = bytes && WriteFile(backup_, *bytes, &why) && ok;
    if (!ok) GameLog::Error("save: resetting progress could not write the default record");
}

bool SaveStore::WriteFile(FileState& file, std::string_view bytes, std::string* why) {
    if (!file.known) {
        std::error_code ec;
        const bool there =
            std::filesystem::symlink_status(file.path, ec).type() != std::filesystem::file_type::not_found;
        if (there && !ReadRecord(file.path)) {
            std::optional<std::string> aside = Files::MoveAside(file.path);
            if (!aside) {
                // Never replaced unread: the next pass tries again.
                GameLog::Error("save: " + file.path +
                               " cannot be read and cannot be moved aside; not written");
                if (why) *why = "the unreadable file in its place cannot be moved aside";
                return false;
            }
            GameLog::Warning("save: " + file.path + " could not be read; kept as " + *aside);
        }
        file.known = true;
    }
    if (!SaveFile::WriteEncoded(file.path, bytes, why)) return false;
    if (afterWrite_) afterWrite_(file.path);
    // The file counts as written only when the disk gives back the very bytes it was handed; that
    // is the whole check of what was written, no parse needed.
    std::string readWhy;
    std::optional<std::vector<std::uint8_t>> back =
        Files::ReadAllBytes(file.path, SaveFile::kMaxFileBytes, &readWhy);
    if (!back || back->size() != bytes.size() || std::memcmp(back->data(), bytes.data(), bytes.size()) != 0) {
        const std::string reason = back ? "it reads back different from what was written"
                                        : "it cannot be read back (" + readWhy + ")";
        GameLog::Error("save: " + file.path + " was written but " + reason);
        if (why) *why = reason;
        return false;
    }
    return true;
}

void SaveStore::SetAfterWriteForTests(std::function<void(const std::string& path)> hook) {
    std::lock_guard files(fileLock_);
    afterWrite_ = std::move(hook);
}

namespace {
std::atomic<bool> g_lastPassReachedDisk{true};
}  // namespace

bool SaveStore::progressSaved() const {
    return !lastSaveLost_.load();
}

bool SaveStore::LastProcessSaveReachedDisk() {
    return g_lastPassReachedDisk.load();
}

bool SaveStore::Pass() {
    std::lock_guard pass(passLock_);
    std::unique_ptr<SaveSnapshot> copy;
    std::uint64_t generation = 0;
    {
        std::lock_guard pending(pendingLock_);
        if (!dirty_.load()) return true;
        dirty_.store(false);
        copy = std::move(pending_);
        generation = generation_.load();
    }
    if (!copy) return true;
    if (!writable_.load()) return true;  // dropped: this run writes nothing
    // A failed pass hands its copy back unless a newer one, or a reset, came meanwhile.
    auto retry = [&](const std::string& why) {
        GameLog::Error("save: " + why + "; retrying on the next pass");
        std::lock_guard pending(pendingLock_);
        if (generation_.load() != generation) return false;
        if (!pending_) pending_ = std::move(copy);
        dirty_.store(true);
        return false;
    };
    // Serialising, enciphering and writing hold none of the main thread's locks: it reads and saves
    // progress meanwhile without waiting for the disk.
    std::vector<std::string> warnings;
    std::string text = SerializeSnapshot(*copy, &warnings);
    for (const auto& w : warnings)
        GameLog::Warning("save: serializing: " + w);
    if (text.empty()) return retry("the record could not be serialized");
    // A text the serializer had to mend is no faithful image of the record: only then is it parsed
    // to show it still reads back whole. Otherwise the bytes compared below carry the check.
    if (!warnings.empty() && !Deserialize(text)) return retry("the record does not read back");
    std::optional<std::string> bytes = SaveFile::Encode(text);
    if (!bytes) return retry("the record could not be enciphered");

    bool primaryOk, backupOk;
    std::string primaryWhy, backupWhy;
    {
        std::lock_guard files(fileLock_);
        if (generation_.load() != generation) return true;  // reset meanwhile: this copy is void
        // Each file on its own: one that cannot be written does not keep the other from the save.
        primaryOk = WriteFile(primary_, *bytes, &primaryWhy);
        backupOk = WriteFile(backup_, *bytes, &backupWhy);
    }
    if (primaryOk) writePasses_.fetch_add(1);
    g_lastPassReachedDisk.store(primaryOk || backupOk);
    if (!primaryOk && !backupOk) {
        lastSaveLost_.store(true);
        GameLog::Error("save: progress could not be saved: neither save file could be written (" +
                       primaryWhy + "; " + backupWhy + ")");
        return retry("the save files could not be written");
    }
    lastSaveLost_.store(false);
    if (!primaryOk) return retry("the primary save file could not be written (" + primaryWhy + ")");
    if (!backupOk) return retry("the backup save file could not be written (" + backupWhy + ")");
    return true;
}

bool SaveStore::Flush() {
    return Pass() && !dirty_.load();
}

void SaveStore::StartWriter() {
    std::lock_guard guard(lock_);
    if (writer_.joinable()) return;
    stopRequested_.store(false);
    writer_ = std::thread([this] { WriterLoop(); });
}

void SaveStore::WriterLoop() {
    while (!stopRequested_.load()) {
        Pass();
        std::unique_lock wait(wakeMutex_);
        writerSleeping_.store(true);
        wake_.wait_for(wait, pollInterval_, [this] { return stopRequested_.load(); });
        writerSleeping_.store(false);
    }
    // Stopping writes what is still pending.
    Pass();
}

void SaveStore::WaitUntilWriterSleeps() {
    while (writerRunning() && !writerSleeping_.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SaveStore::Stop() {
    {
        std::lock_guard wait(wakeMutex_);
        stopRequested_.store(true);
    }
    wake_.notify_all();
    std::thread writer;
    {
        std::lock_guard guard(lock_);
        writer = std::move(writer_);
    }
    if (writer.joinable()) writer.join();
}

}  // namespace quorvel
