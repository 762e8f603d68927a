// SoundBank: the current bank (last to wake, kept after destruction), the template source, the three
// lookups and their logs, AudioItem::Apply on the template source, and the group volumes.
#include "audio/bank/sound_bank.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "model/log/game_log.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class SoundBankTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        SoundBank::ResetForTests();
        DebugSwitches::ResetForTests();
        DebugSwitches::SetLogLevel(4);
    }
    void TearDown() override {
        SoundBank::ResetForTests();
        DebugSwitches::ResetForTests();
        EngineTest::TearDown();
    }

    static Ref<SoundBank> MakeBank(const char* name = "Bank") {
        return GameObject::Create(name)->AddComponent<SoundBank>();
    }
    template <class Entry>
    static std::shared_ptr<Entry> Make(int id) {
        auto entry = std::make_shared<Entry>();
        entry->id = id;
        return entry;
    }
};

TEST_F(SoundBankTest, LookupsReturnTheFirstMatchAndReportMisses) {
    Ref<SoundBank> bank = MakeBank();
    auto first = Make<SoundEffectEntry>(SoundId::Coin);
    bank->effectEntries = {Make<SoundEffectEntry>(SoundId::Pickup), first,
                           Make<SoundEffectEntry>(SoundId::Coin)};
    bank->trackEntries = {Make<TrackEntry>(TrackId::Menu)};
    auto clip = Make<MusicClipEntry>(MusicClipId::WonJingle);
    bank->musicClipEntries = {clip};

    EXPECT_EQ(bank->GetSound(SoundId::Coin), first);
    EXPECT_EQ(bank->GetTrack(TrackId::Menu)->id, TrackId::Menu);
    EXPECT_EQ(bank->GetMusic(MusicClipId::WonJingle), clip);
    EXPECT_TRUE(log_->entries().empty());

    // Absent ids and id 0: a track miss is silent, a sound miss warns and a clip miss is an error,
    // each naming the id.
    EXPECT_EQ(bank->GetTrack(TrackId::Level2), nullptr);
    EXPECT_EQ(bank->GetTrack(TrackId::None), nullptr);
    EXPECT_TRUE(log_->entries().empty());
    EXPECT_EQ(bank->GetSound(SoundId::LevelLost), nullptr);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "level_lost"));
    EXPECT_EQ(bank->GetSound(SoundId::None), nullptr);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "none"));
    EXPECT_EQ(bank->GetMusic(MusicClipId::LostJingle), nullptr);
    EXPECT_TRUE(log_->Contains(LogType::Error, "lost_jingle"));
    EXPECT_EQ(bank->GetSound(999), nullptr);  // outside the enumeration: named by its number
    EXPECT_TRUE(log_->Contains(LogType::Warning, "999"));

    // An empty slot is bad data: the walk stops there with an error instead of reading on.
    bank->trackEntries = {nullptr, Make<TrackEntry>(TrackId::Level1)};
    log_->Clear();
    EXPECT_EQ(bank->GetTrack(TrackId::Level1), nullptr);
    EXPECT_TRUE(log_->Contains(LogType::Error, "trackEntries[0]"));
}

// Names end up in file names and in the data file: each must be unique and lead back to its value.
TEST(SoundIds, NamesAreUniqueAndParseBackToTheirValue) {
    struct Table {
        std::span<const IdName> values;
        std::string (*name)(int);
        std::optional<int> (*parse)(std::string_view);
    };
    for (const Table& t : {Table{TrackId::Values(), &TrackId::Name, &TrackId::Parse},
                           Table{SoundId::Values(), &SoundId::Name, &SoundId::Parse},
                           Table{MusicClipId::Values(), &MusicClipId::Name, &MusicClipId::Parse}}) {
        std::set<std::string_view> names;
        for (const IdName& v : t.values) {
            EXPECT_TRUE(names.insert(v.name).second) << v.name;
            EXPECT_EQ(t.name(v.value), v.name);
            EXPECT_EQ(t.parse(v.name), v.value);
        }
    }
    EXPECT_EQ(SoundId::Name(12345), "12345");
    EXPECT_EQ(FileFormats::Parse(FileFormats::Name(FileFormat::Aiff)), FileFormat::Aiff);
}

TEST_F(SoundBankTest, AwakeMakesATemplateSourceOnAChildObject) {
    Ref<SoundBank> bank = MakeBank();
    ASSERT_TRUE(bank->templateSource);
    GameObject& holder = bank->templateSource->gameObject();
    EXPECT_EQ(holder.name(), SoundBank::kTemplateObjectName);
    EXPECT_EQ(holder.transform().parent(), &bank->transform());
}

TEST_F(SoundBankTest, TheLastBankToWakeIsCurrentAndADestroyedOneStaysCurrent) {
    EXPECT_TRUE(SoundBank::Instance().IsNull());  // none yet: nothing cached

    // A bank that has not woken is found by the search (a scene still being built).
    World& world = Engine::world();
    world.BeginBatch();
    Ref<SoundBank> sleeping = MakeBank("Sleeping");
    EXPECT_EQ(SoundBank::Instance(), sleeping);
    world.EndBatch();

    Ref<SoundBank> second = MakeBank("Second");
    EXPECT_EQ(SoundBank::Instance(), second);

    second->groupVolumes = {{0, 0.5f}};
    Destroy(second->gameObjectRef());
    Engine::RunFrame();
    ASSERT_FALSE(second);
    EXPECT_EQ(SoundBank::Instance(), second);  // not replaced by the live "Sleeping" bank

    // Its entries still configure its (destroyed) template source.
    TrackEntry track;
    track.id = TrackId::Menu;
    Ref<AudioSource> source = track.Apply();
    EXPECT_EQ(source, second->templateSource);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);

    Ref<SoundBank> third = MakeBank("Third");
    EXPECT_EQ(SoundBank::Instance(), third);
}

