// Application::OpenURL and the recorded links.
#include "engine/io/url_opener.h"

#include <algorithm>
#include <mutex>

#include "engine/io/application.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace {

// Filters links, records the accepted ones and passes them to whichever opener is installed. The
// opener and the record share one mutex, and OpenURL copies the opener out under it and calls it
// after unlocking. An opener can therefore call back into UrlOpeners without deadlock, and the
// copied shared_ptr keeps it alive if Set replaces it meanwhile.
struct Openers {
    std::mutex mutex;
    std::shared_ptr<UrlOpener> opener;
    std::vector<std::string> opened;
};

Openers& State() {
    static Openers state;
    return state;
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

void UrlOpeners::Set(std::shared_ptr<UrlOpener> opener) {
    std::lock_guard lock(State().mutex);
    State().opener = std::move(opener);
}

std::shared_ptr<UrlOpener> UrlOpeners::Current() {
    std::lock_guard lock(State().mutex);
    return State().opener;
}

std::vector<std::string> UrlOpeners::opened() {
    std::lock_guard lock(State().mutex);
    return State().opened;
}

void UrlOpeners::ClearOpened() {
    std::lock_guard lock(State().mutex);
    State().opened.clear();
}

bool UrlOpeners::IsOpenable(const std::string& url) {
    // Without the unsigned cast, UTF-8 bytes would be negative where char is signed and count as
    // control characters.
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return false;
    for (const char* scheme : {"http://", "https://", "mailto:"})
        if (StartsWith(url, scheme) && url.size() > std::char_traits<char>::length(scheme)) return true;
    return false;
}

bool Application::OpenURL(const std::string& url) {
    // Links come from settings, but a link that could start a program or read a file never goes out.
    if (!UrlOpeners::IsOpenable(url)) {
        Debug::LogWarning("Application: '" + url + "' is not a web or mail link; it is not opened");
        return false;
    }
    std::shared_ptr<UrlOpener> opener;
    {
        std::lock_guard lock(State().mutex);
        // Recorded before the attempt, so a link the system then refuses is listed too.
        State().opened.push_back(url);
        opener = State().opener;
    }
    // With no opener installed, recording alone counts as success.
    if (!opener) return true;
    if (opener->Open(url)) return true;
    Debug::LogWarning("Application: the system could not open '" + url + "'");
    return false;
}

}  // namespace quorvel
