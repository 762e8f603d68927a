// Reading the language list and tables, changing language, and the missing-key policy.
#include "platform/localisation/language_manager.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/io/json_report.h"
#include "engine/io/resources.h"
#include "engine/log/debug.h"

namespace quorvel {

namespace {

// Gives out texts by key in the current language, then in English, then as the key itself. The
// first Instance call builds the one manager, which reads the language list and loads English as
// both the current and the fallback table. ChangeLanguage loads a whole new table before it
// replaces anything, and then tells its listeners. GetTextValue records missing keys so that each
// is logged once per language. The tables and that record are changed without a lock, so the
// manager cannot be shared freely between threads.
std::unique_ptr<LanguageManager>& Slot() {
    static std::unique_ptr<LanguageManager> manager;
    return manager;
}

// The path carries no extension; ".json" is added only to the name used in reports.
std::string FilePath(std::string_view code) {
    return std::string(LanguageManager::kFolder) + "/" + std::string(code);
}

// The text of an asset, or none (an image or sound of that name counts as none).
std::optional<std::string> LoadText(const std::string& path) {
    // Only the wrong asset type is turned into none; other exceptions pass through to the caller.
    try {
        return Resources::LoadText(path);
    } catch (const InvalidCastError&) {
        return std::nullopt;
    }
}

// A code is letters, digits and dashes: it names a file.
bool IsCode(std::string_view code) {
    // With slashes and dots excluded, a code from the list cannot point outside the folder. An
    // underscore fails too, so "pt_BR" must be written "pt-BR".
    return !code.empty() && code.size() <= 16 && std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

}  // namespace

LanguageManager& LanguageManager::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new LanguageManager());
    return *slot;
}

bool LanguageManager::HasInstance() {
    return static_cast<bool>(Slot());
}

void LanguageManager::DestroyInstance() {
    // References from Instance are dangling after this. The next Instance call builds a new
    // manager and reads the assets again.
    Slot().reset();
}

LanguageManager::LanguageManager() {
    ReadLanguageList();
    if (std::optional<Table> table = ReadTable(kFallbackLanguage)) {
        // Copied first, because the next line moves the table away. If English cannot be read,
        // both tables stay empty and GetTextValue answers with the keys.
        fallback_ = *table;
        texts_ = std::move(*table);
        current_ = kFallbackLanguage;
    }
}

void LanguageManager::ReadLanguageList() {
    const std::string path = FilePath("languages");
    JsonReport report("Localisation " + path + ".json");
    std::optional<std::string> text = LoadText(path);
    if (!text) {
        Debug::LogError(report.source() + ": not in the assets; only English is offered");
    } else if (std::optional<nlohmann::json> doc = report.Parse(*text)) {
        // A document that is not an object gives the end iterator, so the check below reports it
        // like a missing list and never dereferences it.
        const auto list = doc->is_object() ? doc->find("languages") : doc->end();
        if (list == doc->end() || !list->is_array()) {
            report.Error("/languages", "must be a list of {\"code\", \"englishName\", \"nativeName\"}");
        } else {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string at = JsonReport::Index("/languages", i);
                LanguageInfo info;
                const nlohmann::json& entry = (*list)[i];
                if (!entry.is_object()) {
                    report.Error(at, "must be {\"code\", \"englishName\", \"nativeName\"}");
                    continue;
                }
                report.Read(entry, "code", at, info.code);
                report.Read(entry, "englishName", at, info.englishName);
                report.Read(entry, "nativeName", at, info.nativeName);
                if (!IsCode(info.code)) {
                    report.Error(JsonReport::Member(at, "code"),
                                 "must be a language code such as \"de\" or \"pt-BR\"");
                    continue;
                }
                // The first entry of a code stays. The comparison is exact, so "de" and "DE" count
                // as two languages.
                if (IsLanguageSupported(info.code)) {
                    report.Error(JsonReport::Member(at, "code"), "'" + info.code + "' is listed twice");
                    continue;
                }
                // The name falls back to the English one and then to the code: an entry with only
                // the code "de" is listed as "de".
                if (info.nativeName.empty())
                    info.nativeName = info.englishName.empty() ? info.code : info.englishName;
                languages_.push_back(std::move(info));
            }
        }
    }
    report.LogErrors();
    // English is put at the front when the list lacks it or could not be read, so the list is
    // never empty.
    if (!IsLanguageSupported(kFallbackLanguage))
        languages_.insert(languages_.begin(), {kFallbackLanguage, "English", "English"});
}

