// ProgressFacade: fresh defaults, which changes save at once and which wait, the volume notification
// order, the process facade across two scenes sharing one live record, and resetting progress.
#include "save/facade/progress_facade.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tests/save/facade/progress_test_support.h"

namespace quorvel {
namespace {

using ProgressFacadeTest = testing::ProgressTest;

// No test code has written to the record yet, so these values come from the default record alone.
// The preset reads as null because a fresh record holds none until one is applied.
TEST_F(ProgressFacadeTest, FreshRecordReadsItsDefaults) {
    ProgressFacade& p = progress();
    EXPECT_EQ(p.GetMasterVolume(), 1.0f);
    EXPECT_EQ(p.GetMusicVolume(), 1.0f);
    EXPECT_EQ(p.GetSoundVolume(), 1.0f);
    EXPECT_TRUE(p.GetSettingsToggle());
    EXPECT_EQ(p.GetOptionMode(), 0);
    EXPECT_EQ(p.GetRewardCountdown(), 5);
    EXPECT_EQ(p.GetCoins(), 0);
    EXPECT_EQ(p.GetEffectsPreset(), nullptr);
    // The argument is a fallback, not a choice: "fr" comes back while no language is stored, and
    // once "de" is stored the same argument has no effect.
    EXPECT_EQ(p.GetLanguage("fr"), "fr");
    p.SetLanguage("de");
    EXPECT_EQ(p.GetLanguage("fr"), "de");
}

TEST_F(ProgressFacadeTest, VolumeIsStoredThenAnnouncedThenSaved) {
    struct Case {
        int kind;
        std::function<void(ProgressFacade&, float)> set;
        std::function<float(ProgressFacade&)> get;
        std::function<float(GameData&)> onDisk;
    };
    const std::vector<Case> cases = {
        {ProgressFacade::kMasterVolume, &ProgressFacade::SetMasterVolume, &ProgressFacade::GetMasterVolume,
         [](GameData& d) { return d.GetSettings().masterVolume; }},
        {ProgressFacade::kMusicVolume, &ProgressFacade::SetMusicVolume, &ProgressFacade::GetMusicVolume,
         [](GameData& d) { return d.GetSettings().musicVolume; }},
        {ProgressFacade::kSoundVolume, &ProgressFacade::SetSoundVolume, &ProgressFacade::GetSoundVolume,
         [](GameData& d) { return d.GetSettings().soundVolume; }},
    };
    ProgressFacade& p = progress();
    for (const Case& c : cases) {
        std::vector<int> kinds;
        // This handler runs inside the setter, so it sees the state between storing and saving:
        // the getter already gives 0.5 while a forced writer pass still leaves 1.0 in the file.
        // Saving before notifying would break the second check.
        HandlerKey key = p.VolumeChanged.Add([&](int kind) {
            kinds.push_back(kind);
            EXPECT_EQ(c.get(p), 0.5f) << "listeners read the new value back";
            GameData disk = Flushed();
            // Each case reads its own volume field, so 1.0 is still the default here even after
            // earlier cases have saved 0.5 to theirs.
            EXPECT_EQ(c.onDisk(disk), 1.0f) << "not saved yet while listeners run";
        });
        c.set(p, 0.5f);
        // The handler captures the loop-local list by reference, so it has to go before the next
        // case; otherwise the next setter would call it with a dead list.
        p.VolumeChanged.Remove(key);
        EXPECT_EQ(kinds, std::vector<int>{c.kind});
        GameData disk = Flushed();
        EXPECT_EQ(c.onDisk(disk), 0.5f) << "kind " << c.kind;
    }
}

TEST_F(ProgressFacadeTest, PerRunChangesWaitForTheNextSavingOperation) {
    struct Case {
        const char* name;
        std::function<void(ProgressFacade&)> change;
        // Runs on a record read back from the file, never on the live one, and has to be false
        // before the saving change and true after it.
        std::function<bool(GameData&)> applied;
    };
    const std::vector<Case> cases = {
        {"new day flag", [](ProgressFacade& p) { p.SetNewDayFlag(true); },
         [](GameData& d) { return d.GetPlayerStats().newDay; }},
        {"level plays", [](ProgressFacade& p) { p.IncrementLevelPlays(0, 2); },
         [](GameData& d) { return d.GetLevelRecord(0, 2).playCount == 1; }},
        {"level pickup", [](ProgressFacade& p) { p.CollectLevelPickup(0, 2, GridPoint(4, 1)); },
         [](GameData& d) {
             // A pickup is recorded by its grid point and also pays one coin. The exact count of 1
             // relies on the reset that starts each case.
             return d.GetLevelRecord(0, 2).collectedPickups.contains(GridPoint(4, 1)) &&
                    d.GetPlayerStats().coins == 1;
         }},
        {"daily plays", [](ProgressFacade& p) { p.IncrementDailyPlays(); },
         [](GameData& d) {
             // One daily play raises two counters, the challenge's own and the one in its run
             // record.
             return d.GetDailyChallenge().playCount == 1 && d.GetDailyChallenge().runRecord.playCount == 1;
         }},
        {"daily pickup", [](ProgressFacade& p) { p.CollectDailyPickup(GridPoint(2, 0)); },
         [](GameData& d) {
             return d.GetDailyChallenge().runRecord.collectedPickups.contains(GridPoint(2, 0));
         }},
        {"milestone count", [](ProgressFacade& p) { p.IncrementMilestoneCount(3); },
         [](GameData& d) { return d.GetMilestone(3).count == 1; }},
    };
    for (const Case& c : cases) {
        // Resetting puts both the live record and the files back to defaults. Without it the save
        // at the end of one case would carry its changes into the next, where the "writes nothing"
        // check could fail.
        progress().ResetProgress();
        c.change(progress());
        // The flush has no queued copy that contains the change, so the file still shows the reset
        // record.
        GameData before = Flushed();
        EXPECT_FALSE(c.applied(before)) << c.name << " alone writes nothing";
        progress().SetSelectedCharacter(2);  // any lasting change saves the whole live record
        GameData after = Flushed();
        EXPECT_TRUE(c.applied(after)) << c.name << " goes out with the next save";
        EXPECT_EQ(after.GetPlayerStats().selectedCharacter, 2);
    }
}

TEST_F(ProgressFacadeTest, ShopItemsKeepRepeatsAndLookupsAddEntriesThatTheNextSaveWrites) {
    ProgressFacade& p = progress();
    p.AddShopItem(7);
    p.AddShopItem(7);
    EXPECT_TRUE(p.HasShopItem(7));
    EXPECT_FALSE(p.HasShopItem(8));
    // Adding an owned item again is not filtered out: the list keeps one entry per call.
    EXPECT_EQ(p.GetShopItemIds(), (std::vector<int>{7, 7}));

    // Asking for an unknown id returns 0 but also inserts that id into the live record.
    EXPECT_EQ(p.GetScoreTotal(5), 0);
    // This change supplies the save. It writes the whole live record, so the entry added by the
    // score query goes out with it.
    p.SetRewardCountdown(4);
    GameData disk = Flushed();
    EXPECT_EQ(disk.GetShopItems().size(), 2u);
    EXPECT_TRUE(disk.GetScoreTotals().contains(5)) << "the query left an entry behind";
}

TEST_F(ProgressFacadeTest, DailyTotalIsAddedAndSaved) {
    ProgressFacade& p = progress();
    EXPECT_EQ(p.AddDailyTotal(40), 40);
    // The return value is the new total, not the amount added: 40 + 15 = 55.
    EXPECT_EQ(p.AddDailyTotal(15), 55);
    EXPECT_EQ(p.GetDailyTotal(), 55);
    // The daily total is kept in the player stats' legacyValue, so that field is the one to check
    // on disk.
    EXPECT_EQ(Flushed().GetPlayerStats().legacyValue, 55);
}

TEST_F(ProgressFacadeTest, ScenesShareOneLiveRecordAndTheFirstFacadeOutlivesItsScene) {
    Ref<ProgressFacade> process = ProgressFacade::Instance();
    ASSERT_EQ(process, menu_);
    process->AddCoins(5);
    process->IncrementLevelPlays(1, 1);  // live only, not saved

    SceneManager::LoadScene(Scenes::kPlay);
    Engine::RunFrame();
    ASSERT_TRUE(static_cast<bool>(menu_)) << "the process facade is kept out of its scene's unload, so it reads as present";
    ASSERT_FALSE(play_.IsNull());
    EXPECT_EQ(ProgressFacade::Instance(), menu_) << "the first facade stays the facade of the process";

    // The play scene's own facade and save manager see the same live record, unsaved changes included.
    EXPECT_EQ(play_->GetCoins(), 5);
    // This count was never saved, so reading 1 through the other facade shows that both use the
    // same record in memory instead of each loading the file.
    EXPECT_EQ(play_->GetLevelRecord(1, 1).playCount, 1);
    play_->SetMusicChoice(30);
    ProgressFacade::Instance()->AddCoins(7);
    EXPECT_EQ(play_->GetCoins(), 12);
    // Comparing addresses rules out two records that merely hold equal values.
    EXPECT_EQ(&play_->GetLevelRecord(1, 1), &menu_->GetLevelRecord(1, 1));

    // The cached facade still saves to the files.
    menu_->SetDailyMarker(2);
    GameData disk = Flushed();
    EXPECT_EQ(disk.GetPlayerStats().coins, 12);
    EXPECT_EQ(disk.GetMusicChoice().musicId, 30);
    EXPECT_EQ(disk.GetDailyChallenge().dailyMarker, 2);
    EXPECT_EQ(disk.GetLevelRecord(1, 1).playCount, 1);
}

TEST_F(ProgressFacadeTest, InstanceCachesNothingWhileNoFacadeExists) {
    // The cached facade is dropped first, so the following call has to search. From the next line
    // on menu_ is destroyed, and progress(), which dereferences it, can no longer be used in this
    // test.
    ProgressFacade::SetInstance(nullptr);
    DestroyImmediate(Ref<Object>(menu_));
    EXPECT_TRUE(ProgressFacade::Instance().IsNull());
    Ref<ProgressFacade> later = GameObject::Create("Later")->AddComponent<ProgressFacade>();
    EXPECT_EQ(ProgressFacade::Instance(), later) << "the next call searches again";
}

TEST_F(ProgressFacadeTest, ResetProgressWritesTheDefaultAndDropsWhatWasPending) {
    ProgressFacade& p = progress();
    p.AddCoins(40);
    ASSERT_EQ(Flushed().GetPlayerStats().coins, 40);
    // The live record now holds 45 coins with a copy waiting for the writer, while the file still
    // holds 40.
    p.AddCoins(5);  // queued, not yet written
    p.ResetProgress();
    EXPECT_EQ(p.GetCoins(), 0) << "the next read loads the fresh record";
    // This flush is where a leftover copy would be written: if the reset did not discard it, the
    // file would go back to 45 coins.
    EXPECT_EQ(Flushed().GetPlayerStats().coins, 0) << "the pending copy does not bring the old record back";
    // The backup matters because a damaged primary is restored from it; old coins left there could
    // return later.
    std::optional<GameData> backup = SaveStore::ReadRecord(SaveStore::Process().backupPath());
    ASSERT_TRUE(backup.has_value());
    EXPECT_EQ(backup->GetPlayerStats().coins, 0) << "the backup is reset too";
}

TEST_F(ProgressFacadeTest, UnboundFacadeReportsItAndUsesTheProcessRecord) {
    // SetSaveManager is deliberately not called on this facade. It still reads the 3 coins added
    // through the bound one, and its own coin is saved as well, giving 4 on disk, with an error
    // logged.
    Ref<ProgressFacade> unbound = GameObject::Create("Stray")->AddComponent<ProgressFacade>();
    progress().AddCoins(3);
    EXPECT_EQ(unbound->GetCoins(), 3);
    unbound->AddCoins(1);
    EXPECT_EQ(Flushed().GetPlayerStats().coins, 4);
    EXPECT_TRUE(log_->Contains(LogType::Error, "no save manager"));
}

}  // namespace
}  // namespace quorvel
