// CloudDocuments: the folder that stands in for the cloud, the per-process download states and the
// documents-changed notification.
#include "platform/cloud/cloud_documents.h"

#include <cstdlib>
#include <set>

#include "engine/core/world.h"
#include "engine/io/application.h"
#include "engine/io/files.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace {

// Maps document names to files in one folder and simulates downloads with two sets of names. Evict
// puts a name into evicted; with a World running, the next IsDownloaded adds it to downloading and
// posts FinishDownload, which clears both and raises DocumentsChanged. Until then, or until a new
// write, ReadBytes gives none. The state is process-wide and has no lock.
struct CloudState {
    std::string folderOverride;
    bool available = true;
    std::set<std::string, std::less<>> evicted;      // in the cloud, local copy gone
    std::set<std::string, std::less<>> downloading;  // evicted, download under way
    // Bumped by Reset, so a download posted before it does not report into the next test's cloud.
    unsigned generation = 0;
};

CloudState& State() {
    static CloudState state;
    return state;
}

// Does not check the name: callers pass it through IsValidName first.
std::string PathOf(std::string_view name) {
    return Files::Combine(CloudDocuments::Folder(), name);
}

bool CheckName(std::string_view name, const char* operation) {
    if (CloudDocuments::IsValidName(name)) return true;
    Debug::LogWarning(std::string("cloud: refused to ") + operation + " a document under an unsafe name");
    return false;
}

void FinishDownload(const std::string& name, unsigned generation) {
    CloudState& state = State();
    if (generation != state.generation) return;
    // Both marks go before the event, so a handler can read the document at once.
    state.downloading.erase(name);
    state.evicted.erase(name);
    CloudDocuments::ChangeList changes{{name, CloudDocuments::IsInCloud(name)}};
    CloudDocuments::DocumentsChanged().Raise(changes);
}

}  // namespace

std::string CloudDocuments::Folder() {
    const CloudState& state = State();
    if (!state.folderOverride.empty()) return state.folderOverride;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv(kFolderEnv); env && *env) return env;
    return Files::Combine(Application::persistentDataPath(), kDefaultFolderName);
}

void CloudDocuments::SetFolder(const std::string& path) {
    State().folderOverride = path;
}

// Creates the folder as a side effect, which WriteBytes relies on before its write. The reading
// methods do not ask the switch.
bool CloudDocuments::IsStoreAvailable() {
    if (!State().available) return false;
    if (Files::CreateDirectories(Folder())) return true;
    Debug::LogWarning("cloud: the cloud folder " + Folder() + " cannot be created");
    return false;
}

void CloudDocuments::SetStoreAvailable(bool available) {
    State().available = available;
}

bool CloudDocuments::IsInCloud(std::string_view name) {
    if (!IsValidName(name)) return false;
    // The error_code overload does not throw; a failed lookup, like a directory of that name,
    // counts as not in the cloud.
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(name), ec);
}

bool CloudDocuments::IsDownloaded(std::string_view name) {
    if (!IsInCloud(name)) return false;
    CloudState& state = State();
    auto evicted = state.evicted.find(name);
    if (evicted == state.evicted.end()) return true;
    if (!World::HasCurrent()) {
        // No frame loop to finish a download later: the copy is fetched at once.
        state.evicted.erase(evicted);
        return true;
    }
    // The insert reports true only for a new name, so a caller that polls every frame posts one
    // download. The lambda copies the name because the view may be gone when it runs.
    if (state.downloading.insert(std::string(name)).second) {
        World::Current().PostToMainThread(
            [name = std::string(name), generation = state.generation] { FinishDownload(name, generation); });
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> CloudDocuments::ReadBytes(std::string_view name) {
    if (!CheckName(name, "read")) return std::nullopt;
    // Returns quietly and starts no download; that is left to IsDownloaded.
    if (State().evicted.count(name) != 0) return std::nullopt;
    if (!IsInCloud(name)) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes = Files::ReadAllBytes(PathOf(name));
    if (!bytes) Debug::LogWarning("cloud: the document " + std::string(name) + " cannot be read");
    return bytes;
}

bool CloudDocuments::WriteBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (!CheckName(name, "write")) return false;
    if (!IsStoreAvailable()) return false;
    if (!Files::AtomicWrite(PathOf(name), bytes)) {
        Debug::LogWarning("cloud: the document " + std::string(name) + " cannot be written");
        return false;
    }
    // A download still under way still reports when it ends; the local copy is current already.
    State().evicted.erase(std::string(name));
    return true;
}

bool CloudDocuments::WriteText(std::string_view name, std::string_view text) {
    return WriteBytes(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void CloudDocuments::Evict(std::string_view name) {
    if (!IsInCloud(name)) return;
    // If an earlier download of this name is still under way, its end clears this new mark too, as
    // no second one is posted.
    State().evicted.insert(std::string(name));
}

// Built on first use and not touched by Reset, so subscribers stay attached across it.
Event<const CloudDocuments::ChangeList&>& CloudDocuments::DocumentsChanged() {
    static Event<const ChangeList&> event;
    return event;
}

bool CloudDocuments::IsValidName(std::string_view name) {
    // The leading dot rules out ".." along with hidden files; dots further in are allowed, so
    // "save..1" passes.
    if (name.empty() || name.front() == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    return true;
}

// Leaves the files in the folder alone; only this process's view of them is reset.
void CloudDocuments::Reset() {
    CloudState& state = State();
    state.folderOverride.clear();
    state.available = true;
    state.evicted.clear();
    state.downloading.clear();
    ++state.generation;
}

}  // namespace quorvel