TEST_F(SoundBankTest, ApplyConfiguresTheTemplateSourceForThreeDThenTwoDItems) {
    Ref<SoundBank> bank = MakeBank();
    bank->rolloffCurve = AnimationCurve::Linear(0, 1, 1, 0);
    bank->groupVolumes = {{1, 0.2f}, {0, 0.9f}, {1, 0.5f}};
    Strong<AudioClip> plain = AudioClip::Create("plain", 10, 1, 10);
    Strong<AudioClip> fromFile = AudioClip::Create("from-file", 10, 1, 10);

    SoundEffectEntry spatial;
    spatial.clip = plain;
    spatial.fileBackedClip = fromFile;
    spatial.settings = {.is3D = true,
                        .maxDistance = 15.0f,
                        .playOnAwake = true,
                        .loop = true,
                        .group = 1,
                        .volume = 0.8f,
                        .pitch = 1.5f,
                        .pan = -0.25f,
                        .spatialBlend = 0.6f,
                        .reverbZoneMix = 0.7f,
                        .dopplerLevel = 2.0f};
    Ref<AudioSource> s = spatial.Apply();
    ASSERT_EQ(s, bank->templateSource);
    EXPECT_EQ(s->clip(), plain);  // kind 0
    EXPECT_TRUE(s->playOnAwake());
    EXPECT_TRUE(s->loop());
    EXPECT_FLOAT_EQ(s->volume(), 0.8f * 0.5f);  // the last entry of group 1
    EXPECT_FLOAT_EQ(s->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(s->panStereo(), -0.25f);
    EXPECT_FLOAT_EQ(s->spatialBlend(), 0.6f);
    EXPECT_FLOAT_EQ(s->reverbZoneMix(), 0.7f);
    EXPECT_FLOAT_EQ(s->dopplerLevel(), 2.0f);
    EXPECT_FLOAT_EQ(s->maxDistance(), 15.0f);
    EXPECT_FLOAT_EQ(s->minDistance(), 0.0f);
    EXPECT_EQ(s->rolloffMode(), AudioRolloffMode::Custom);
    EXPECT_EQ(s->GetCustomCurve(AudioSourceCurveType::CustomRolloff).length(), 2);

    // A flat item afterwards: 2-D values, but min distance and the custom roll-off stay.
    TrackEntry flat;
    flat.kind = AudioItem::kFileBackedKind;
    flat.clip = plain;
    flat.fileBackedClip = fromFile;
    flat.settings.group = 7;  // no entry: factor 1
    flat.settings.volume = 0.4f;
    s = flat.Apply();
    EXPECT_EQ(s->clip(), fromFile);  // kind 1
    EXPECT_FALSE(s->playOnAwake());
    EXPECT_FALSE(s->loop());
    EXPECT_FLOAT_EQ(s->volume(), 0.4f);
    EXPECT_FLOAT_EQ(s->spatialBlend(), 0.0f);
    EXPECT_FLOAT_EQ(s->reverbZoneMix(), 0.0f);
    EXPECT_FLOAT_EQ(s->dopplerLevel(), 0.0f);
    EXPECT_FLOAT_EQ(s->maxDistance(), 500.0f);
    EXPECT_FLOAT_EQ(s->minDistance(), 0.0f);
    EXPECT_EQ(s->rolloffMode(), AudioRolloffMode::Custom);
    EXPECT_EQ(s->GetCustomCurve(AudioSourceCurveType::CustomRolloff).length(), 2);

    // Any other kind leaves the clip of the item before.
    SoundEffectEntry other;
    other.kind = 2;
    other.clip = plain;
    EXPECT_EQ(other.Apply()->clip(), fromFile);
}

TEST_F(SoundBankTest, GroupVolumeTakesTheLastMatchAndDefaultsToOne) {
    EXPECT_FLOAT_EQ(AudioItem::GroupVolume(0), 1.0f);  // no bank at all
    Ref<SoundBank> bank = MakeBank();
    bank->groupVolumes = {{0, 0.3f}, {1, 0.6f}, {0, 0.8f}};
    EXPECT_FLOAT_EQ(AudioItem::GroupVolume(0), 0.8f);
    EXPECT_FLOAT_EQ(AudioItem::GroupVolume(1), 0.6f);
    EXPECT_FLOAT_EQ(AudioItem::GroupVolume(2), 1.0f);
}

TEST_F(SoundBankTest, ApplyWithoutAWokenBankGivesNoSourceAndAnError) {
    SoundEffectEntry entry;
    EXPECT_TRUE(entry.Apply().IsNull());
    EXPECT_TRUE(log_->Contains(LogType::Error, "no sound bank"));

    World& world = Engine::world();
    world.BeginBatch();
    MakeBank();
    log_->Clear();
    EXPECT_TRUE(entry.Apply().IsNull());
    EXPECT_TRUE(log_->Contains(LogType::Error, "not woken"));
    world.EndBatch();
    EXPECT_FALSE(entry.Apply().IsNull());
}

}  // namespace
}  // namespace quorvel
