// Localisation: the game's own tables (every language has every English key), changing language and
// its event, an unknown or broken language keeping the previous one, the missing-key policy, the
// device's language, the localised text component and filling numbered places.
#include "platform/localisation/language_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/resources.h"
#include "engine/object/game_object.h"
#include "platform/localisation/localized_text.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Runs the language manager and the text component against the game's own tables or small ones
// written to a temporary folder. Each test starts with no manager, so the first Instance() call
// builds a new one from the current resource root. UseTables therefore comes before that call in
// the test that needs its own tables. The tests then change language and look at the returned
// texts, the change event and log_, where refusals and missing keys are reported. The free
// function FormatText is tested without the fixture.
class LanguageManagerTest : public testing::EngineTest {
  protected:
    // The singleton outlives a single test, so any manager left behind is dropped once the engine
    // is set up.
    void SetUp() override {
        EngineTest::SetUp();
        LanguageManager::DestroyInstance();
    }
    // Reverse order of SetUp: the manager goes while the engine still exists.
    void TearDown() override {
        LanguageManager::DestroyInstance();
        EngineTest::TearDown();
    }

    // Replaces the assets with a small set of tables written here.
    void UseTables(const std::vector<std::pair<std::string, std::string>>& files) {
        folder_ = std::make_unique<testing::TempFolder>();
        for (const auto& [name, text] : files) {
            const std::filesystem::path file = folder_->path() / "localisation" / (name + ".json");
            std::filesystem::create_directories(file.parent_path());
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before anything reads it.
            std::ofstream(file) << text;
        }
        Resources::SetRoot(folder_->str());
    }

    // Keeps the written tables on disk until the fixture is destroyed, which is after TearDown.
    // Stays null in tests that use the game's own assets.
    std::unique_ptr<testing::TempFolder> folder_;
};

TEST_F(LanguageManagerTest, TheGamesLanguagesEachTranslateEveryEnglishKey) {
    LanguageManager& m = LanguageManager::Instance();
    std::vector<std::string> natives;
    for (const LanguageInfo& l : m.supportedLanguages())
        natives.push_back(l.code + " " + l.nativeName);
    EXPECT_EQ(natives, (std::vector<std::string>{"en English", "de Deutsch", "es Español", "ru Русский"}));
    EXPECT_EQ(m.currentLanguageCode(), "en");
    // Taken as a copy while English is current, because keys() follows the language and the loop
    // below changes it.
    const std::vector<std::string> english = m.keys();
    EXPECT_FALSE(english.empty());
    for (const LanguageInfo& l : m.supportedLanguages()) {
        SCOPED_TRACE(l.code);
        ASSERT_TRUE(m.ChangeLanguage(l.code));
        // Equality works both ways: a language may neither lack an English key nor have one that
        // English doesn't.
        EXPECT_EQ(m.keys(), english);
        for (const std::string& key : english)
            EXPECT_FALSE(m.GetTextValue(key).empty()) << key;
    }
    EXPECT_EQ(log_->Count(LogType::Warning) + log_->Count(LogType::Error), 0u);
}

TEST_F(LanguageManagerTest, ChangingLanguageRaisesTheEventAndAnUnknownOneKeepsThePrevious) {
    LanguageManager& m = LanguageManager::Instance();
    std::vector<std::string> changes;
    // The listener asks the manager for its code, so this also pins the order: the new language is
    // already current when the event is raised.
    m.OnChangeLanguage.Add(
        [&](LanguageManager& manager) { changes.push_back(manager.currentLanguageCode()); });
    EXPECT_TRUE(m.ChangeLanguage("de"));
    EXPECT_EQ(m.GetTextValue("common.cancel"), "Abbrechen");
    EXPECT_EQ(m.currentLanguage()->nativeName, "Deutsch");

    EXPECT_FALSE(m.ChangeLanguage("xx"));
    EXPECT_TRUE(log_->Contains(LogType::Error, "'xx' is not a supported language; 'de' stays"));
    // A code shaped like a path is refused like any unknown one, although an English table exists.
    EXPECT_FALSE(m.ChangeLanguage("../en"));
    EXPECT_EQ(m.currentLanguageCode(), "de");
    EXPECT_EQ(m.GetTextValue("common.cancel"), "Abbrechen");
    // One entry only: the two refused changes raised no event.
    EXPECT_EQ(changes, (std::vector<std::string>{"de"}));
}

