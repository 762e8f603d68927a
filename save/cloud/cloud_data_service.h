// The cloud-data services of the services root: the abstract base, the document service over the
// platform's cloud documents, and the off-device service that has no storage.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/event.h"
#include "platform/cloud/cloud_documents.h"
#include "save/cloud/cloud_record.h"

namespace quorvel {

// Callbacks run inside the call when the answer is at hand, else later on the main thread. A callback
// that is empty means nobody waits: nothing is answered (and a save is not even made).
class CloudDataServiceBase {
  public:
    using FetchDone = std::function<void(const CloudLoadResult&)>;
    using SaveDone = std::function<void(const CloudStatus&)>;

    virtual ~CloudDataServiceBase() = default;

    // The process's cloud service: the one the services root installed (it lives with the root), or
    // none before a root is set up. Held weakly here; the save side never makes the root itself.
    static std::shared_ptr<CloudDataServiceBase> Current() { return current_.lock(); }
    static void SetCurrent(const std::shared_ptr<CloudDataServiceBase>& service) { current_ = service; }

    // Run once by the services root after it installed the service.
    virtual void Initialize() {}
    virtual bool IsAvailable() = 0;
    virtual void Save(const std::string& key, const CloudRecord& record, SaveDone done) = 0;
    virtual void Fetch(const std::string& key, FetchDone done) = 0;

  private:
    static inline std::weak_ptr<CloudDataServiceBase> current_;
};

class CloudDocumentService : public CloudDataServiceBase {
  public:
    // Written before each fetch, so the app's cloud folder exists before anything is asked of it.
    static constexpr const char* kProbeDocument = "quorvel_probe";
    // Written under a key that is not in the cloud yet; it does not read as a record.
    static constexpr const char* kPlaceholderText = "no progress stored yet";
    static constexpr const char* kUnavailableText = "cloud storage is not available";

    CloudDocumentService() = default;
    ~CloudDocumentService() override;
    CloudDocumentService(const CloudDocumentService&) = delete;
    CloudDocumentService& operator=(const CloudDocumentService&) = delete;

    void Initialize() override;
    bool IsAvailable() override;
    void Save(const std::string& key, const CloudRecord& record, SaveDone done) override;
    void Fetch(const std::string& key, FetchDone done) override;

    void OnDocumentsChanged(const CloudDocuments::ChangeList& documents);
    // Fetches waiting for a document to arrive (tests).
    std::size_t PendingFetchCount(const std::string& key) const;

  private:
    void ReadDocument(const std::string& name, const FetchDone& done);
    void Write(const std::string& key, const CloudRecord& record, const SaveDone& done);

    // Every fetch that waits for the document is kept and answered, so no caller waits forever.
    std::map<std::string, std::vector<FetchDone>> pendingFetches_;
    HandlerKey changesHandler_;
    bool subscribed_ = false;
};

class OffDeviceCloudService : public CloudDataServiceBase {
  public:
    static constexpr const char* kOffDeviceText = "no cloud storage off the device";

    bool IsAvailable() override { return false; }
    void Save(const std::string& key, const CloudRecord& record, SaveDone done) override;
    void Fetch(const std::string& key, FetchDone done) override;
};

}  // namespace quorvel
