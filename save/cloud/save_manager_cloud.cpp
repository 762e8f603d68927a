// The save manager's cloud operations: the merge fetch, the developer backup and restore, and the
// record's plain-JSON form in the cloud.
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/io/files.h"
#include "engine/random/random.h"
#include "model/log/game_log.h"
#include "save/cloud/cloud_data_service.h"
#include "save/cloud/cloud_record.h"
#include "save/cloud/cloud_save_sync.h"
#include "save/manager/save_manager.h"

namespace quorvel {

namespace {

// The services root's cloud service, or none (logged) while no root is set up.
std::shared_ptr<CloudDataServiceBase> CloudService() {
    std::shared_ptr<CloudDataServiceBase> service = CloudDataServiceBase::Current();
    if (!service) GameLog::Error("cloud: no services root");
    return service;
}

}  // namespace

// The completion travels inside the sync object, which is handed the outcome through OnFetched on
// both paths, so this function does not call it directly.
void SaveManager::FetchCloudRecord(std::function<void(bool)> done) {
    GameLog::Info("cloud: synchronising the saved progress");
    GameLog::Info(std::string("cloud: fetching ") + CloudSaveSync::kCloudKey);
    CloudSaveSync sync(Ref<SaveManager>::FromThis(this), std::move(done));
    std::shared_ptr<CloudDataServiceBase> service = CloudService();
    if (!service) {
        // A default result takes the place of the fetch that could not start. OnFetched runs
        // before this function returns, so the outcome can arrive within the caller's own call.
        sync.OnFetched(CloudLoadResult{});
        return;
    }
    // The callback holds its own copy of the sync object, because the local one ends with this
    // function while the service may answer later.
    service->Fetch(CloudSaveSync::kCloudKey,
                   [sync](const CloudLoadResult& result) { sync.OnFetched(result); });
}

void SaveManager::BackupToCloud(TextLabel* display) {
    GameData& live = GetData();
    // Drawn before the encoding, so the record is serialised with the new id already set. It goes
    // into the live record itself, is not saved here, and stays there even when a later step
    // fails.
    live.GetSettings().syncId = Random::Range(0, 100000);
    std::optional<std::string> bytes = EncodeForCloud(live);
    CloudSaveSync sync(Ref<SaveManager>::FromThis(this), display);
    // Stops before the service is asked for, so a failed encoding uploads nothing.
    if (!bytes) {
        GameLog::Error("cloud: backup stopped, the record could not be encoded");
        CloudSaveSync::Display(display).Show(CloudSaveSync::kBackupNotEncodedText);
        return;
    }
    CloudRecord record;
    record.payload = std::vector<std::uint8_t>(bytes->begin(), bytes->end());
    record.recordKey = CloudSaveSync::kCloudKey;
    record.typeLabelA = CloudSaveSync::kSyncLabel;
    record.typeLabelB = CloudSaveSync::kBackupLabel;
    record.timeStamp = CloudSaveSync::NowStamp();
    GameLog::Info("cloud: backup at " + std::to_string(record.timeStamp) + " ticks, sync id " +
                  std::to_string(live.GetSettings().syncId));
    std::shared_ptr<CloudDataServiceBase> service = CloudService();
    if (!service) {
        // A missing service is reported as a failed upload, so the display and the sync object see
        // one kind of ending for both cases.
        sync.OnBackupUploaded(CloudStatus{false, "no cloud service"});
        return;
    }
    service->Save(CloudSaveSync::kCloudKey, record,
                  [sync](const CloudStatus& status) { sync.OnBackupUploaded(status); });
}

void SaveManager::RestoreFromCloud(TextLabel* display) {
    GameLog::Info("cloud: restoring from the cloud copy");
    CloudSaveSync sync(Ref<SaveManager>::FromThis(this), display);
    std::shared_ptr<CloudDataServiceBase> service = CloudService();
    if (!service) {
        sync.OnRestoreFetched(CloudLoadResult{});
        return;
    }
    service->Fetch(CloudSaveSync::kCloudKey,
                   [sync](const CloudLoadResult& result) { sync.OnRestoreFetched(result); });
}

std::optional<std::string> SaveManager::EncodeForCloud(GameData& data) {
    try {
        std::string text = Serialize(data);
        // Empty text counts as a failure, so BackupToCloud does not upload a record without
        // content. The throw lands in the handler below and becomes the same empty optional as an
        // exception from Serialize.
        if (text.empty()) throw std::runtime_error("the serializer gave no text");
        return text;
    } catch (const std::exception& e) {
        GameLog::Error("cloud: the record could not be encoded for the cloud");
        GameLog::Exception(e);
        return std::nullopt;
    }
}

std::optional<GameData> SaveManager::DecodeFromCloud(const CloudRecord& record) {
    try {
        // The payload is itself optional, so its presence must be tested before the dereference
        // that asks for its size.
        if (!record.payload || record.payload->empty())
            throw std::runtime_error("the cloud copy has no bytes");
        std::string text(record.payload->begin(), record.payload->end());
        // Another writer may have put a byte-order mark in front.
        std::optional<GameData> data = Deserialize(std::string(Files::StripBom(text)));
        if (!data) throw std::runtime_error("the cloud copy is not a saved record");
        return data;
    } catch (const std::exception& e) {
        GameLog::Error("cloud: the cloud copy could not be decoded");
        GameLog::Exception(e);
        return std::nullopt;
    }
}

}  // namespace quorvel
