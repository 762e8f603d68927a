// The native functions: the region answer from the locale's country, delivered as a message a frame
// later; the preferred-language list; the copies the caller frees; the microphone and the feature gate.
#include "platform/native/native_platform_helpers.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "tests/engine/io/scoped_env.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using testing_io::ScopedEnv;

// Sets the locale variables of the process and checks what the native functions derive from them.
// A case lists its values in a Locale, and Env holds them in place for a scope. The region answer
// travels by message: SendRegionToAdvertManager queues it, Engine::RunFrame delivers it and
// RegionReceiver records it. Strings returned as char* belong to the caller and go back through
// FreeCString.
struct Locale {
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
};

// Takes the fields in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG. The cases are written by
// position, so reordering Locale would silently change their meaning.
struct Env {
    explicit Env(const Locale& l)
        : language("LANGUAGE", l.language), all("LC_ALL", l.all), messages("LC_MESSAGES", l.messages),
          lang("LANG", l.lang) {}
    ScopedEnv language, all, messages, lang;
};

class RegionReceiver : public Behaviour {
  public:
    std::vector<std::string> received;

  protected:
    void Awake() override {
        // Registered in Awake, so the component has to be on its object before the frame that
        // delivers the message.
        OnMessage<std::string>(NativePlatformHelpers::kRegionMessage,
                               [this](const std::string& text) { received.push_back(text); });
    }
};

using NativeRegionTest = testing::EngineTest;

TEST_F(NativeRegionTest, TheCountryOfTheLocaleDecidesTheRegionMessage) {
    struct Case {
        Locale locale;
        const char* message;
    };
    // LC_ALL outranks LANG, so zh_CN over en_GB gives "1". The encoding after the dot is ignored,
    // and the country must be exactly CN, so zh_HK and a bare zh give "0".
    const Case cases[] = {
        {{nullptr, nullptr, nullptr, "zh_CN.UTF-8"}, "1"},
        {{nullptr, "zh_CN", nullptr, "en_GB"}, "1"},
        {{"en", nullptr, nullptr, "zh_CN.UTF-8"}, "1"},  // the language list does not decide the region
        {{"zh_CN", nullptr, nullptr, "en_US.UTF-8"}, "0"},
        {{nullptr, nullptr, nullptr, "zh_cn"}, "0"},  // exact and case-sensitive
        {{nullptr, nullptr, nullptr, "zh_HK.UTF-8"}, "0"},
        {{nullptr, nullptr, nullptr, "zh"}, "0"},  // no country
        {{nullptr, nullptr, nullptr, nullptr}, "0"},
    };
    // The object is created under the name the answer is addressed to. One receiver serves all
    // cases, hence the clear at the start of each.
    Ref<RegionReceiver> receiver =
        GameObject::Create(NativePlatformHelpers::kRegionObject)->AddComponent<RegionReceiver>();
    for (const Case& c : cases) {
        receiver->received.clear();
        {
            // The variables are restored before the frame runs, so the locale has to be read
            // during the call and not at delivery.
            Env env(c.locale);
            SendRegionToAdvertManager();
        }
        EXPECT_TRUE(receiver->received.empty()) << "the answer comes later";
        Engine::RunFrame();
        EXPECT_EQ(receiver->received, std::vector<std::string>{c.message}) << (c.locale.lang ? c.locale.lang : "-");
    }
    EXPECT_TRUE(log_->Contains(LogType::Info, "ChinaOrInternational"));
}

TEST(NativeLanguages, TheListComesFromLanguageThenTheLocale) {
    struct Case {
        Locale locale;
        std::vector<std::string> expected;
    };
    // Underscores become hyphens and the encoding is dropped, so de_DE.UTF-8 joins the list as
    // de-DE. In the last case LC_MESSAGES outranks LANG, and en_US does not appear at all.
    const Case cases[] = {
        {{"fr_CA:fr:en", nullptr, nullptr, "de_DE.UTF-8"}, {"fr-CA", "fr", "en", "de-DE"}},
        {{"de:de_DE", nullptr, nullptr, "de_DE.UTF-8"}, {"de", "de-DE"}},  // no repeats
        {{"bad;tag::en", nullptr, nullptr, "es_ES"}, {"en", "es-ES"}},     // bad and empty entries skipped
        {{"fr", nullptr, nullptr, "C.UTF-8"}, {}},                         // a C locale has no preference
        {{"fr", nullptr, nullptr, nullptr}, {}},
        {{nullptr, nullptr, "pt_BR", "en_US"}, {"pt-BR"}},
    };
    for (const Case& c : cases) {
        Env env(c.locale);
        EXPECT_EQ(NativePlatformHelpers::PreferredLanguages(), c.expected) << (c.locale.language ? c.locale.language : "-");
    }
    Env env({"it:en", nullptr, nullptr, "de_DE"});
    char* first = GetPreferredLanguage();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "it");
    FreeCString(first);
    // Laid over the environment still held by env. Locals are destroyed in reverse order, so this
    // one is undone first and env then restores the original values.
    Env none({nullptr, nullptr, nullptr, nullptr});
    // An empty list gives null, not an empty string, so there is nothing to free here.
    EXPECT_EQ(GetPreferredLanguage(), nullptr);
}

TEST(NativeStrings, CopiesAreTheCallersAndNullStaysNull) {
    EXPECT_EQ(CopyCString(nullptr), nullptr);
    const char source[] = "quorvel";
    char* copy = CopyCString(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_STREQ(copy, source);
    // An empty text is still an allocated copy, distinct from null, and has to be freed like any
    // other.
    char* empty = CopyCString("");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    // The leak checker of the sanitizer build fails the test if either is not freed.
    FreeCString(copy);
    FreeCString(empty);
    FreeCString(nullptr);
}

using NativeMicrophoneTest = testing::EngineTest;

TEST_F(NativeMicrophoneTest, ThePermissionIsGrantedWithNothingToAskAndTheGateIsOpen) {
    EXPECT_TRUE(NativeHelper::IsMicrophoneGranted());
    NativeHelper::RequestMicrophone();
    EXPECT_TRUE(log_->Contains(LogType::Info, "Microphone is enabled..."));
    EXPECT_TRUE(NativeFeatureGate::IsSupported(3));
}

}  // namespace
}  // namespace quorvel
