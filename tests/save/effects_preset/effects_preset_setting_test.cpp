// The effects-preset setting: which preset is current, the choice surviving a restart, and the preset
// the save copy takes (also while the record is still being loaded).
#include "save/effects_preset/effects_preset_setting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/object/game_object.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class EffectsPresetTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        store().SetPollInterval(std::chrono::hours(1));
        Ref<GameObject> root = GameObject::Create("MenuRoot");
        manager_ = root->AddComponent<SaveManager>();
        Ref<ProgressFacade> facade = root->AddComponent<ProgressFacade>();
        facade->SetSaveManager(manager_);
        setting_ = GameObject::Create("Effects")->AddComponent<EffectsPresetSetting>();
        setting_->PresetChanged.Add([this](const EffectsPreset& p) { notified_.push_back(p); });
    }
    void TearDown() override {
        GameData::SetPresetInForce(nullptr);
        EngineTest::TearDown();
    }
    static SaveStore& store() { return SaveStore::Process(); }
    // A new process on the same files.
    void Restart() {
        const std::string folder = std::filesystem::path(store().primaryPath()).parent_path().string();
        SaveStore::ResetProcess();
        store().SetPollInterval(std::chrono::hours(1));
        store().Configure(folder);
    }

    Ref<SaveManager> manager_;
    Ref<EffectsPresetSetting> setting_;
    std::vector<EffectsPreset> notified_;
};

TEST_F(EffectsPresetTest, AFreshRecordHasTheKind2PresetInForce) {
    EXPECT_EQ(setting_->Current(), setting_->presetKind2);
    EXPECT_EQ(setting_->Current()->kind, 2) << "the settings switch shows on";
    EXPECT_EQ(EffectsPresetSetting::Instance(), setting_);
}

TEST_F(EffectsPresetTest, TheAppliedPresetIsStoredAndComesBackAfterARestart) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        const std::shared_ptr<EffectsPreset> applied =
            kind == 1 ? setting_->presetKind1 : setting_->presetKind2;
        setting_->ApplyKind(kind);
        EXPECT_EQ(setting_->Current(), applied) << "the record keeps the object that was applied";
        ASSERT_TRUE(store().Flush());
        Restart();
        std::shared_ptr<EffectsPreset> current = setting_->Current();
        ASSERT_TRUE(current);
        EXPECT_NE(current, applied) << "read back from the file";
        EXPECT_EQ(*current, *applied);
    }
    EXPECT_EQ(setting_->presetKind1->kind, 1);
    EXPECT_NE(*setting_->presetKind1, *setting_->presetKind2) << "kind 1 turns effects off";
}

TEST_F(EffectsPresetTest, OnlyKinds1And2ApplyAndEveryApplyNotifiesAndSaves) {
    // The writer runs one pass as it starts; started here and asleep (for the hour of the poll), it
    // writes nothing more, so every pass counted below is a flush's.
    store().Save();
    store().WaitUntilWriterSleeps();
    store().Flush();
    const long long passes = store().writePasses();
    setting_->ApplyKind(3);
    setting_->ApplyKind(0);
    EXPECT_TRUE(notified_.empty());
    ASSERT_TRUE(store().Flush());
    EXPECT_EQ(store().writePasses(), passes);
    EXPECT_EQ(setting_->Current(), setting_->presetKind2);

    setting_->ApplyKind(1);
    setting_->ApplyKind(1);
    ASSERT_EQ(notified_.size(), 2u) << "applying the kind in force stores and notifies again";
    EXPECT_EQ(notified_[1], *setting_->presetKind1);
    ASSERT_TRUE(store().Flush());
    EXPECT_EQ(store().writePasses(), passes + 1);
}

TEST_F(EffectsPresetTest, TheSaveCopyTakesThePresetInForceAsANewObject) {
    GameData& live = store().GetData();
    ASSERT_FALSE(live.effectsPreset);
    GameData copy(live);
    ASSERT_TRUE(copy.effectsPreset);
    EXPECT_EQ(*copy.effectsPreset, *setting_->presetKind2) << "nothing stored: the kind-2 preset";
    EXPECT_NE(copy.effectsPreset, setting_->presetKind2);

    setting_->ApplyKind(1);
    GameData afterApply(store().GetData());
    EXPECT_EQ(*afterApply.effectsPreset, *setting_->presetKind1);

    DestroyImmediate(setting_->gameObjectRef());
    GameData withoutSetting(store().GetData());
    EXPECT_EQ(*withoutSetting.effectsPreset, EffectsPreset()) << "no setting: a default preset";
}

// Restoring the primary file from the backup makes a save copy inside the load; the preset in force
// must not be looked up from the record that is still being loaded.
TEST_F(EffectsPresetTest, ALoadThatRewritesThePrimaryDoesNotLoadAgainFromInside) {
    setting_->ApplyKind(1);
    ASSERT_TRUE(store().Flush());
    const std::string primary = store().primaryPath();
    Restart();
    std::ofstream(primary, std::ios::trunc) << "damaged";

    std::shared_ptr<EffectsPreset> current = setting_->Current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->kind, 1) << "the backup's choice";
    ASSERT_TRUE(store().Flush());
    auto rewritten = SaveStore::ReadRecord(primary);
    ASSERT_TRUE(rewritten && rewritten->effectsPreset);
}

}  // namespace
}  // namespace quorvel
