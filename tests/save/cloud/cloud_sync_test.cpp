// The cloud copy against the folder-backed cloud: the merge by progress score, fetches that wait for a
// download, the developer backup and restore, and the record's plain-JSON form.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "engine/ui/text_label.h"
#include "model/catalog/content_catalog.h"
#include "platform/cloud/cloud_documents.h"
#include "save/cloud/cloud_data_service.h"
#include "save/cloud/cloud_save_sync.h"
#include "save/cloud/progress_score.h"
#include "save/effects_preset/effects_preset_setting.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/manager/save_store.h"
#include "services/root/services_root.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Exercises the traffic between the live record in the process-wide SaveStore and one document in
// the folder-backed CloudDocuments, through SaveManager's sync, backup and restore. Tests usually
// set up both sides with SetLive and PutInCloud, run an operation, then read the store, its files
// and the cloud text to see which side won. Coin counts mark where a record came from, normally
// 111 for local and 222 for cloud. An evicted document makes a fetch wait until a frame runs,
// which opens the window for the tests of late answers.
constexpr const char* kKey = CloudSaveSync::kCloudKey;

class CloudSyncTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        CloudDocuments::Reset();
        store().SetPollInterval(std::chrono::hours(1));  // passes run when a test flushes
        Ref<ContentCatalog> catalog = GameObject::Create("Catalog")->AddComponent<ContentCatalog>();
        // One world with four levels, matching world 0 and levels 0 to 3 that Record fills in.
        catalog->worlds = {WorldEntry{"First", {"l0", "l1", "l2", "l3"}}};
        manager_ = GameObject::Create("Save")->AddComponent<SaveManager>();
        // The fixture keeps its own pointer to the service so that tests can call Fetch and count
        // the waiting fetches.
        service_ = std::make_shared<CloudDocumentService>();
        ServicesRoot::Instance()->InstallCloudService(service_);
    }
    void TearDown() override {
        CloudDocuments::Reset();
        // The preset in force is static and would otherwise be carried into the records of later
        // tests.
        GameData::SetPresetInForce(nullptr);
        EngineTest::TearDown();
    }

    static SaveStore& store() { return SaveStore::Process(); }

    // A record scoring completed × 20000 + owned × 7000 + plays × 110; the coins only tell records apart.
    static GameData Record(int completed, int owned, int plays, int coins) {
        GameData data = GameData::CreateDefault();
        for (int l = 0; l < completed; ++l)
            data.GetLevelRecord(0, l).completed = true;
        // Emplacing a new list drops whatever the default record holds, so the count is exactly
        // `owned`, and 0 gives an empty list.
        auto& characters = data.ownedCharacters.emplace();
        for (int id = 0; id < owned; ++id)
            characters.emplace_back(id);
        // All plays go to level 3, which stays uncompleted as long as `completed` is at most 3.
        data.GetLevelRecord(0, 3).playCount = plays;
        data.GetPlayerStats().coins = coins;
        return data;
    }
    // Flushing at once brings the files in step with the live record, so a pass counted afterwards
    // comes from the operation under test.
    void SetLive(GameData data) {
        store().SaveCopy(std::make_shared<GameData>(std::move(data)));
        ASSERT_TRUE(store().Flush());
    }
    static void PutInCloud(GameData data) {
        ASSERT_TRUE(CloudDocuments::WriteText(kKey, SaveStore::Serialize(data)));
    }
    // The marker for an absent document is not JSON, so CloudCoins turns it into -1, a value no
    // test uses for coins.
    static std::string CloudText() {
        auto bytes = CloudDocuments::ReadBytes(kKey);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }
    static int CloudCoins() {
        auto data = SaveStore::Deserialize(CloudText());
        return data ? data->GetPlayerStats().coins : -1;
    }
    static int FileCoins(const std::string& path) {
        auto data = SaveStore::ReadRecord(path);
        return data ? data->GetPlayerStats().coins : -1;
    }
    // Returns none if the callback has not run by the time FetchCloudRecord returns, which keeps
    // "not answered yet" apart from "failed". No frame is run here, so this suits documents that
    // need no download; tests with an evicted document pass their own callbacks.
    std::optional<bool> Sync() {
        std::optional<bool> outcome;
        manager_->FetchCloudRecord([&outcome](bool ok) { outcome = ok; });
        return outcome;
    }
    Ref<TextLabel> Label() { return GameObject::Create("Display")->AddComponent<TextLabel>("untouched"); }

    Ref<SaveManager> manager_;
    std::shared_ptr<CloudDocumentService> service_;
};