TEST_F(LanguageManagerTest, ABrokenTableIsRefusedWithItsFileAndKeyAndMissingKeysFallBack) {
    UseTables({{"languages", R"({"languages": [{"code": "en", "nativeName": "English"},
                                              {"code": "fr", "nativeName": "Français"},
                                              {"code": "it", "nativeName": "Italiano"},
                                              {"code": "nl", "nativeName": "Nederlands"}]})"},
               {"en", R"({"hello": "Hello", "bye": "Goodbye"})"},
               {"fr", R"({"hello": "Bonjour"})"},
               {"it", R"({"hello": 5})"},
               {"nl", "{\"hello\": \"Hallo\",\n\"bye\" \"Dag\"}"}});
    LanguageManager& m = LanguageManager::Instance();
    // French has no "bye", yet it loads: a missing key is a matter for lookup, not a reason to
    // refuse a table.
    ASSERT_TRUE(m.ChangeLanguage("fr"));
    EXPECT_FALSE(m.ChangeLanguage("it"));
    EXPECT_TRUE(log_->Contains(LogType::Error, "Localisation localisation/it.json: /hello: must be a text"));
    EXPECT_FALSE(m.ChangeLanguage("nl"));
    // The place is where the parser stopped: the end of the string that came instead of a colon.
    EXPECT_TRUE(log_->Contains(LogType::Error,
                               "Localisation localisation/nl.json: not valid JSON at line 2, column 11"));
    EXPECT_EQ(m.currentLanguageCode(), "fr");

    // A key French lacks shows the English text; a key nobody has shows itself; each is said once.
    log_->Clear();
    EXPECT_EQ(m.GetTextValue("bye"), "Goodbye");
    // HasKey answers for the current language alone, even though the lookup above found an English
    // text.
    EXPECT_FALSE(m.HasKey("bye"));
    EXPECT_EQ(m.GetTextValue("nowhere"), "nowhere");
    EXPECT_EQ(m.GetTextValue("bye"), "Goodbye");
    // Three lookups but two warnings: one for "bye", whose second lookup is silent, and one for
    // "nowhere".
    EXPECT_EQ(log_->Count(LogType::Warning), 2u);
}

// Replaces the three locale variables for the length of a scope. All are cleared first, so a case
// sees just the values it lists and not those of the machine running the test.
struct ScopedLocale {
    explicit ScopedLocale(std::vector<std::pair<const char*, const char*>> values) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            // The value is copied into a string before unsetenv, since the pointer from getenv may
            // not survive a change to the environment.
            const char* v = std::getenv(name);
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
        for (const auto& [name, value] : values)
            setenv(name, value, 1);
    }
    ~ScopedLocale() {
        // Tests whether a value was saved, not whether it is empty, so a variable that was set to
        // "" comes back as "" and is not removed.
        for (const auto& [name, value] : saved)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(LanguageManagerTest, TheDevicesLanguageCountsWhenItIsSupported) {
    LanguageManager& m = LanguageManager::Instance();
    struct Case {
        std::vector<std::pair<const char*, const char*>> env;
        const char* expected;  // none: ""
    };
    // The language is the part before the underscore, so de_DE.UTF-8 gives de. LC_ALL outranks
    // LANG, and an unsupported language or the C locale gives none.
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "es"}}, "es"},
        {{{"LANG", "fr_FR.UTF-8"}}, ""},
        {{{"LANG", "C"}}, ""},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "ru_RU.UTF-8"}}, "ru"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // One manager serves all cases, so the environment has to be read on each call and not
        // remembered from its creation.
        ScopedLocale locale(c.env);
        std::optional<LanguageInfo> device = m.GetDeviceCultureIfSupported();
        EXPECT_EQ(device ? device->code : std::string(), c.expected);
    }
}

TEST_F(LanguageManagerTest, ALocalisedTextFollowsTheLanguageAndLetsGoWhenDestroyed) {
    LanguageManager& m = LanguageManager::Instance();
    Ref<GameObject> object = GameObject::Create("Caption");
    Ref<TextLabel> label = object->AddComponent<TextLabel>();
    Ref<LocalizedText> text = object->AddComponent<LocalizedText>();
    text->SetKey("common.continue");
    EXPECT_EQ(label->text(), "Continue");
    m.ChangeLanguage("ru");
    EXPECT_EQ(label->text(), "Продолжить");

    // Off, it misses the change, and catches up when it is on again.
    object->SetActive(false);
    m.ChangeLanguage("es");
    EXPECT_EQ(label->text(), "Продолжить");
    object->SetActive(true);
    EXPECT_EQ(label->text(), "Continuar");

    const std::size_t listeners = m.OnChangeLanguage.size();
    DestroyImmediate(object);
    // DestroyImmediate needs no frame to take effect. Exactly one listener must go, or the event
    // would later call into a destroyed component.
    EXPECT_EQ(m.OnChangeLanguage.size(), listeners - 1);
}

TEST(FormatText, FillsNumberedPlacesAndLeavesTheRest) {
    EXPECT_EQ(FormatText("{0} coins", {"25"}), "25 coins");
    // Places count from zero and may come in any order or repeat: {1} is "3" both times.
    EXPECT_EQ(FormatText("{1} of {0}, {1}", {"9", "3"}), "3 of 9, 3");
    // With one argument {2} is out of range, {x} is no number, {} is empty and {0 is never closed.
    // Each stays as written.
    EXPECT_EQ(FormatText("{2} {x} {} {0", {"a"}), "{2} {x} {} {0");
}

}  // namespace
}  // namespace quorvel
