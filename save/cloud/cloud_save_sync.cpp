// CloudSaveSync: what happens when the cloud answers a fetch or an upload.
#include "save/cloud/cloud_save_sync.h"

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/clock/date_time.h"
#include "engine/clock/wall_clock.h"
#include "engine/ui/text_label.h"
#include "model/log/game_log.h"
#include "platform/cloud/cloud_documents.h"
#include "save/cloud/cloud_data_service.h"
#include "save/cloud/progress_score.h"
#include "save/manager/save_manager.h"

namespace quorvel {

namespace {

// Settles what becomes of the local and cloud records once the cloud answers. A merge decodes the
// cloud copy, scores both sides and then does nothing, adopts the cloud copy or uploads the local
// one, whose result arrives in a second callback. A restore skips that contest and takes any copy
// that reads. Merges report through the caller's function, while backup and restore report on a
// label. Score and time texts serve the log only; the time stamp takes no part in the choice.
std::string StampText(double stamp) {
    if (!(stamp >= 0.0 && stamp <= static_cast<double>(kMaxDateTicks))) return "(no time)";
    try {
        return FormatDateTime(FromTicks(static_cast<DateTicks>(stamp)), "yyyy-MM-dd HH:mm:ss");
    } catch (const std::exception&) {
        return "(no time)";
    }
}

}  // namespace

// --- Display ---------------------------------------------------------------------------------------

CloudSaveSync::Display::Display(TextLabel* label) {
    // A label owned by a shared pointer is tracked weakly. One that is not yields an expired
    // pointer here, and only then is the raw pointer kept.
    if (!label) return;
    weak_ = label->weak_from_this();
    if (weak_.expired()) unshared_ = label;
}

void CloudSaveSync::Display::Show(const std::string& text) const {
    if (unshared_) {
        unshared_->SetText(text);
        return;
    }
    std::shared_ptr<Object> object = weak_.lock();
    // The object can outlive its destruction in the engine while something still holds it, so a
    // successful lock is not enough.
    if (!object || object->IsDestroyed()) return;
    if (auto* label = dynamic_cast<TextLabel*>(object.get())) label->SetText(text);
}

// --- Callbacks -------------------------------------------------------------------------------------

CloudSaveSync::CloudSaveSync(Ref<SaveManager> manager, std::function<void(bool)> done)
    : manager_(std::move(manager)), done_(std::move(done)), display_(nullptr) {}

// Leaves the done function empty, so Done does nothing for an object built this way.
CloudSaveSync::CloudSaveSync(Ref<SaveManager> manager, TextLabel* display)
    : manager_(std::move(manager)), display_(display) {}

double CloudSaveSync::NowStamp() {
    try {
        LocalDateTime now = WallClock::Current()->NowLocal();
        // With the offset cleared, the ticks count the local clock reading itself. As a double the
        // value is rounded: near 6.4e17 ticks neighbouring doubles lie 128 ticks apart, about 13
        // microseconds.
        now.utcOffsetMinutes = 0;
        return static_cast<double>(ToTicks(now));
    } catch (const std::exception& e) {
        GameLog::Exception(e);
        return 0.0;
    }
}

void CloudSaveSync::Done(bool success) const {
    if (done_) done_(success);
}

void CloudSaveSync::LogResult(const CloudLoadResult& result) const {
    GameLog::Info(std::string("cloud: document ") + kCloudKey + " in the cloud " +
                  std::to_string(CloudDocuments::IsInCloud(kCloudKey)) + ", folder " +
                  CloudDocuments::Folder());
    GameLog::Info("cloud: result has a record " + std::to_string(result.HasRecord()) + ", message '" +
                  result.message + "'");
}

// Merges by score: equal scores change nothing, a higher cloud score replaces the local record if
// the copy reads, and the remaining cases upload the local record. With 48100 locally and 67000 in
// the cloud, the cloud copy is adopted; with the numbers swapped, the local record is uploaded.
void CloudSaveSync::OnFetched(const CloudLoadResult& result) const {
    LogResult(result);
    if (!result.HasRecord()) {
        Done(false);
        return;
    }
    std::optional<GameData> decoded = manager_->DecodeFromCloud(*result.record);
    const bool readable = decoded.has_value();
    // A copy that does not decode is scored as a default record, so the comparison still has two
    // numbers; `readable` remembers that it must not be adopted.
    GameData cloud = readable ? std::move(*decoded) : GameData::CreateDefault();

    const int cloudScore = ProgressScore::Compute(cloud);
    GameData& live = manager_->GetData();
    const int localScore = ProgressScore::Compute(live);
    GameLog::Info("cloud: cloud score " + std::to_string(cloudScore) + ", local score " +
                  std::to_string(localScore) + ", local lower " + std::to_string(localScore < cloudScore));

    if (cloudScore == localScore) {
        GameLog::Info("cloud: the local record and the cloud copy are in step");
        // Only the scores are compared, so success here means equal scores, not equal contents.
        Done(true);
        return;
    }
    if (localScore < cloudScore) {
        if (readable) {
            GameLog::Info("cloud: adopting the cloud copy of " + StampText(result.record->timeStamp));
            manager_->SaveCopy(std::make_shared<GameData>(std::move(cloud)));
            Done(true);
            return;
        }
        // Only a stand-in scored higher: adopting it would put a default record over real progress.
        GameLog::Warning("cloud: the cloud copy does not read; it is replaced by the local record");
    }

    std::optional<std::string> bytes = manager_->EncodeForCloud(live);
    if (!bytes) {
        Done(false);
        return;
    }
    CloudRecord record;
    record.payload = std::vector<std::uint8_t>(bytes->begin(), bytes->end());
    record.recordKey = kCloudKey;
    record.typeLabelA = kSyncLabel;
    record.typeLabelB = kSyncLabel;
    record.timeStamp = NowStamp();
    GameLog::Info("cloud: uploading the local record of " + StampText(record.timeStamp));
    std::shared_ptr<CloudDataServiceBase> service = CloudDataServiceBase::Current();
    if (!service) {
        GameLog::Error("cloud: no services root to upload through");
        Done(false);
        return;
    }
    // The callback takes a copy of this object, since the answer may come after the original is
    // gone; the copy keeps the manager and the done function alive. It is also never empty, which
    // the document service needs before it saves anything.
    service->Save(kCloudKey, record, [self = *this](const CloudStatus& status) { self.OnUploaded(status); });
}

void CloudSaveSync::OnUploaded(const CloudStatus& status) const {
    GameLog::Info("cloud: upload " + std::string(status.success ? "done" : "failed") + " '" + status.message +
                  "'");
    Done(status.success);
}

void CloudSaveSync::OnBackupUploaded(const CloudStatus& status) const {
    // The id is read when the answer arrives, not when the backup began. An id of 42 and a
    // successful upload show "42 | True".
    const int syncId = manager_->GetData().GetSettings().syncId;
    display_.Show(std::to_string(syncId) + kDisplaySeparator + (status.success ? "True" : "False"));
    GameLog::Info("cloud: backup " + std::string(status.success ? "done" : "failed") + " '" + status.message +
                  "'");
}

void CloudSaveSync::OnRestoreFetched(const CloudLoadResult& result) const {
    LogResult(result);
    // A restore only ever replaces progress with a cloud copy that is really there and reads.
    if (!result.HasRecord() || !result.record->payload) {
        GameLog::Warning("cloud: nothing to restore");
        display_.Show(kNoCloudCopyText);
        return;
    }
    std::optional<GameData> cloud = manager_->DecodeFromCloud(*result.record);
    if (!cloud) {
        display_.Show(kUnreadableCopyText);
        return;
    }
    // Both scores are computed for the log alone; a restore goes ahead even when the local score
    // is higher.
    const int cloudScore = ProgressScore::Compute(*cloud);
    const int localScore = ProgressScore::Compute(manager_->GetData());
    GameLog::Info("cloud: restoring, cloud score " + std::to_string(cloudScore) + ", local score " +
                  std::to_string(localScore) + ", local lower " + std::to_string(localScore < cloudScore) +
                  ", copy of " + StampText(result.record->timeStamp));
    // Must be read before the next line moves the record away.
    const int syncId = cloud->GetSettings().syncId;
    manager_->SaveCopy(std::make_shared<GameData>(std::move(*cloud)));
    display_.Show(std::to_string(syncId));
}

}  // namespace quorvel
