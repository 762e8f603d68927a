// PlayerPrefs storage: a typed map under a mutex, read from and written to JSON.
// File layout: {"version": 1, "prefs": {"<key>": {"type": "int"|"float"|"string", "value": ...}}};
// non-finite floats are stored as the strings "NaN", "Infinity", "-Infinity".
#include "engine/io/player_prefs.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

#include "engine/io/application.h"
#include "engine/io/files.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace {

using json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

// The mutex guards the other three fields. While loaded is false, values is empty and the next
// call through WithPrefs fills it from the file.
struct PrefsState {
    std::mutex mutex;
    bool loaded = false;
    // Fixed when the prefs are loaded, and Save writes there. A data folder changed later takes
    // effect only after Reload.
    std::string path;
    // std::less<> allows lookups by string_view without building a string for each one.
    std::map<std::string, Value, std::less<>> values;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

// Log lines gathered under the lock and written after it, so a log sink may itself use PlayerPrefs.
struct Pending {
    // The destructor writes these lines, so a Pending must be declared before the lock it has to
    // outlive.
    std::vector<std::pair<LogType, std::string>> lines;
    void Add(LogType type, std::string text) { lines.emplace_back(type, std::move(text)); }
    ~Pending() {
        for (auto& [type, text] : lines)
            Debug::Write(type, text);
    }
};

std::string PrefsPath() {
    return Files::Combine(Application::persistentDataPath(), PlayerPrefs::kFileName);
}

json FloatToJson(float f) {
    // JSON has no number for these values, so they travel as strings that FloatFromJson turns
    // back.
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    // Shortest text that reads back as the same float, so the file shows 0.1 rather than 0.100000001.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, f);
    // 0.1f prints as "0.1", which parses to the double 0.1 and narrows back to the same float, so
    // 0.1 is stored. If that round trip ever missed, the exact widened value below is used
    // instead.
    double d = 0.0;
    if (written.ec == std::errc() && std::from_chars(buffer, written.ptr, d).ec == std::errc() &&
        static_cast<float>(d) == f) {
        return d;
    }
    return static_cast<double>(f);
}

std::optional<float> FloatFromJson(const json& j) {
    if (j.is_number()) return static_cast<float>(j.get<double>());
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

// nullopt when the document is not a prefs file.
std::optional<std::map<std::string, Value, std::less<>>> Decode(const std::string& text) {
    // With exceptions off, a syntax error comes back as a discarded value.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto prefs = doc.find("prefs");
    if (prefs == doc.end() || !prefs->is_object()) return std::nullopt;
    std::map<std::string, Value, std::less<>> values;
    // All or nothing: a single entry with an unknown type or a mismatched value refuses the whole
    // file, which LoadLocked then moves aside. The "version" member is not looked at.
    for (const auto& [key, entry] : prefs->items()) {
        if (!entry.is_object()) return std::nullopt;
        const auto type = entry.find("type");
        const auto value = entry.find("value");
        if (type == entry.end() || value == entry.end() || !type->is_string()) return std::nullopt;
        const auto& name = type->get_ref<const std::string&>();
        if (name == "int" && value->is_number_integer()) {
            const auto v = value->get<std::int64_t>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return std::nullopt;
            values.emplace(key, static_cast<int>(v));
        } else if (name == "float" && FloatFromJson(*value)) {
            values.emplace(key, *FloatFromJson(*value));
        } else if (name == "string" && value->is_string()) {
            values.emplace(key, value->get<std::string>());
        } else {
            return std::nullopt;
        }
    }
    return values;
}

void MoveDamagedAside(const std::string& path, const std::string& what, Pending& log) {
    // Kept for inspection instead of being overwritten on the next Save.
    const std::string aside = path + ".bad";
    std::error_code ec;
    // rename() replaces an earlier ".bad" file, so only the latest damaged one is kept.
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        log.Add(LogType::Warning, "PlayerPrefs: " + path + " " + what + " and could not be moved aside (" +
                                      ec.message() + "); starting with empty prefs");
    } else {
        log.Add(LogType::Warning,
                "PlayerPrefs: " + path + " " + what + "; kept as " + aside + ", starting with empty prefs");
    }
}

// The caller holds s.mutex. Whatever happens to the file, the state ends up loaded, with empty
// values if nothing could be read.
void LoadLocked(PrefsState& s, const std::string& path, Pending& log) {
    s.values.clear();
    s.path = path;
    // Set before reading, so that a missing or damaged file is not tried again on each call.
    s.loaded = true;
    if (!Files::Exists(path)) return;
    std::string why;
    const auto text = Files::ReadAllText(path, PlayerPrefs::kMaxFileBytes, &why);
    if (!text) {
        // A FIFO, a folder or an oversized file in its place: not read, and not overwritten either.
        MoveDamagedAside(path, "cannot be read (" + why + ")", log);
        return;
    }
    if (auto values = Decode(*text)) {
        s.values = std::move(*values);
        return;
    }
    MoveDamagedAside(path, "is damaged", log);
}

std::atomic<bool>& WritesDisabled() {
    static std::atomic<bool> disabled{false};
    return disabled;
}

// Runs f(state) under the lock with the prefs loaded, then writes any pending log lines.
template <class F>
auto WithPrefs(F&& f) {
    PrefsState& s = State();
    // Declared before the lock and so destroyed after it: the mutex is free by the time the lines
    // are written.
    Pending log;
    std::unique_lock lock(s.mutex);
    if (!s.loaded) {
        // The data folder is resolved outside the lock: it may log.
        lock.unlock();
        const std::string path = PrefsPath();
        lock.lock();
        // Another thread may have loaded the prefs while the lock was open; loading again would
        // throw away values set since then.
        if (!s.loaded) LoadLocked(s, path, log);
    }
    // f runs with the mutex held, and the mutex is not recursive, so f must not call WithPrefs or
    // any PlayerPrefs method that uses it.
    return f(s, log);
}

template <class T>
T GetTyped(std::string_view key, T defaultValue) {
    return WithPrefs([&](PrefsState& s, Pending&) -> T {
        const auto it = s.values.find(key);
        if (it == s.values.end()) return defaultValue;
        // Nothing is converted between types: after SetInt("a", 3), GetFloat("a", 1.5f) returns
        // 1.5, just as for a missing key.
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : defaultValue;
    });
}

// Changes memory only; the file follows at the next Save. A key may change its type, since the
// whole variant is replaced.
void SetValue(std::string_view key, Value value) {
    WithPrefs([&](PrefsState& s, Pending&) {
        const auto it = s.values.find(key);
        if (it == s.values.end()) {
            s.values.emplace(std::string(key), std::move(value));
        } else {
            it->second = std::move(value);
        }
    });
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return GetTyped<int>(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    // The argument's own type picks the alternative in Value, and with it the "type" that Save
    // writes.
    SetValue(key, value);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return GetTyped<float>(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    SetValue(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return GetTyped<std::string>(key, std::string(defaultValue));
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    SetValue(key, std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return WithPrefs([&](PrefsState& s, Pending&) { return s.values.find(key) != s.values.end(); });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    WithPrefs([&](PrefsState& s, Pending&) {
        const auto it = s.values.find(key);
        if (it != s.values.end()) s.values.erase(it);
    });
}

void PlayerPrefs::DeleteAll() {
    WithPrefs([](PrefsState& s, Pending&) { s.values.clear(); });
}

void PlayerPrefs::DisableWriting(bool disabled) {
    WritesDisabled().store(disabled);
}

bool PlayerPrefs::Save() {
    // With writing disabled the call reports success without loading or touching anything; the
    // values in memory can still be read and changed.
    if (WritesDisabled().load()) return true;
    // The mutex is held through the disk write and its fsync, so other threads' reads and sets
    // wait until it is done.
    return WithPrefs([](PrefsState& s, Pending& log) {
        json prefs = json::object();
        for (const auto& [key, value] : s.values) {
            json entry;
            if (const int* i = std::get_if<int>(&value)) {
                // A braced list whose elements are all pairs starting with a string becomes a JSON
                // object, here with the members "type" and "value".
                entry = {{"type", "int"}, {"value", *i}};
            } else if (const float* f = std::get_if<float>(&value)) {
                entry = {{"type", "float"}, {"value", FloatToJson(*f)}};
            } else {
                entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
            }
            prefs[key] = std::move(entry);
        }
        const json doc = {{"version", 1}, {"prefs", std::move(prefs)}};
        std::string text;
        try {
            // dump() throws on invalid UTF-8, which the setters do not check for.
            text = doc.dump(2);
        } catch (const json::type_error&) {
            // Only invalid UTF-8 gets here; write what can be written rather than nothing.
            text = doc.dump(2, ' ', false, json::error_handler_t::replace);
            log.Add(LogType::Warning,
                    "PlayerPrefs: a key or value is not valid UTF-8; bad bytes were replaced");
        }
        text += '\n';
        const std::filesystem::path target(s.path);
        // The folder may have vanished since loading. A failure here is not checked because the
        // write below then fails and is reported.
        Files::CreateDirectories(target.parent_path());
        if (!Files::AtomicWrite(target, text)) {
            log.Add(LogType::Error, "PlayerPrefs: could not write " + s.path);
            return false;
        }
        return true;
    });
}

void PlayerPrefs::Reload() {
    // The file is read again on the next use, from whatever folder is current then.
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    // Changes that were not saved are dropped here.
    s.values.clear();
    s.loaded = false;
}

}  // namespace quorvel
