// Fonts by language: the table's look-up, the label that follows a language change, and the table a
// scene without one gets from its prefab file.
#include "ui/framework/localized_fonts.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "platform/localisation/language_manager.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/screen_prefab_types.h"

namespace quorvel {
namespace {

// Checks that a language code leads to the right font, both straight from the font table and
// through a label that follows the language manager. Table builds a small table with a default
// font and a repeated code; tests that need the prefab's table leave it out and ask for the
// instance instead. The language manager is a singleton, so it is destroyed before and after each
// test to keep one test's language out of the next.
class LocalizedFontsTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterScreenPrefabTypes();
        LanguageManager::DestroyInstance();
    }
    void TearDown() override {
        LanguageManager::DestroyInstance();
        EngineTest::TearDown();
    }
    static Ref<LanguageFontTable> Table() {
        Ref<LanguageFontTable> table = GameObject::Create("Fonts")->AddComponent<LanguageFontTable>();
        table->defaultFont = Fonts::Get("DejaVuSans");
        // "de" is listed twice with different fonts, so a look-up that took the last match would
        // give the bold font and fail.
        table->entries = {{"de", Fonts::Get("DejaVuSerif")},
                          {"ru", Fonts::Get("DejaVuSansMono")},
                          {"de", Fonts::Get("DejaVuSans-Bold")}};
        return table;
    }
};

TEST_F(LocalizedFontsTest, TheFirstEntryOfACodeWinsAndOtherCodesGetTheDefault) {
    Ref<LanguageFontTable> table = Table();
    const struct {
        const char* code;
        // "DE" gets the default although "de" has an entry, so codes match by exact case. An
        // unlisted code and the empty one fall back the same way.
        const char* font;
    } cases[] = {{"de", "DejaVuSerif"}, {"ru", "DejaVuSansMono"}, {"es", "DejaVuSans"}, {"DE", "DejaVuSans"},
                 {"", "DejaVuSans"}};
    for (const auto& c : cases)
        EXPECT_EQ(table->FontFor(c.code), Fonts::Get(c.font)) << "'" << c.code << "'";
    EXPECT_EQ(LanguageFontTable::Instance(), table) << "the scene's own table";
}

TEST_F(LocalizedFontsTest, ALabelTakesTheCurrentLanguagesFontAndFollowsAChange) {
    Ref<LanguageFontTable> table = Table();
    ASSERT_TRUE(LanguageManager::Instance().ChangeLanguage("ru"));
    Ref<GameObject> object = GameObject::Create("Caption");
    Ref<TextLabel> text = object->AddComponent<TextLabel>();
    object->AddComponent<LocalizedFontLabel>();
    // The label takes its first font within this frame; the later changes are checked with no
    // frame between.
    Engine::RunFrame();
    EXPECT_EQ(text->font(), Fonts::Get("DejaVuSansMono"));
    ASSERT_TRUE(LanguageManager::Instance().ChangeLanguage("de"));
    EXPECT_EQ(text->font(), Fonts::Get("DejaVuSerif")) << "at once";
    ASSERT_TRUE(LanguageManager::Instance().ChangeLanguage("en"));
    EXPECT_EQ(text->font(), Fonts::Get("DejaVuSans"));
    // Destroyed at once, not at the end of a frame, so the language change right after it already
    // runs without the label.
    DestroyImmediate(Ref<Object>(object));
    EXPECT_TRUE(LanguageManager::Instance().ChangeLanguage("de")) << "a destroyed label is not called";
}

TEST_F(LocalizedFontsTest, ASceneWithoutATableGetsOneFromItsPrefabFile) {
    // No table was made in this scene, so asking for the instance is what creates it.
    Ref<LanguageFontTable> table = LanguageFontTable::Instance();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->defaultFont, Fonts::Default());
    EXPECT_EQ(table->FontFor("ru"), Fonts::Get("DejaVuSansCondensed"));
    EXPECT_EQ(LanguageFontTable::Instance(), table) << "cached";
    // Goes through CurrentFont, which follows the language just set, so each font file is checked
    // by the path a label would need.
    for (const char* code : {"en", "de", "es", "ru"}) {
        ASSERT_TRUE(LanguageManager::Instance().ChangeLanguage(code));
        EXPECT_TRUE(LanguageFontTable::CurrentFont()->available()) << code << ": the font file is installed";
    }
}

}  // namespace
}  // namespace quorvel
