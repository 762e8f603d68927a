// Debug log dispatch: one mutex around the sink list and the stderr writer.
#include "engine/log/debug.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace quorvel {

namespace {

// Sends each message to stderr and then to the registered sinks in the order they were added, all
// under one mutex. A per-thread flag marks a thread that is already delivering, so a sink that
// logs is diverted to stderr instead of locking again. LogCapture is itself such a sink: it
// registers on construction, stores copies under its own mutex and unregisters on destruction.
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<Debug::SinkToken, Debug::Sink>> sinks;
    Debug::SinkToken nextToken = 1;
    int consoleMutes = 0;
    std::atomic<bool> enabled{true};
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: threads may log during exit
    return *state;
}

// Per thread, so other threads logging at the same time still wait for the mutex and reach the
// sinks.
thread_local bool insideSink = false;

void WriteConsole(LogType type, std::string_view message) {
    std::string line;
    const std::string_view prefix = Debug::Prefix(type);
    // The extra byte is for the newline; the whole line goes out in a single fwrite.
    line.reserve(prefix.size() + message.size() + 1);
    line.append(prefix).append(message).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::string_view Debug::Prefix(LogType type) {
    switch (type) {
        case LogType::Info:
            return "[info] ";
        case LogType::Warning:
            return "[warning] ";
        case LogType::Error:
            return "[error] ";
        case LogType::Exception:
            return "[exception] ";
    }
    // Reached only by a value cast from outside the enum.
    return "[log] ";
}

void Debug::Log(std::string_view message) {
    Write(LogType::Info, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogType::Error, message);
}

void Debug::LogException(const std::exception& e) {
    std::string text = "Exception: ";
    text += e.what();
    Write(LogType::Exception, text);
}

void Debug::Write(LogType type, std::string_view message) {
    LogState& s = State();
    // Tested before locking, so a disabled logger costs no wait on the mutex.
    if (!s.enabled.load(std::memory_order_relaxed)) return;
    if (insideSink) {
        // A sink logged: this thread holds the mutex already, so write straight to stderr.
        if (s.consoleMutes == 0) WriteConsole(type, message);
        return;
    }
    std::lock_guard lock(s.mutex);
    // The destructor clears the flag even when an exception leaves this scope. Declared after the
    // lock, it is destroyed first, so the flag is down before the mutex is released.
    struct Inside {
        Inside() { insideSink = true; }
        ~Inside() { insideSink = false; }
    } inside;
    if (s.consoleMutes == 0) WriteConsole(type, message);
    for (auto& [token, sink] : s.sinks) {
        try {
            sink(type, message);
        } catch (...) {
            // A broken sink must not take the caller down, nor starve the other sinks.
        }
    }
}

void Debug::SetLoggerEnabled(bool enabled) {
    State().enabled.store(enabled);
}
bool Debug::IsLoggerEnabled() {
    return State().enabled.load();
}

Debug::SinkToken Debug::AddSink(Sink sink) {
    // Tokens start at 1, so 0 can stand for "not registered".
    if (!sink) return 0;
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const SinkToken token = s.nextToken++;
    s.sinks.emplace_back(token, std::move(sink));
    return token;
}

// Waits for any delivery running on another thread, so once this returns the removed sink is no
// longer being called.
bool Debug::RemoveSink(SinkToken token) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (auto it = s.sinks.begin(); it != s.sinks.end(); ++it) {
        if (it->first == token) {
            s.sinks.erase(it);
            return true;
        }
    }
    return false;
}

void Debug::MuteConsole(bool mute) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Counted so that mutes nest: with two muting captures alive the count is 2, and stderr
    // returns only when both are gone. The clamp keeps a surplus unmute from cancelling a later
    // mute.
    s.consoleMutes += mute ? 1 : -1;
    if (s.consoleMutes < 0) s.consoleMutes = 0;
}

LogCapture::LogCapture(bool muteConsole) : muted_(muteConsole) {
    token_ = Debug::AddSink([this](LogType type, std::string_view text) {
        std::lock_guard lock(mutex_);
        // The view need not outlive the call, so the text is copied.
        entries_.push_back({type, std::string(text)});
    });
    if (muted_) Debug::MuteConsole(true);
}

LogCapture::~LogCapture() {
    // Must come before the members are destroyed, because the sink holds a raw this pointer.
    Debug::RemoveSink(token_);
    if (muted_) Debug::MuteConsole(false);
}

std::vector<LogCapture::Entry> LogCapture::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool LogCapture::Contains(LogType type, std::string_view substring) const {
    std::lock_guard lock(mutex_);
    for (const Entry& e : entries_) {
        // An empty substring matches any entry of the given type.
        if (e.type == type && e.text.find(substring) != std::string::npos) return true;
    }
    return false;
}

std::size_t LogCapture::Count(LogType type) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const Entry& e : entries_)
        n += e.type == type ? 1 : 0;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace quorvel