std::optional<LanguageManager::Table> LanguageManager::ReadTable(std::string_view code) {
    const std::string path = FilePath(code);
    JsonReport report("Localisation " + path + ".json");
    std::optional<std::string> text = LoadText(path);
    if (!text) {
        Debug::LogError(report.source() + ": not in the assets");
        return std::nullopt;
    }
    std::optional<nlohmann::json> doc = report.Parse(*text);
    Table table;
    if (doc && !doc->is_object()) report.Error("", "must be an object of texts by key");
    if (doc && doc->is_object())
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            if (it.value().is_string())
                table.emplace(it.key(), it.value().get<std::string>());
            else
                report.Error(JsonReport::Member("", it.key()), "must be a text");
        }
    // Unlike the language list, where a bad entry is skipped, the report's result here accepts or
    // refuses the table as a whole.
    if (!report.LogErrors()) return std::nullopt;
    return table;
}

bool LanguageManager::IsLanguageSupported(std::string_view code) const {
    return std::any_of(languages_.begin(), languages_.end(),
                       [&](const LanguageInfo& l) { return l.code == code; });
}

// Null when current_ matches no listed language. The pointer goes into languages_, so it must not
// be kept beyond the manager's life.
const LanguageInfo* LanguageManager::currentLanguage() const {
    for (const LanguageInfo& l : languages_)
        if (l.code == current_) return &l;
    return nullptr;
}

std::string LanguageManager::currentLanguageCode() const {
    return current_;
}

// Nothing changes until both checks have passed, so a failed call leaves the old language fully in
// use. Choosing the current language again rereads its file and raises the event once more.
bool LanguageManager::ChangeLanguage(std::string_view code) {
    if (!IsLanguageSupported(code)) {
        Debug::LogError("Localisation: '" + std::string(code) + "' is not a supported language; '" +
                        current_ + "' stays");
        return false;
    }
    std::optional<Table> table = ReadTable(code);
    if (!table) {
        Debug::LogError("Localisation: the texts of '" + std::string(code) + "' cannot be used; '" +
                        current_ + "' stays");
        return false;
    }
    if (code == kFallbackLanguage) fallback_ = *table;
    texts_ = std::move(*table);
    current_ = std::string(code);
    // The record belongs to the old language; without this, a key missing in both would go
    // unreported for the new one.
    warned_.clear();
    // Raised last, so a listener that asks for texts already gets the new ones.
    OnChangeLanguage.Raise(*this);
    return true;
}

std::string LanguageManager::GetTextValue(std::string_view key) const {
    // An empty text counts as found and is returned as it is, with no fallback and no warning.
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    const bool once = std::find(warned_.begin(), warned_.end(), key) == warned_.end();
    if (once) warned_.emplace_back(key);
    if (auto it = fallback_.find(key); it != fallback_.end()) {
        if (once)
            Debug::LogWarning("Localisation: '" + std::string(key) + "' has no text in '" + current_ +
                              "'; the English text stands in");
        return it->second;
    }
    if (once)
        Debug::LogWarning("Localisation: no text for the key '" + std::string(key) + "'; the key is shown");
    return std::string(key);
}

// Looks at the current table only: a key that exists just in English gives false, though
// GetTextValue would return its English text.
bool LanguageManager::HasKey(std::string_view key) const {
    return texts_.find(key) != texts_.end();
}

std::vector<std::string> LanguageManager::keys() const {
    std::vector<std::string> out;
    for (const auto& [key, text] : texts_)
        out.push_back(key);
    return out;
}

// The first variable that is set and not empty decides, in the usual order of precedence for
// locales. For example, "pt_BR.UTF-8" is cut to "pt_BR" and becomes "pt-BR".
std::string LanguageManager::DeviceLanguageCode() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string v(value);
        v = v.substr(0, v.find_first_of(".@"));
        // The plain C locale names no language. It ends the search, so LC_ALL=C hides a LANG of
        // "de_DE".
        if (v == "C" || v == "POSIX") return {};
        std::replace(v.begin(), v.end(), '_', '-');
        return v;
    }
    return {};
}

std::optional<LanguageInfo> LanguageManager::GetDeviceCultureIfSupported() const {
    const std::string code = DeviceLanguageCode();
    if (code.empty()) return std::nullopt;
    // The full code is tried before its first part: "de-AT" falls back to "de". It does not work
    // the other way, so "pt" does not find "pt-BR".
    for (const std::string& candidate : {code, code.substr(0, code.find('-'))})
        for (const LanguageInfo& l : languages_)
            if (l.code == candidate) return l;
    return std::nullopt;
}

// Puts values[n] in place of {n}, so "{0} of {1}" with "3" and "10" gives "3 of 10". Inserted
// values are not scanned again, so braces inside them stay as they are.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i);
            // Allows one or two digits: "{12}" has a distance of 3 and passes, "{123}" has 4 and
            // stays as text. This also keeps the number small enough for stoi.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
                const std::string_view digits = pattern.substr(i + 1, close - i - 1);
                if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    const std::size_t index = static_cast<std::size_t>(std::stoi(std::string(digits)));
                    // A number without a value leaves the placeholder visible in the output: with
                    // a single value, "{1}" is copied as written.
                    if (index < values.size()) {
                        out += values[index];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace quorvel
