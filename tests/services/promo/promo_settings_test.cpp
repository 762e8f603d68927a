// Promotion settings: what the resource sets, what a bad value leaves alone, and the shipped resource.
#include "services/promo/promo_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/resources.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Feeds JSON texts to the settings parser and checks the values that result, then loads the
// settings through the resource system. The settings are static and parsing merges into them, so
// they are reset around each test, and between cases where one could hide another's result.
class PromoSettingsTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PromoSettings::ResetForTests();
    }
    void TearDown() override {
        PromoSettings::ResetForTests();
        EngineTest::TearDown();
    }
    const PromoSettings::Values& values() const { return PromoSettings::Current(); }
};

TEST_F(PromoSettingsTest, OnlyTheMembersPresentChange) {
    // "True" with a capital is accepted, so the case of a boolean does not matter.
    PromoSettings::Parse(R"({"Settings": {"DebugLog": "True"}})");
    EXPECT_TRUE(values().debugLog);
    // A freshly built Values supplies the expected defaults, so these two need not be repeated
    // here.
    const PromoSettings::Values defaults;
    EXPECT_EQ(values().baseAddress, defaults.baseAddress);
    EXPECT_EQ(values().catalogueId, defaults.catalogueId);
    EXPECT_EQ(values().mode, 0);
    EXPECT_FALSE(values().autoDownload);
    EXPECT_TRUE(values().spareFlag);
    EXPECT_FALSE(values().autoShow);

    // Parsed on top of the first text without a reset, to show the merging. The spaces around -3
    // and false are trimmed.
    PromoSettings::Parse(R"({"Settings": {
        "BaseAddress": "https://games.example", "CatalogueId": "menu a", "Mode": " -3 ",
        "AutoDownload": "TRUE", "SpareFlag": " false ", "AutoShow": "true"}})");
    EXPECT_EQ(values().baseAddress, "https://games.example");
    EXPECT_EQ(values().catalogueId, "menu a");
    EXPECT_EQ(values().mode, -3);
    EXPECT_TRUE(values().autoDownload);
    EXPECT_FALSE(values().spareFlag);
    EXPECT_TRUE(values().debugLog) << "absent from the second text: kept from the first";
    EXPECT_TRUE(values().autoShow);
}

TEST_F(PromoSettingsTest, ABadValueKeepsItsValueIsLoggedAndDoesNotStopTheOthers) {
    struct Case {
        const char* text;
        const char* logged;
    };
    // Each case pairs one bad member with a good AutoShow, which proves the rest is still applied.
    // 99999999999 is above 2147483647, the largest 32-bit int, and must be refused rather than
    // wrapped. A real JSON number or boolean is refused too.
    const Case cases[] = {
        {R"({"Settings": {"Mode": "3x", "AutoShow": "true"}})", "Mode"},
        {R"({"Settings": {"Mode": "99999999999", "AutoShow": "true"}})", "Mode"},
        {R"({"Settings": {"Mode": "", "AutoShow": "true"}})", "Mode"},
        {R"({"Settings": {"Mode": 3, "AutoShow": "true"}})", "Mode is not a text"},
        {R"({"Settings": {"DebugLog": "yes", "AutoShow": "true"}})", "DebugLog"},
        {R"({"Settings": {"AutoDownload": true, "AutoShow": "true"}})", "AutoDownload is not a text"},
    };
    for (const Case& c : cases) {
        // Without this, AutoShow would still be true from the previous case and the check below
        // would prove nothing.
        PromoSettings::ResetForTests();
        log_->Clear();
        PromoSettings::Parse(c.text);
        EXPECT_EQ(values().mode, 0) << c.text;
        EXPECT_FALSE(values().debugLog) << c.text;
        EXPECT_FALSE(values().autoDownload) << c.text;
        EXPECT_TRUE(values().autoShow) << c.text;
        EXPECT_TRUE(log_->Contains(LogType::Warning, c.logged)) << c.text;
    }
}

TEST_F(PromoSettingsTest, TextWithoutTheSettingsObjectChangesNothing) {
    // The key is case-sensitive, so "settings" does not count, and the last text lacks its final
    // brace. Each text gives exactly one warning, even the empty one.
    for (const char* text : {"", "not json", "[1, 2]", R"({"settings": {"Mode": "4"}})",
                             R"({"Settings": "4"})", R"({"Settings": {"Mode": "4"})"}) {
        PromoSettings::ResetForTests();
        log_->Clear();
        PromoSettings::Parse(text);
        EXPECT_EQ(values().mode, 0) << text;
        EXPECT_EQ(log_->Count(LogType::Warning), 1u) << text;
    }
}

TEST_F(PromoSettingsTest, TheShippedResourceIsCleanAndNamesNoServer) {
    // This fixture leaves the resource roots alone, so the file found is the real one.
    PromoSettings::Load();
    EXPECT_EQ(log_->Count(LogType::Warning) + log_->Count(LogType::Error), 0u);
    EXPECT_TRUE(values().baseAddress.empty()) << "a build turns the promotion on by naming its server";
    EXPECT_FALSE(values().autoDownload);
}

TEST_F(PromoSettingsTest, AMissingResourceIsOneErrorAndTheDefaultsStay) {
    // The folder stays empty, so the lookup of the settings has nothing to find there.
    testing::TempFolder assets;
    Resources::SetRoot(assets.str());
    PromoSettings::Load();
    EXPECT_EQ(log_->Count(LogType::Error), 1u);
    // The error must name the resource path, so a reader of the log can tell which file was
    // missing.
    EXPECT_TRUE(log_->Contains(LogType::Error, PromoSettings::kResourcePath));
    EXPECT_EQ(values().mode, 0);
}

}  // namespace
}  // namespace quorvel
