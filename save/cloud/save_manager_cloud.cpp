// Placeholder until the cloud copy lands: the save manager's cloud operations report failure.
#include "core/log/game_log.h"
#include "save/manager/save_manager.h"

namespace quorvel {

void SaveManager::FetchCloudRecord(std::function<void(bool)> done) {
    if (done) done(false);
}
void SaveManager::BackupToCloud(TextLabel*) { GameLog::Warning("cloud: not available"); }
void SaveManager::RestoreFromCloud(TextLabel*) { GameLog::Warning("cloud: not available"); }
std::optional<std::string> SaveManager::EncodeForCloud(GameData&) { return std::nullopt; }
std::optional<GameData> SaveManager::DecodeFromCloud(const CloudRecord&) { return std::nullopt; }

}  // namespace quorvel
