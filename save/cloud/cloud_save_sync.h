// CloudSaveSync: the callbacks of the save manager's cloud operations (merge by progress score,
// upload, developer backup and restore), each keeping the save manager and what its caller passed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/object/object.h"
#include "save/cloud/cloud_record.h"

namespace quorvel {

class SaveManager;
class TextLabel;

class CloudSaveSync {
  public:
    // The one document that holds the cloud copy.
    static constexpr const char* kCloudKey = "quorvel_progress.json";
    static constexpr const char* kSyncLabel = "progress";
    static constexpr const char* kBackupLabel = "backup";
    // Between the sync id and the upload status on the backup display.
    static constexpr const char* kDisplaySeparator = " | ";
    static constexpr const char* kNoCloudCopyText = "restore failed: no cloud copy";
    static constexpr const char* kUnreadableCopyText = "restore failed: the cloud copy does not read";
    static constexpr const char* kBackupNotEncodedText = "backup failed: the record could not be encoded";

    // Keeps the display only while it is alive: a late answer never writes to a destroyed label.
    class Display {
      public:
        explicit Display(TextLabel* label);
        void Show(const std::string& text) const;

      private:
        std::weak_ptr<Object> weak_;
        TextLabel* unshared_ = nullptr;  // a label not held by the engine: the caller keeps it alive
    };

    CloudSaveSync(Ref<SaveManager> manager, std::function<void(bool)> done);
    CloudSaveSync(Ref<SaveManager> manager, TextLabel* display);

    void OnFetched(const CloudLoadResult& result) const;
    void OnUploaded(const CloudStatus& status) const;
    void OnBackupUploaded(const CloudStatus& status) const;
    void OnRestoreFetched(const CloudLoadResult& result) const;

    // Local time now as date-time ticks.
    static double NowStamp();

  private:
    void LogResult(const CloudLoadResult& result) const;
    void Done(bool success) const;

    // Strong: an answer that comes after the scene is gone still merges into the process's record.
    Strong<SaveManager> manager_;
    std::function<void(bool)> done_;
    Display display_;
};

}  // namespace quorvel
