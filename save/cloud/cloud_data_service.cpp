// The document service (fetches that wait for a download, uploads) and the off-device service.
#include "save/cloud/cloud_data_service.h"

#include <span>
#include <utility>

#include "model/log/game_log.h"

namespace quorvel {

// --- Document service ------------------------------------------------------------------------------

CloudDocumentService::~CloudDocumentService() {
    // The registered handler captures this object, so it has to be removed before the object goes.
    // The key means something only after Initialize has subscribed.
    if (subscribed_) CloudDocuments::DocumentsChanged().Remove(changesHandler_);
}

void CloudDocumentService::Initialize() {
    CloudDataServiceBase::Initialize();
    // A repeated call must not subscribe again: the second key would overwrite the first, and the
    // destructor could then remove only one of two handlers.
    if (!subscribed_) {
        changesHandler_ = CloudDocuments::DocumentsChanged().Add(
            [this](const CloudDocuments::ChangeList& documents) { OnDocumentsChanged(documents); });
        subscribed_ = true;
    }
    GameLog::Info("cloud: document service ready, store available " + std::to_string(IsAvailable()));
}

bool CloudDocumentService::IsAvailable() {
    return CloudDocuments::IsStoreAvailable();
}

// The probe is written even when the callback is empty. After that a caller gets an error without
// a record, the document at once, the document later through OnDocumentsChanged, or a record
// without a payload when the key is not in the cloud.
void CloudDocumentService::Fetch(const std::string& key, FetchDone done) {
    CloudDocuments::WriteText(kProbeDocument, "");
    if (!done) return;
    if (!IsAvailable()) {
        done(CloudLoadResult{std::nullopt, kUnavailableText});
        return;
    }
    if (CloudDocuments::IsInCloud(key)) {
        if (CloudDocuments::IsDownloaded(key)) {
            ReadDocument(key, done);
        } else {
            GameLog::Info("cloud: waiting for " + key + " to download");
            // Fetches for the same key queue up in order of arrival, and one change notice answers
            // them all.
            pendingFetches_[key].push_back(std::move(done));
        }
        return;
    }
    GameLog::Info("cloud: " + key + " is not in the cloud yet");
    CloudDocuments::WriteText(key, kPlaceholderText);
    // A present but empty record means absent, unlike the missing record of an unavailable store:
    // CloudSaveSync::OnFetched fails on the missing one but goes on to compare scores with this
    // one.
    done(CloudLoadResult{CloudRecord{}, ""});
}

// Only the payload comes from storage. The name fills both the key and the first label, and the
// time stamp stays at 0.0, so it says nothing about when the copy was uploaded.
void CloudDocumentService::ReadDocument(const std::string& name, const FetchDone& done) {
    GameLog::Info("cloud: reading " + name);
    CloudRecord record;
    record.payload = CloudDocuments::ReadBytes(name);
    record.recordKey = name;
    record.typeLabelA = name;
    done(CloudLoadResult{std::move(record), ""});
}

void CloudDocumentService::OnDocumentsChanged(const CloudDocuments::ChangeList& documents) {
    GameLog::Info("cloud: " + std::to_string(documents.size()) + " documents changed");
    for (const CloudDocumentChange& change : documents) {
        GameLog::Info("cloud: changed " + change.name + (change.available ? " (available)" : ""));
        auto waiting = pendingFetches_.find(change.name);
        if (waiting == pendingFetches_.end()) continue;
        // A document that left the cloud while it was awaited is answered as absent rather than
        // keeping its callers waiting for good.
        bool gone = !change.available && !CloudDocuments::IsInCloud(change.name);
        // Not available yet but still in the cloud: the callers stay queued for a later notice.
        if (!change.available && !gone) continue;
        // Taken out first: a callback may start the next fetch of the same document.
        std::vector<FetchDone> callbacks = std::move(waiting->second);
        pendingFetches_.erase(waiting);
        for (const FetchDone& done : callbacks) {
            if (gone) {
                done(CloudLoadResult{CloudRecord{}, ""});
            } else {
                ReadDocument(change.name, done);
            }
        }
    }
}

std::size_t CloudDocumentService::PendingFetchCount(const std::string& key) const {
    auto it = pendingFetches_.find(key);
    return it == pendingFetches_.end() ? 0 : it->second.size();
}

// An empty callback ends the call before anything is written, so a caller that wants the upload
// must pass one even if it ignores the answer.
void CloudDocumentService::Save(const std::string& key, const CloudRecord& record, SaveDone done) {
    GameLog::Info("cloud: saving " + key);
    if (!done) return;
    if (IsAvailable()) {
        Write(key, record, done);
    } else {
        done(CloudStatus{false, kUnavailableText});
    }
}

void CloudDocumentService::Write(const std::string& key, const CloudRecord& record, const SaveDone& done) {
    GameLog::Info("cloud: writing " + key);
    // Stays empty for a record without a payload, which then writes a zero-length document. The
    // span only borrows the record's bytes, so the record must outlive the write.
    std::span<const std::uint8_t> bytes;
    if (record.payload) bytes = std::span<const std::uint8_t>(*record.payload);
    // A write that did not reach the cloud is reported as such, not as an upload.
    if (!CloudDocuments::WriteBytes(key, bytes)) {
        done(CloudStatus{false, "the document could not be written"});
        return;
    }
    done(CloudStatus{true, ""});
}

// --- Off-device service ----------------------------------------------------------------------------

void OffDeviceCloudService::Save(const std::string&, const CloudRecord&, SaveDone done) {
    if (done) done(CloudStatus{false, kOffDeviceText});
}

// The answer has no record at all, so a merge ends as failed instead of going on to an upload.
void OffDeviceCloudService::Fetch(const std::string&, FetchDone done) {
    if (done) done(CloudLoadResult{std::nullopt, kOffDeviceText});
}

}  // namespace quorvel
