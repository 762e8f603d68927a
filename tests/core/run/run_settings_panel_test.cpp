// Developer run settings: defaults, shares, entries kept across restarts, and the run record it opens
// the play scene with, or refuses to open with for a text that is not a number.
#include "core/run/run_settings_panel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "model/modes/play_modes.h"
#include "tests/support/engine_fixture.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {
namespace {

// Scene 3 is registered with an empty body, so a started run has a play scene to go to without
// building one. NewPanel runs one frame before handing the panel out, because its entries are in
// place only after its start.
class RunSettingsPanelTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::Register(3, "Play", [] {});
    }
    void TearDown() override {
        // EntriesAreKeptAndTheRunOpensWithTheShares leaves a loader pending, so it is activated
        // here while the engine still stands.
        SceneLoader::ActivatePendingScene();
        EngineTest::TearDown();
    }
    static Ref<RunSettingsPanel> NewPanel() {
        Ref<RunSettingsPanel> panel = GameObject::Create("Run settings")->AddComponent<RunSettingsPanel>();
        Engine::RunFrame();  // restored on start
        return panel;
    }
};

TEST_F(RunSettingsPanelTest, EntriesAreKeptAndTheRunOpensWithTheShares) {
    Ref<RunSettingsPanel> panel = NewPanel();
    EXPECT_EQ(panel->seedText, "1");
    EXPECT_EQ(panel->lengthText, "60");
    EXPECT_EQ(panel->pickupsText, "10");
    EXPECT_EQ(panel->sliders, (std::array<float, 3>{1, 1, 1}));
    // Each share is 1 / 3, shown as 0.33, so the labels need not add up to 1.00.
    EXPECT_EQ(panel->shareLabels, (std::array<std::string, 3>{"0.33", "0.33", "0.33"}));

    panel->seedText = "-42";
    // Blanks around the number are accepted: the run gets 80, while the text is kept as typed,
    // blanks included.
    panel->lengthText = " 80 ";
    panel->pickupsText = "7";
    // The total is 4, giving 2 / 4 = 0.5 and 1 / 4 = 0.25 twice. Floats hold these exactly, so the
    // weights below can be compared without a tolerance.
    panel->sliders = {2.0f, 1.0f, 1.0f};
    panel->OnSliderChanged();
    EXPECT_EQ(panel->shareLabels, (std::array<std::string, 3>{"0.50", "0.25", "0.25"}));
    ASSERT_TRUE(panel->StartRun());

    Ref<SceneLoader> pending = SceneLoader::pendingLoader();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->sceneIndex, 3);
    const RunParams* run =
        pending->sceneArgs ? pending->sceneArgs->Get<RunParams>(ArgKeys::kRunParams) : nullptr;
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->seed, -42);
    EXPECT_EQ(run->targetLength, 80);
    EXPECT_EQ(run->pickupMaximum, 7);
    EXPECT_EQ(run->weightA, 0.5f);
    EXPECT_EQ(run->weightB, 0.25f);
    EXPECT_EQ(run->weightC, 0.25f);
    EXPECT_EQ(run->difficulty, 2);

    // The next start of the game restores what was entered.
    PlayerPrefs::Reload();
    Ref<RunSettingsPanel> again = NewPanel();
    EXPECT_EQ(again->seedText, "-42");
    EXPECT_EQ(again->lengthText, " 80 ");
    EXPECT_EQ(again->sliders, (std::array<float, 3>{2, 1, 1}));
}

TEST_F(RunSettingsPanelTest, ATextThatIsNotANumberOpensNothingButIsKept) {
    Ref<RunSettingsPanel> panel = NewPanel();
    // Three ways to fail: a letter after the digits, no digits, and a value above 2147483647, the
    // largest 32-bit int.
    for (const char* bad : {"12a", "", "99999999999"}) {
        SCOPED_TRACE(bad);
        log_->Clear();
        panel->lengthText = bad;
        EXPECT_FALSE(panel->StartRun());
        EXPECT_FALSE(SceneLoader::pendingLoader());
        EXPECT_EQ(log_->Count(LogType::Error), 1u);
        // A refused text is stored all the same; the empty one has to replace the "12a" of the
        // pass before.
        EXPECT_EQ(PlayerPrefs::GetString(RunSettingsPanel::kLengthKey), bad);
    }

    // Sliders all at 0 have no shares to show.
    panel->sliders = {0.0f, 0.0f, 0.0f};
    panel->UpdateShares();
    EXPECT_EQ(panel->shareLabels[0], "-");
    // 0 / 0 gives NaN, which is unequal even to itself, so EXPECT_EQ could not test it.
    EXPECT_TRUE(std::isnan(panel->shares[0]));
}

}  // namespace
}  // namespace quorvel
