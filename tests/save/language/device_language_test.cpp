// The device language: the locale read in place of the device's list, and the variant categories.
#include "save/language/device_language.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/native/native_platform_helpers.h"
#include "tests/engine/io/scoped_env.h"

namespace quorvel {
namespace {

using testing_io::ScopedEnv;

// A null field leaves its variable unset, while an empty string sets it to nothing. The lookup
// passes over both, which the de_DE case shows.
struct Locale {
    const char* all;
    const char* messages;
    const char* lang;
};

std::optional<std::string> PreferredUnder(const Locale& locale) {
    // LANGUAGE is cleared as well, so the settings of the machine running the tests do not decide
    // the result. The guards are locals and stay in force until the call has returned.
    ScopedEnv list("LANGUAGE", nullptr), all("LC_ALL", locale.all), messages("LC_MESSAGES", locale.messages),
        lang("LANG", locale.lang);
    return DeviceLanguage::GetPreferred();
}

TEST(DeviceLanguageTest, ThePreferredLanguageIsTheFirstSetLocaleAsATag) {
    struct Case {
        Locale locale;
        std::optional<std::string> expected;
    };
    // LC_ALL comes before LC_MESSAGES, and that before LANG. From pt_BR.UTF-8 the encoding is cut
    // and the underscore becomes a hyphen. A "C" locale ends the search: en_US behind it is not
    // used. Malformed names give no language.
    const Case cases[] = {
        {{nullptr, nullptr, nullptr}, std::nullopt},
        {{nullptr, nullptr, "pt_BR.UTF-8"}, "pt-BR"},
        {{nullptr, "zh_TW.UTF-8", "en_US"}, "zh-TW"},
        {{"", nullptr, "de_DE@euro"}, "de-DE"},
        {{"fr", "zh_TW", "en_US"}, "fr"},
        {{"C", nullptr, "en_US"}, std::nullopt},
        {{"C.UTF-8", nullptr, nullptr}, std::nullopt},
        {{nullptr, nullptr, "POSIX"}, std::nullopt},
        {{nullptr, nullptr, ".UTF-8"}, std::nullopt},
        {{nullptr, nullptr, "en_US;rm -rf"}, std::nullopt},
        {{nullptr, nullptr, "_"}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A null pointer must not be appended to a std::string, so unset variables are shown as
        // "-".
        SCOPED_TRACE(std::string(c.locale.all ? c.locale.all : "-") + " / " +
                     (c.locale.messages ? c.locale.messages : "-") + " / " +
                     (c.locale.lang ? c.locale.lang : "-"));
        EXPECT_EQ(PreferredUnder(c.locale), c.expected);
    }
}

TEST(DeviceLanguageTest, TheNativeBufferIsTheCallersCopy) {
    ScopedEnv list("LANGUAGE", nullptr), all("LC_ALL", "ja_JP.UTF-8");
    // The caller owns each returned buffer and gives it back through FreeText, which also accepts
    // null.
    char* first = NativePlatformHelpers::GetPreferredLanguage();
    char* second = NativePlatformHelpers::GetPreferredLanguage();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "each call allocates";
    EXPECT_STREQ(first, "ja-JP");
    NativePlatformHelpers::FreeText(first);
    NativePlatformHelpers::FreeText(second);
    NativePlatformHelpers::FreeText(nullptr);
}

TEST(DeviceLanguageTest, TheFirstFragmentFoundInTheTagDecidesTheCategory) {
    struct Case {
        const char* tag;
        int category;
    };
    // Matching is by substring and by case, so "ZH-CN" falls to 0, as does "zh-HK", for which no
    // fragment exists.
    const Case cases[] = {
        {"zh-Hans-CN", 1},      {"zh-Hant-CN", 2},  // the script is tested before the region
        {"zh-Hans-zh-Hant", 1}, {"zh-CN", 1},      {"zh-SG", 1}, {"zh-MY", 1}, {"zh-TW", 2},
        {"x-zh-TW-y", 2},  // anywhere in the tag
        {"zh-HK", 0},           {"zh", 0},         {"en-US", 0}, {"ZH-CN", 0}, {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceLanguage::CategoryOf(c.tag), c.category) << c.tag;

    {
        ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
        EXPECT_EQ(DeviceLanguage::GetCategory(), 0) << "no language at all";
    }
    // The whole path: zh_TW.UTF-8 becomes the tag zh-TW, which gives category 2.
    ScopedEnv list("LANGUAGE", nullptr), all("LC_ALL", "zh_TW.UTF-8");
    EXPECT_EQ(DeviceLanguage::GetCategory(), 2);
}

}  // namespace
}  // namespace quorvel