TEST_F(CloudSyncTest, TheMergeAdoptsUploadsOrKeepsByProgressScore) {
    GameData sample = Record(3, 2, 10, 0);
    // 3 x 20000 + 2 x 7000 + 10 x 110 = 60000 + 14000 + 1100 = 75100. Checking the sum first means
    // a change of weights fails here rather than as a puzzling merge result.
    ASSERT_EQ(ProgressScore::Compute(sample), 75100);
    enum class Outcome { Adopted, Uploaded, InStep };
    struct Case {
        const char* name;
        int local[3];
        int cloud[3];
        Outcome outcome;
    };
    // Local against cloud, the scores are 7000 to 75100, 75100 to 75210, 75100 to 27000, and 75100
    // to 75100. The second case shows that a lead of 110 points is enough to adopt.
    const Case cases[] = {
        {"local lower", {0, 1, 0}, {3, 2, 10}, Outcome::Adopted},
        {"cloud higher by one play", {3, 2, 10}, {3, 2, 11}, Outcome::Adopted},
        {"local higher", {3, 2, 10}, {1, 1, 0}, Outcome::Uploaded},
        {"equal scores, different records", {3, 2, 10}, {3, 2, 10}, Outcome::InStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLive(Record(c.local[0], c.local[1], c.local[2], 111));
        PutInCloud(Record(c.cloud[0], c.cloud[1], c.cloud[2], 222));
        const std::string cloudBefore = CloudText();
        // Read after SetLive has flushed, so a higher count later can only come from the sync or
        // the flush that follows it.
        const long long passes = store().writePasses();

        EXPECT_EQ(Sync(), std::optional<bool>(true));
        // Adoption leaves its record to be written, and this flush carries it to the files. In the
        // other two cases it finds nothing to write, which the unchanged pass count confirms.
        ASSERT_TRUE(store().Flush());
        switch (c.outcome) {
            case Outcome::Adopted:
                EXPECT_EQ(store().GetData().GetPlayerStats().coins, 222);
                EXPECT_EQ(FileCoins(store().primaryPath()), 222);
                // The backup file must also hold the adopted record, or a later fall-back to it
                // would bring the old progress back.
                EXPECT_EQ(FileCoins(store().backupPath()), 222);
                EXPECT_EQ(CloudText(), cloudBefore);
                break;
            case Outcome::Uploaded:
                EXPECT_EQ(store().GetData().GetPlayerStats().coins, 111);
                EXPECT_EQ(CloudCoins(), 111);
                EXPECT_EQ(store().writePasses(), passes) << "uploading does not touch the files";
                break;
            // The records differ in coins, yet a tie copies nothing either way: local keeps 111
            // and the cloud keeps 222.
            case Outcome::InStep:
                EXPECT_EQ(store().GetData().GetPlayerStats().coins, 111);
                EXPECT_EQ(CloudText(), cloudBefore);
                EXPECT_EQ(store().writePasses(), passes);
                break;
        }
    }
}

TEST_F(CloudSyncTest, WithoutACloudRecordTheSyncFailsAndStoresNothing) {
    SetLive(Record(3, 2, 10, 111));
    CloudDocuments::SetStoreAvailable(false);
    EXPECT_EQ(Sync(), std::optional<bool>(false));
    // The store is made available again before looking, so the check sees whether the failed sync
    // left a document behind.
    CloudDocuments::SetStoreAvailable(true);
    EXPECT_FALSE(CloudDocuments::IsInCloud(kKey));

    // Replaces the folder-backed service with the off-device one, which has to fail in the same
    // way and leave the live record alone.
    ServicesRoot::Instance()->InstallCloudService(std::make_shared<OffDeviceCloudService>());
    EXPECT_EQ(Sync(), std::optional<bool>(false));
    EXPECT_FALSE(CloudDocuments::IsInCloud(kKey));
    EXPECT_EQ(store().GetData().GetPlayerStats().coins, 111);
}

TEST_F(CloudSyncTest, AFirstSyncUploadsProgressThatBeatsAnEmptyCloud) {
    SetLive(Record(1, 1, 0, 111));
    // An available store without a document counts as a successful sync with nothing to compare,
    // unlike the unavailable store, which answers false. The local score here is 20000 + 7000 =
    // 27000.
    EXPECT_EQ(Sync(), std::optional<bool>(true));
    EXPECT_EQ(CloudCoins(), 111);
}

TEST_F(CloudSyncTest, AnUnreadableCloudCopyIsNeverAdoptedOverLocalProgress) {
    // No owned characters: the record scores below the 7000 that an unreadable copy stands in for.
    SetLive(Record(0, 0, 3, 111));
    ASSERT_TRUE(CloudDocuments::WriteText(kKey, "{ not json"));
    // Three plays score 330, so by numbers alone a copy standing in at 7000 would win and wipe the
    // local record. The merge therefore has to treat an unreadable copy apart from the score.
    EXPECT_EQ(Sync(), std::optional<bool>(true));
    EXPECT_EQ(store().GetData().GetPlayerStats().coins, 111);
    EXPECT_EQ(CloudCoins(), 111) << "the unusable copy is replaced by the local record";
}

TEST_F(CloudSyncTest, FetchesWaitingForADownloadAreAllAnsweredWhenItArrives) {
    SetLive(Record(0, 1, 0, 111));
    PutInCloud(Record(3, 2, 10, 222));
    // Eviction leaves the document in the cloud but takes away its local content, so a fetch has
    // to wait for a download.
    CloudDocuments::Evict(kKey);

    std::optional<bool> first, second;
    manager_->FetchCloudRecord([&first](bool ok) { first = ok; });
    manager_->FetchCloudRecord([&second](bool ok) { second = ok; });
    EXPECT_FALSE(first.has_value());
    EXPECT_FALSE(second.has_value());
    // Both callers wait under the same key; the second neither replaces the first nor is turned
    // away.
    EXPECT_EQ(service_->PendingFetchCount(kKey), 2u);

    // One frame completes the download and answers both. The first answer already adopts the cloud
    // record, so the second compares equal scores and still has to report success.
    Engine::RunFrame();
    EXPECT_EQ(first, std::optional<bool>(true));
    EXPECT_EQ(second, std::optional<bool>(true)) << "a second sync must not stay busy for good";
    EXPECT_EQ(service_->PendingFetchCount(kKey), 0u);
    EXPECT_EQ(store().GetData().GetPlayerStats().coins, 222);
}

TEST_F(CloudSyncTest, AFetchWaitingForADocumentThatLeftTheCloudIsAnsweredAsAbsent) {
    PutInCloud(Record(3, 2, 10, 222));
    CloudDocuments::Evict(kKey);
    std::optional<CloudLoadResult> answer;
    service_->Fetch(kKey, [&answer](const CloudLoadResult& r) { answer = r; });
    // Deleting the file while the fetch waits means the download can never arrive, so the service
    // must notice this and answer instead of waiting on.
    std::filesystem::remove(std::filesystem::path(CloudDocuments::Folder()) / kKey);
    Engine::RunFrame();
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->HasRecord());
    // Absence is reported as a record without a payload, not as a result without a record; callers
    // have to check both levels.
    EXPECT_FALSE(answer->record->payload.has_value());
}

