// The save manager: a scene component in front of the process's save store (the record on disk and in
// memory, the writer thread), and the cloud operations.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/object/component.h"
#include "save/manager/save_store.h"

namespace quorvel {

class TextLabel;
struct CloudRecord;

class SaveManager : public Behaviour {
  public:
    // Under the store's lock: the live record, loaded on first use.
    GameData& GetData();
    std::shared_ptr<GameData> GetDataShared();
    void Save();
    void SaveCopy(std::shared_ptr<GameData> data);
    // The writer's final pass, then the thread ends. Runs when the application quits.
    void StopSaveThread();
    // Resetting progress: the default record on both files, nothing pending, the next read loads it.
    void WriteDefaultFile();
    GameData CreateDefaultData();

    std::string Serialize(GameData& data) { return SaveStore::Serialize(data); }
    std::optional<GameData> Deserialize(const std::string& text) { return SaveStore::Deserialize(text); }
    std::optional<std::string> ReadDecrypted(const std::string& path) {
        return SaveStore::ReadDecrypted(path);
    }
    static bool WriteEncrypted(const std::string& path, const std::string& text);

    void InitPaths();
    void MigrateOldFolder();
    void MigrateFile(const std::string& oldPath, const std::string& newPath);

    const std::string& primaryPath() const { return primaryPath_; }
    const std::string& backupPath() const { return backupPath_; }

    // Cloud copy: fetch and merge by progress score, developer backup and restore.
    void FetchCloudRecord(std::function<void(bool)> done);
    void BackupToCloud(TextLabel* display);
    void RestoreFromCloud(TextLabel* display);
    // The developer panel's two cloud actions (ui/menu), through the save manager that woke last;
    // nothing before one has.
    static void RunDeveloperBackup(TextLabel* display);
    static void RunDeveloperRestore(TextLabel* display);
    std::optional<std::string> EncodeForCloud(GameData& data);
    std::optional<GameData> DecodeFromCloud(const CloudRecord& record);

  protected:
    void Awake() override;
    void OnApplicationQuit() override;

  private:
    static inline Ref<SaveManager> developerTarget_;
    std::string primaryPath_;
    std::string backupPath_;
    std::string saveFolder_;
    std::string legacyFolder_;
    std::string persistentFolder_;
};

}  // namespace quorvel
