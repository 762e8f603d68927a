// Save manager start-up, migration of an older folder, and the calls it hands to the save store.
#include "save/manager/save_manager.h"

#include "engine/io/application.h"
#include "engine/io/files.h"
#include "model/log/game_log.h"
#include "save/cipher/save_file.h"
#include "save/cloud/progress_score.h"
#include "save/paths/save_paths.h"

namespace quorvel {

// Start-up fixes the paths, configures the process-wide save store with them, on Android brings
// over files from the older folder, and then has the store make sure a primary file exists.
// Migration must come before that last step, or a freshly written default record could stand in
// the new place and be weighed against the player's older file. Afterwards the record calls are
// forwarded to the store, which owns the live record and the writer thread, so several managers
// share one state.
void SaveManager::Awake() {
    GameLog::Info("save manager: awake");
    InitPaths();
    if (PlatformInfo::Is(PlatformInfo::kAndroid)) MigrateOldFolder();
    SaveStore::Process().EnsurePrimaryFile();
    // The developer actions follow the latest save manager; they reach the same store either way.
    developerTarget_ = Ref<SaveManager>::FromThis(this);
}

void SaveManager::RunDeveloperBackup(TextLabel* display) {
    if (developerTarget_) developerTarget_->BackupToCloud(display);
}

void SaveManager::RunDeveloperRestore(TextLabel* display) {
    if (developerTarget_) developerTarget_->RestoreFromCloud(display);
}

void SaveManager::OnApplicationQuit() {
    StopSaveThread();
}

void SaveManager::InitPaths() {
    saveFolder_ = SavePaths::GetFolder();
    legacyFolder_ = SavePaths::GetLegacyFolder();
    persistentFolder_ = Application::persistentDataPath();
    GameLog::Info("save manager: folder " + saveFolder_ + ", older folder " + legacyFolder_ + ", data " +
                  persistentFolder_);
    SaveStore& store = SaveStore::Process();
    store.Configure(saveFolder_);
    // Read back from the store, not built from saveFolder_: the store keeps the folder of its
    // first configuration and ignores a different one later.
    primaryPath_ = store.primaryPath();
    backupPath_ = store.backupPath();
}

void SaveManager::MigrateOldFolder() {
    for (const char* name : {SaveStore::kPrimaryFileName, SaveStore::kBackupFileName}) {
        std::string oldPath = Files::Combine(legacyFolder_, name);
        std::string newPath = Files::Combine(saveFolder_, name);
        // When both folders are the same, the file would be compared with itself, tie on score and
        // be deleted.
        if (oldPath == newPath || !Files::Exists(oldPath)) continue;
        MigrateFile(oldPath, newPath);
    }
}

void SaveManager::MigrateFile(const std::string& oldPath, const std::string& newPath) {
    GameLog::Info("save manager: migrating " + oldPath + " to " + newPath);
    std::optional<std::string> oldText = ReadDecrypted(oldPath);
    std::optional<GameData> oldRecord = oldText ? Deserialize(*oldText) : std::nullopt;
    if (!oldRecord) {
        GameLog::Error("save manager: the older file does not read; migration ends");
        return;
    }
    // Sizes and scores only: the record itself is never logged.
    int oldScore = ProgressScore::Compute(*oldRecord);
    GameLog::Info("save manager: older file " + std::to_string(oldText->size()) + " characters, score " +
                  std::to_string(oldScore));
    if (Files::Exists(newPath)) {
        std::optional<GameData> current = SaveStore::ReadRecord(newPath);
        if (current) {
            int newScore = ProgressScore::Compute(*current);
            GameLog::Info("save manager: newer file score " + std::to_string(newScore));
            // A tie keeps the newer file: 120 against 120 deletes the older one, while 90 against
            // 120 goes on to overwrite the newer.
            if (newScore >= oldScore) {
                Files::Delete(oldPath);
                return;
            }
        }
    } else {
        GameLog::Info("save manager: no file at the new place");
    }
    // The older text is written as it was read; parsing it served only to validate and score it.
    if (!SaveFile::WriteEncrypted(newPath, *oldText)) {
        GameLog::Error("save manager: migration could not write " + newPath + "; the older file is kept");
        return;
    }
    // If the process ends just before this, the next start finds equal scores and deletes the
    // older file then.
    Files::Delete(oldPath);
}

// The reference is into the store's cached record, which a reset or SaveCopy of another record
// releases; hold GetDataShared across such calls.
GameData& SaveManager::GetData() {
    return SaveStore::Process().GetData();
}
std::shared_ptr<GameData> SaveManager::GetDataShared() {
    return SaveStore::Process().GetDataShared();
}

void SaveManager::Save() {
    GameLog::Info("save manager: save");
    SaveStore::Process().Save();
}

// The record passed becomes the live one, and a null is ignored.
void SaveManager::SaveCopy(std::shared_ptr<GameData> data) {
    SaveStore::Process().SaveCopy(std::move(data));
}

// Blocks until the writer has joined; a later save starts a new one.
void SaveManager::StopSaveThread() {
    SaveStore::Process().Stop();
}

void SaveManager::WriteDefaultFile() {
    SaveStore::Process().ResetToDefault();
}

GameData SaveManager::CreateDefaultData() {
    GameLog::Info("save manager: a new default record");
    return GameData::CreateDefault();
}

bool SaveManager::WriteEncrypted(const std::string& path, const std::string& text) {
    return SaveFile::WriteEncrypted(path, text);
}

}  // namespace quorvel
