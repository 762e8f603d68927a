// The save store: lazy load with fallbacks, and a writer that replaces each file atomically, writes the
// backup only from a text that read back, retries failures and flushes on stop.
#include "save/manager/save_store.h"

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
    GameLog::Info("save: primary " + primaryPath_ + ", backup " + backupPath_);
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
    if (!quorvel::Deserialize(text, data, &warnings)) {
        GameLog::Error("save: the record text does not read back (" +
                       (warnings.empty() ? std::string("parse error") : warnings.front()) + ")");
        return std::nullopt;
    }
    for (const auto& w : warnings)
        GameLog::Warning("save: reading: " + w);
    return data;
}

std::optional<std::string> SaveStore::ReadDecrypted(const std::string& path) {
    if (!Files::Exists(path)) return std::nullopt;
    return SaveFile::ReadDecrypted(path);
}

std::optional<GameData> SaveStore::ReadRecord(const std::string& path) {
    std::optional<std::string> text = ReadDecrypted(path);
    if (!text) return std::nullopt;
    return Deserialize(*text);
}

void SaveStore::EnsurePrimaryFile() {
    std::lock_guard guard(lock_);
    if (Files::Exists(primaryPath_)) return;
    // A readable backup is never replaced by the default record: bring the primary back from it.
    if (std::optional<std::string> text = ReadDecrypted(backupPath_)) {
        if (Deserialize(*text) && SaveFile::WriteEncrypted(primaryPath_, *text)) {
            GameLog::Warning("save: the primary file was missing; restored from the backup");
            return;
        }
    }
    GameLog::Info("save: no save file yet; writing the default record");
    GameData fresh = GameData::CreateDefault();
    if (!SaveFile::WriteEncrypted(primaryPath_, Serialize(fresh)))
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

std::shared_ptr<GameData> SaveStore::LoadData() {
    // The older save in the player preferences comes first, once.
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
    if (std::optional<GameData> primary = ReadRecord(primaryPath_))
        return std::make_shared<GameData>(std::move(*primary));
    GameLog::Error("save: the primary file is missing or unreadable; trying the backup");
    if (std::optional<GameData> backup = ReadRecord(backupPath_)) {
        auto data = std::make_shared<GameData>(std::move(*backup));
        // Rewrite the primary from the record that did read.
        QueueCopy(data, true);
        return data;
    }
    GameLog::Error("save: the backup is missing or unreadable too; starting from the default record");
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
        pending_ = duringLoad ? std::make_unique<GameData>(*data, data->effectsPreset.get())
                              : std::make_unique<GameData>(*data);
        cached_ = std::move(data);
        dirty_.store(true);
    }
    StartWriter();
}

void SaveStore::Save() {
    SaveCopy(GetDataShared());
}

void SaveStore::ResetToDefault() {
    std::lock_guard guard(lock_);
    pending_.reset();
    dirty_.store(false);
    cached_.reset();
    GameData fresh = GameData::CreateDefault();
    std::string text = Serialize(fresh);
    bool ok = SaveFile::WriteEncrypted(primaryPath_, text);
    ok = SaveFile::WriteEncrypted(backupPath_, text) && ok;
    if (!ok) GameLog::Error("save: resetting progress could not write the default record");
}

bool SaveStore::Pass() {
    std::lock_guard guard(lock_);
    if (!dirty_.load()) return true;
    dirty_.store(false);
    std::unique_ptr<GameData> copy = std::move(pending_);
    auto retry = [&](const std::string& why) {
        GameLog::Error("save: " + why + "; retrying on the next pass");
        if (!pending_) pending_ = std::move(copy);  // a newer copy, if any, wins
        dirty_.store(true);
        return false;
    };
    if (!copy) return true;
    std::string text = Serialize(*copy);
    if (text.empty()) return retry("the record could not be serialized");
    if (!SaveFile::WriteEncrypted(primaryPath_, text))
        return retry("the primary save file could not be written");
    writePasses_.fetch_add(1);
    // The backup only ever receives a text that was enciphered, read back and parsed.
    std::optional<std::string> readBack = ReadDecrypted(primaryPath_);
    if (!readBack || *readBack != text || !Deserialize(*readBack))
        return retry("the primary save file did not read back");
    if (!SaveFile::WriteEncrypted(backupPath_, text))
        return retry("the backup save file could not be written");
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