TEST_F(CloudSyncTest, ARecordReadBackCarriesOnlyItsPayloadAndTheDocumentName) {
    ASSERT_TRUE(CloudDocuments::WriteText(kKey, "{\"a\":1}"));
    std::optional<CloudLoadResult> answer;
    service_->Fetch(kKey, [&answer](const CloudLoadResult& r) { answer = r; });
    ASSERT_TRUE(answer.has_value() && answer->HasRecord());
    const CloudRecord& record = *answer->record;
    ASSERT_TRUE(record.payload.has_value());
    EXPECT_EQ(std::string(record.payload->begin(), record.payload->end()), "{\"a\":1}");
    EXPECT_EQ(record.recordKey, kKey);
    // The document name fills this label as well as the key. The second label stays none and the
    // time stays 0, so a record read back gives no basis for ordering copies by age.
    EXPECT_EQ(record.typeLabelA, kKey);
    EXPECT_FALSE(record.typeLabelB.has_value());
    EXPECT_EQ(record.timeStamp, 0.0);
    EXPECT_EQ(answer->message, "");
}

TEST_F(CloudSyncTest, TheBackupShowsItsSyncIdAndStatusAndTheFilesKeepZero) {
    Random::InitState(7);
    SetLive(Record(2, 1, 0, 111));
    Ref<TextLabel> label = Label();
    manager_->BackupToCloud(label.get());
    // Read back from the live record after the backup, so the test does not depend on which number
    // the seed produces.
    const int syncId = store().GetData().GetSettings().syncId;
    EXPECT_EQ(label->text(), std::to_string(syncId) + CloudSaveSync::kDisplaySeparator + "True");
    auto uploaded = SaveStore::Deserialize(CloudText());
    ASSERT_TRUE(uploaded.has_value());
    EXPECT_EQ(uploaded->GetSettings().syncId, syncId);
    store().Save();
    ASSERT_TRUE(store().Flush());
    // The id stays in the live record and in the uploaded copy, but is written to the files as 0.
    EXPECT_EQ(SaveStore::ReadRecord(store().primaryPath())->GetSettings().syncId, 0);

    CloudDocuments::SetStoreAvailable(false);
    manager_->BackupToCloud(label.get());
    // A failed backup still shows an id, with "False" after it. The live id is read again here, so
    // the check holds whether or not the second backup draws a new one.
    EXPECT_EQ(label->text(), std::to_string(store().GetData().GetSettings().syncId) +
                                 CloudSaveSync::kDisplaySeparator + "False");
}

