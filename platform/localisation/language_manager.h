// LanguageManager: the game's texts by key in the current language. The languages and their tables are
// data under assets/localisation/ (languages.json lists them; <code>.json holds one language's texts);
// English is loaded first and stands in for any key another language lacks. Main thread only.
//
//   LanguageManager& texts = LanguageManager::Instance();
//   texts.ChangeLanguage("de");                      // an unknown or broken language keeps the old one
//   label->SetText(texts.GetTextValue("common.ok"));
//   texts.OnChangeLanguage.Add(...);                 // raised after every language change
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/event.h"

namespace quorvel {

struct LanguageInfo {
    std::string code;         // "en", "de", "pt-BR"
    std::string englishName;  // "German"
    std::string nativeName;   // "Deutsch": what the language choice shows
};

class LanguageManager {
  public:
    static constexpr const char* kFallbackLanguage = "en";
    static constexpr const char* kFolder = "localisation";

    // Made on first use: reads the language list and loads the fallback language.
    static LanguageManager& Instance();
    // Whether it was made (it is never made just to ask).
    static bool HasInstance();
    // Forgets the manager (tests, shutdown); the next Instance reads the files again.
    static void DestroyInstance();

    const std::vector<LanguageInfo>& supportedLanguages() const { return languages_; }
    bool IsLanguageSupported(std::string_view code) const;
    // None before a language was loaded (no table could be read at all).
    const LanguageInfo* currentLanguage() const;
    std::string currentLanguageCode() const;

    // Loads the language's table and raises OnChangeLanguage. A code not in the list, or a table that
    // cannot be read, is an error: the language loaded before stays, and false comes back.
    bool ChangeLanguage(std::string_view code);

    // The text of the key in the current language; a key it lacks shows the English text, and a key
    // no table has shows the key itself (each logged once as a warning).
    std::string GetTextValue(std::string_view key) const;
    // The current language's table has the key (the English stand-in does not count).
    bool HasKey(std::string_view key) const;
    std::vector<std::string> keys() const;

    // The device's language when it is one of the supported ones: its full code ("pt-BR") or its
    // language alone ("pt"), from the locale of the environment (LC_ALL, LC_MESSAGES, LANG).
    std::optional<LanguageInfo> GetDeviceCultureIfSupported() const;
    // "de-DE" from "de_DE.UTF-8"; empty for none, "C" or "POSIX".
    static std::string DeviceLanguageCode();

    Event<LanguageManager&> OnChangeLanguage;

    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

  private:
    using Table = std::map<std::string, std::string, std::less<>>;
    LanguageManager();
    void ReadLanguageList();
    // The table of a language file; none (with errors naming the file and the key) when it is broken.
    static std::optional<Table> ReadTable(std::string_view code);

    std::vector<LanguageInfo> languages_;
    std::string current_;
    Table texts_;
    Table fallback_;
    mutable std::vector<std::string> warned_;
};

// Fills the numbered places of a text: "{0} coins" with {"25"} is "25 coins". A place without a value
// and braces around anything else stay as they are.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& values);

}  // namespace quorvel
