// CloudDocuments: the offline stand-in for the platform's cloud document storage. A folder on disk is
// the cloud, so two runs (or two processes pointed at one folder) see the same documents.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/event.h"

namespace quorvel {

// One entry of a documents-changed notification.
struct CloudDocumentChange {
    std::string name;
    bool available = false;  // the document can be read now
};

// Main thread only. Nothing throws: failures are logged and come back as false or none.
//
// A document is in the cloud when its file exists in the folder. It is downloaded unless this process
// was told its local copy went away (Evict); asking whether such a document is downloaded starts its
// download, which completes on a later frame and is announced by DocumentsChanged.
class CloudDocuments {
  public:
    using ChangeList = std::vector<CloudDocumentChange>;

    static constexpr const char* kFolderEnv = "QUORVEL_CLOUD_DIR";
    static constexpr const char* kDefaultFolderName = "cloud";

    // The folder in use: the one set with SetFolder, else $QUORVEL_CLOUD_DIR, else
    // <persistentDataPath>/cloud. Read at every call, so a changed data folder is followed.
    static std::string Folder();
    // An empty path returns to the environment or the default.
    static void SetFolder(const std::string& path);

    // False when switched off (a signed-out player) or when the folder cannot be created.
    static bool IsStoreAvailable();
    static void SetStoreAvailable(bool available);

    static bool IsInCloud(std::string_view name);
    // Starts the download of a document that is in the cloud but not downloaded.
    static bool IsDownloaded(std::string_view name);
    // The document's bytes; none when it is not in the cloud, not downloaded or unreadable.
    static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view name);
    // Atomic replacement of the document; the local copy counts as downloaded afterwards.
    static bool WriteBytes(std::string_view name, std::span<const std::uint8_t> bytes);
    static bool WriteText(std::string_view name, std::string_view text);

    // Drops the local copy of a document (the system freed space, or another device changed it): the
    // document stays in the cloud but reads as not downloaded until its download completes.
    static void Evict(std::string_view name);

    // Raised on the main thread, at the start of the frame after a download finished, with the
    // documents concerned; a document gone from the cloud meanwhile comes with available false.
    static Event<const ChangeList&>& DocumentsChanged();

    // A bare file name: not empty, no path separator, no "..", no NUL, not hidden. Anything else could
    // reach outside the folder.
    static bool IsValidName(std::string_view name);

    // Forgets the folder override, the availability switch and every download state (tests).
    static void Reset();
};

}  // namespace quorvel