TEST_F(CloudSyncTest, ARestoreReplacesProgressOnlyWithACloudCopyThatReads) {
    struct Case {
        const char* name;
        const char* cloudText;  // none: the document is not in the cloud
        bool storeAvailable;
        const char* display;
    };
    const Case failures[] = {
        {"store unavailable", nullptr, false, CloudSaveSync::kNoCloudCopyText},
        {"not in the cloud", nullptr, true, CloudSaveSync::kNoCloudCopyText},
        {"not a record", "{ not json", true, CloudSaveSync::kUnreadableCopyText},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        SetLive(Record(3, 2, 10, 111));
        // Removing a file that does not exist is no error, so this also works in rounds where no
        // document was written.
        std::filesystem::remove(std::filesystem::path(CloudDocuments::Folder()) / kKey);
        if (c.cloudText) {
            ASSERT_TRUE(CloudDocuments::WriteText(kKey, c.cloudText));
        }
        // Switched after the document is in place, so the setting affects the restore and not the
        // preparation.
        CloudDocuments::SetStoreAvailable(c.storeAvailable);
        const long long passes = store().writePasses();
        Ref<TextLabel> label = Label();
        manager_->RestoreFromCloud(label.get());
        // Turned back on before the checks so that the next round can write its document.
        CloudDocuments::SetStoreAvailable(true);
        EXPECT_EQ(label->text(), c.display);
        ASSERT_TRUE(store().Flush());
        EXPECT_EQ(store().GetData().GetPlayerStats().coins, 111);
        EXPECT_EQ(store().writePasses(), passes) << "progress was not replaced";
    }

    // A readable copy is adopted even when it scores lower.
    SetLive(Record(3, 2, 10, 111));
    // This scores 7000 against the local 75100, so a sync would upload over it. A restore does not
    // compare scores and takes it anyway.
    GameData lower = Record(0, 1, 0, 222);
    lower.GetSettings().syncId = 4711;
    PutInCloud(std::move(lower));
    Ref<TextLabel> label = Label();
    manager_->RestoreFromCloud(label.get());
    // After a successful restore the display shows the id carried by the adopted copy, with no
    // separator or status.
    EXPECT_EQ(label->text(), "4711");
    ASSERT_TRUE(store().Flush());
    EXPECT_EQ(FileCoins(store().primaryPath()), 222);
}

TEST_F(CloudSyncTest, ALateAnswerNeverWritesToADestroyedDisplay) {
    PutInCloud(Record(3, 2, 10, 222));
    CloudDocuments::Evict(kKey);
    // Kept in memory so that the test can read what a late answer would have written.
    Strong<TextLabel> label = Label();
    manager_->RestoreFromCloud(label.get());
    // Destroyed at once while the restore still waits for its download, so the answer in the next
    // frame finds its display gone.
    DestroyImmediate(label->gameObjectRef());
    Engine::RunFrame();
    EXPECT_EQ(label->text(), "untouched");
    EXPECT_EQ(store().GetData().GetPlayerStats().coins, 222) << "the restore itself still happens";
}

TEST_F(CloudSyncTest, AnAdoptedRecordIsWrittenWithThePresetInForceBeforeIt) {
    Ref<GameObject> scene = GameObject::Create("Scene");
    Ref<ProgressFacade> facade = scene->AddComponent<ProgressFacade>();
    facade->SetSaveManager(manager_);
    Ref<EffectsPresetSetting> setting = scene->AddComponent<EffectsPresetSetting>();
    // Puts a preset in force before the sync, so there is one to fill in when the adopted record
    // is written.
    setting->ApplyKind(1);
    PutInCloud(Record(3, 2, 10, 222));  // carries no preset

    EXPECT_EQ(Sync(), std::optional<bool>(true));
    ASSERT_TRUE(store().Flush());
    auto written = SaveStore::ReadRecord(store().primaryPath());
    ASSERT_TRUE(written && written->effectsPreset);
    EXPECT_EQ(written->GetPlayerStats().coins, 222);
    // The adopted record had no preset, so this value can only come from the one in force. Without
    // that step, adopting a cloud copy would lose the player's effects choice from the file.
    EXPECT_EQ(*written->effectsPreset, *setting->presetKind1);
}

TEST_F(CloudSyncTest, TheCloudFormIsPlainJsonThatReadsBack) {
    GameData data = Record(2, 3, 5, 77);
    std::optional<std::string> text = manager_->EncodeForCloud(data);
    ASSERT_TRUE(text.has_value());
    ASSERT_FALSE(text->empty());
    EXPECT_EQ(text->front(), '{') << "no byte-order mark, no cipher";

    // Builds a record with just a payload. Passing none leaves the payload unset, which is a
    // different input from an empty text, and both are tried below.
    auto record = [](std::optional<std::string> payload) {
        CloudRecord r;
        if (payload) r.payload = std::vector<std::uint8_t>(payload->begin(), payload->end());
        return r;
    };
    std::optional<GameData> back = manager_->DecodeFromCloud(record(*text));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->GetPlayerStats().coins, 77);
    // Both sides score 2 x 20000 + 3 x 7000 + 5 x 110 = 61550, so progress survives the trip along
    // with the coins.
    EXPECT_EQ(ProgressScore::Compute(*back), ProgressScore::Compute(data));
    // Reading accepts a leading byte-order mark although encoding does not write one.
    EXPECT_TRUE(manager_->DecodeFromCloud(record("\xEF\xBB\xBF" + *text)).has_value());
    // "[1,2]" is valid JSON but not an object, so parsing alone is not enough to accept a copy;
    // the last entry is not valid UTF-8.
    for (const char* bad : {"", "not json", "[1,2]", "\xFF\xFE"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(manager_->DecodeFromCloud(record(std::string(bad))).has_value());
    }
    EXPECT_FALSE(manager_->DecodeFromCloud(record(std::nullopt)).has_value());
}

}  // namespace
}  // namespace quorvel
