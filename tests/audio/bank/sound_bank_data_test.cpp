// SoundBank::LoadFrom: the shipped table, a table using every member, and bad data keeping defaults
// with a warning; a table that cannot be read keeps what the bank held.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

#include "audio/bank/sound_bank.h"
#include "engine/object/game_object.h"
#include "model/log/game_log.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using json = nlohmann::json;

// Feeds JSON tables to one SoundBank component and checks the returned bool, the logged warnings
// and the entries held afterwards. A false result does not by itself mean that nothing was loaded:
// a table with a bad member is still taken over without that member, while text that is no table,
// or a table list that is missing, changes nothing. The clip loader is static and is used during a
// load, so a test that wants clips sets one before loading.
class SoundBankDataTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        SoundBank::ResetForTests();
        // With an empty loader no clips can be had, which is the state the shipped table is first
        // loaded in.
        SoundBank::SetClipLoader({});
        DebugSwitches::ResetForTests();
        DebugSwitches::SetLogLevel(4);
        // Created after the resets, so that the bank starts from fresh static state.
        bank_ = GameObject::Create("Bank")->AddComponent<SoundBank>();
    }
    void TearDown() override {
        // The counting loader captures this fixture, so it must leave the static slot before the
        // fixture is destroyed, or a later load would call into a dead object.
        SoundBank::SetClipLoader({});
        SoundBank::ResetForTests();
        DebugSwitches::ResetForTests();
        EngineTest::TearDown();
    }

    // A loader that makes a clip for every name and counts the calls.
    void UseCountingLoader() {
        // The clip takes the name it was asked for, which lets a test tell from name() which
        // member it was loaded for.
        SoundBank::SetClipLoader([this](const std::string& name) {
            ++loads_[name];
            return AudioClip::Create(name, 10, 1, 10);
        });
    }

    // Every table present and empty, with one member replaced.
    static std::string Doc(const std::string& key, json value) {
        // A missing list is reported in its own right, so all five are present here; a warning can
        // then come only from the replaced member.
        json doc = {{"rolloffCurve", json::array()},
                    {"trackEntries", json::array()},
                    {"effectEntries", json::array()},
                    {"musicClipEntries", json::array()},
                    {"groupVolumes", json::array()}};
        doc[key] = std::move(value);
        return doc.dump();
    }

    Ref<SoundBank> bank_;
    // Loader calls by clip name; stays empty unless UseCountingLoader is in use.
    std::map<std::string, int> loads_;
};

TEST_F(SoundBankDataTest, TheShippedTableLoadsCompletely) {
    // True in spite of the warning below: clips that cannot be had do not count against the table.
    EXPECT_TRUE(bank_->LoadFromResources());
    // Only the one line about clips: the audio files are not in the game yet.
    EXPECT_EQ(log_->Count(LogType::Warning), 1u);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "audio clips are not available"));

    for (int id : {TrackId::Menu, TrackId::Challenge100, TrackId::Challenge140, TrackId::Level1,
                   TrackId::Level2, TrackId::Level3}) {
        auto track = bank_->GetTrack(id);
        // ASSERT and not EXPECT, because the next lines dereference the pointer.
        ASSERT_NE(track, nullptr) << TrackId::Name(id);
        EXPECT_TRUE(track->settings.loop) << TrackId::Name(id);
        EXPECT_FALSE(track->clipName.empty());
    }
    // Every named sound has exactly one entry, and nothing else is in the table.
    std::set<int> effectIds;
    for (const auto& e : bank_->effectEntries) {
        // insert gives false for an id already in the set, so a doubled entry fails here.
        // Comparing the two sets afterwards finds a sound without an entry as well as an entry
        // without a named sound.
        EXPECT_TRUE(effectIds.insert(e->id).second) << SoundId::Name(e->id);
        EXPECT_FALSE(e->clipName.empty()) << SoundId::Name(e->id);
    }
    std::set<int> named;
    // None means no sound and can have no entry, so it is not expected in the table.
    for (const IdName& v : SoundId::Values())
        if (v.value != SoundId::None) named.insert(v.value);
    EXPECT_EQ(effectIds, named);
    // Every music clip stands in for a sound the bank has.
    ASSERT_EQ(bank_->musicClipEntries.size(), MusicClipId::Values().size());
    // The sizes are already known to be equal, so finding each id also rules out doubled and extra
    // entries.
    for (const IdName& v : MusicClipId::Values()) {
        auto clip = bank_->GetMusic(v.value);
        ASSERT_NE(clip, nullptr) << v.name;
        EXPECT_NE(bank_->GetSound(clip->soundId), nullptr) << v.name;
        EXPECT_LE(clip->pitchMin, clip->pitchMax);
    }
    EXPECT_EQ(bank_->groupVolumes.size(), 2u);
    EXPECT_GE(bank_->rolloffCurve.length(), 2);

    // With clips available every entry gets its clip.
    UseCountingLoader();
    // Drops the clip warning of the first load, so that the empty log below speaks for the reload
    // alone.
    log_->Clear();
    EXPECT_TRUE(bank_->LoadFromResources());
    EXPECT_TRUE(log_->entries().empty());
    for (const auto& e : bank_->effectEntries)
        EXPECT_TRUE(e->clip) << SoundId::Name(e->id);
    for (const auto& t : bank_->trackEntries)
        EXPECT_TRUE(t->clip) << TrackId::Name(t->id);
}

TEST_F(SoundBankDataTest, EveryMemberIsRead) {
    UseCountingLoader();
    // Ids may be numbers or names: 21 is found below as Level1, 64 is the same sound as coin, and
    // 999 belongs to no named sound. The key frames stand out of time order, one clip is null and
    // group 3 has no volume.
    const char* text = R"({
      "rolloffCurve": [{"time": 1, "value": 0}, {"time": 0, "value": 1, "inTangent": -2, "outTangent": -1}],
      "trackEntries": [{"id": 21, "kind": 1, "clip": "m/a", "fileBackedClip": "m/b", "fileFormat": "ogg",
                        "folder": "Music", "segmentBaseName": "lvl", "segmentCount": 8,
                        "musicSections": [{"start": 1.5, "end": 4}],
                        "settings": {"is3D": true, "maxDistance": 3, "playOnAwake": true, "loop": true, "group": 1,
                                     "volume": 0.5, "pitch": -1, "pan": 0.25, "spatialBlend": 0.75,
                                     "reverbZoneMix": 1.1, "dopplerLevel": 4}}],
      "effectEntries": [{"id": "coin", "clip": "s/shared", "fileName": "coin_file", "fileFormat": "aiff"},
                        {"id": 64, "clip": "s/shared"},
                        {"id": 999, "clip": null}],
      "musicClipEntries": [{"id": "won_jingle", "fileFormat": "mp3", "soundId": "level_won",
                            "pitchMin": 0.5, "pitchMax": 2, "volume": 0.25}],
      "groupVolumes": [{"group": 1, "volume": 0.4}, {"group": 3}]
    })";
    EXPECT_FALSE(bank_->LoadFrom(text));  // the repeated coin is reported
    EXPECT_TRUE(log_->Contains(LogType::Warning, "lists coin more than once"));
    // A single warning in all, so the id 999, the null clip and the missing volume pass without
    // complaint.
    EXPECT_EQ(log_->Count(LogType::Warning), 1u);

    ASSERT_EQ(bank_->rolloffCurve.length(), 2);
    EXPECT_FLOAT_EQ(bank_->rolloffCurve[0].time, 0.0f);  // sorted by time
    // This frame came second in the text; its tangent of -2 shows that the whole frame moved in
    // the sort, not just its time.
    EXPECT_FLOAT_EQ(bank_->rolloffCurve[0].inTangent, -2.0f);

    auto t = bank_->GetTrack(TrackId::Level1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, 1);
    EXPECT_EQ(t->clipName, "m/a");
    // The file-backed clip goes through the same loader under its own name, separate from m/a.
    EXPECT_EQ(t->fileBackedClip->name(), "m/b");
    EXPECT_EQ(t->fileFormat, FileFormat::Ogg);
    EXPECT_EQ(t->folder, "Music");
    EXPECT_EQ(t->segmentBaseName, "lvl");
    EXPECT_EQ(t->segmentCount, 8);
    ASSERT_EQ(t->musicSections.size(), 1u);
    EXPECT_FLOAT_EQ(t->musicSections[0].start, 1.5f);
    const SoundDefinition& s = t->settings;
    EXPECT_TRUE(s.is3D && s.playOnAwake && s.loop);
    EXPECT_EQ(s.group, 1);
    EXPECT_FLOAT_EQ(s.maxDistance, 3.0f);
    EXPECT_FLOAT_EQ(s.volume, 0.5f);
    // The negative pitch, like the reverb mix of 1.1 below, is kept as written, neither clamped
    // nor reported.
    EXPECT_FLOAT_EQ(s.pitch, -1.0f);
    EXPECT_FLOAT_EQ(s.pan, 0.25f);
    EXPECT_FLOAT_EQ(s.spatialBlend, 0.75f);
    EXPECT_FLOAT_EQ(s.reverbZoneMix, 1.1f);
    EXPECT_FLOAT_EQ(s.dopplerLevel, 4.0f);

    // The repeated coin is reported but not removed, so three entries remain and the lookup
    // settles which one counts.
    ASSERT_EQ(bank_->effectEntries.size(), 3u);
    auto coin = bank_->GetSound(SoundId::Coin);
    EXPECT_EQ(coin, bank_->effectEntries[0]);  // the first of the two
    EXPECT_EQ(coin->fileName, "coin_file");
    EXPECT_EQ(coin->fileFormat, FileFormat::Aiff);
    EXPECT_EQ(coin->clip, bank_->effectEntries[1]->clip);  // one clip per name
    // Two entries name s/shared and the loader ran once: clips are shared by name within a load,
    // not fetched for each entry.
    EXPECT_EQ(loads_["s/shared"], 1);
    // A number without a name is enough to keep and find an entry, and a null clip simply means
    // that it has none.
    EXPECT_TRUE(bank_->GetSound(999)->clip.IsNull());

    auto m = bank_->GetMusic(MusicClipId::WonJingle);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->fileFormat, FileFormat::Mp3);
    // Written as the name level_won in the table, but held as the id.
    EXPECT_EQ(m->soundId, SoundId::LevelWon);
    EXPECT_FLOAT_EQ(m->pitchMin, 0.5f);
    EXPECT_FLOAT_EQ(m->pitchMax, 2.0f);
    EXPECT_FLOAT_EQ(m->volume, 0.25f);

    ASSERT_EQ(bank_->groupVolumes.size(), 2u);
    EXPECT_FLOAT_EQ(bank_->groupVolumes[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(bank_->groupVolumes[1].volume, 1.0f);  // left out: the default
}

TEST_F(SoundBankDataTest, BadMembersKeepTheirDefaultsAndBadIdsLeaveTheEntryOut) {
    // One row is a table to replace, its bad content, a piece of the warning it must cause and the
    // number of entries left after the load.
    struct Case {
        std::string key;
        json value;
        std::string warning;
        std::size_t entriesKept;
    };
    // A bad member costs only that member, so the count stays 1. An entry is dropped when it
    // cannot be identified: no id, 0, an unknown name, 3.5, or no object at all. A group volume
    // without its group and a key frame without its value go the same way.
    const Case cases[] = {
        {"effectEntries", json::parse(R"([{"id": "coin", "settings": {"volume": "loud"}}])"),
         "settings.volume", 1},
        {"effectEntries", json::parse(R"([{"id": "coin", "settings": []}])"), "settings is not an object", 1},
        {"effectEntries", json::parse(R"([{"id": "coin", "kind": "one", "clip": 5}])"), "kind", 1},
        {"effectEntries", json::parse(R"([{"id": "coin", "fileFormat": "flac"}])"), "fileFormat", 1},
        {"effectEntries", json::parse(R"([{"id": "coin", "colour": 1}])"), "not a known member", 1},
        {"effectEntries", json::parse(R"([{"settings": {}}])"), "has no id", 0},
        {"effectEntries", json::parse(R"([{"id": 0}])"), "means none", 0},
        {"effectEntries", json::parse(R"([{"id": "no_such_sound"}])"), "known id name", 0},
        {"effectEntries", json::parse(R"([{"id": 3.5}])"), "known id name", 0},
        {"effectEntries", json::parse(R"([7])"), "is not an object", 0},
        {"trackEntries",
         json::parse(R"([{"id": 1, "segmentCount": -1, "musicSections": [{"start": 5, "end": 2}]}])"),
         "musicSections[0]", 1},
        {"musicClipEntries", json::parse(R"([{"id": 1, "soundId": "nope", "pitchMin": 2, "pitchMax": 1}])"),
         "pitchMin above its pitchMax", 1},
        {"groupVolumes", json::parse(R"([{"volume": 0.5}])"), "no whole-number group", 0},
        {"rolloffCurve", json::parse(R"([{"time": 0}])"), "needs a finite time and value", 0},
    };
    for (const Case& c : cases) {
        // Without this a warning from an earlier row could satisfy the check for this one.
        log_->Clear();
        // Doc takes its value by copy, so c.value is still whole for the failure messages.
        EXPECT_FALSE(bank_->LoadFrom(Doc(c.key, c.value))) << c.value.dump();
        EXPECT_TRUE(log_->Contains(LogType::Warning, c.warning)) << c.value.dump();
        // Each row's key matches exactly one of the tests below. A row with a new key needs its
        // own line here, or kept stays 0.
        std::size_t kept = 0;
        if (c.key == "effectEntries") kept = bank_->effectEntries.size();
        if (c.key == "trackEntries") kept = bank_->trackEntries.size();
        if (c.key == "musicClipEntries") kept = bank_->musicClipEntries.size();
        if (c.key == "groupVolumes") kept = bank_->groupVolumes.size();
        if (c.key == "rolloffCurve") kept = static_cast<std::size_t>(bank_->rolloffCurve.length());
        EXPECT_EQ(kept, c.entriesKept) << c.value.dump();
    }
    // The kept entries hold their defaults where the data was bad.
    bank_->LoadFrom(
        Doc("effectEntries", json::parse(R"([{"id": "coin", "kind": "one", "settings": {"volume": "x"}}])")));
    // Both members of the one entry are bad, and each falls back separately: kind to 0 and the
    // volume to 1.
    EXPECT_EQ(bank_->effectEntries[0]->kind, 0);
    EXPECT_FLOAT_EQ(bank_->effectEntries[0]->settings.volume, 1.0f);
    bank_->LoadFrom(Doc("musicClipEntries",
                        json::parse(R"([{"id": 1, "soundId": "nope", "pitchMin": 2, "pitchMax": 1}])")));
    // The unknown name leaves 0, the id that means none.
    EXPECT_EQ(bank_->musicClipEntries[0]->soundId, 0);
    // The range 2 to 1 is refused, and the entry ends with 1 and 1, which is a valid range again.
    EXPECT_FLOAT_EQ(bank_->musicClipEntries[0]->pitchMin, 1.0f);
    EXPECT_FLOAT_EQ(bank_->musicClipEntries[0]->pitchMax, 1.0f);
    bank_->LoadFrom(Doc("trackEntries", json::parse(R"([{"id": 1, "segmentCount": -1}])")));
    // The count of -1 is refused and stays at 0.
    EXPECT_EQ(bank_->trackEntries[0]->segmentCount, 0);
}

TEST_F(SoundBankDataTest, TextThatIsNoTableOrAMissingTableLeavesTheBankAsItWas) {
    // The bank is filled first, so that there is something a failed load could lose.
    ASSERT_TRUE(bank_->LoadFromResources());
    const std::size_t tracks = bank_->trackEntries.size();
    const std::size_t effects = bank_->effectEntries.size();
    // Shares ownership of the entry, so it outlives the list it came from when the last load of
    // this test replaces that list.
    auto held = bank_->GetSound(SoundId::Coin);

    // Empty text, text that breaks off, and valid JSON that is a list, null or a string: only an
    // object at the top level counts as a table.
    for (const char* text : {"", "{", "[]", "null", "\"bank\"", "{\"trackEntries\": [1, 2"}) {
        log_->Clear();
        EXPECT_FALSE(bank_->LoadFrom(text)) << text;
        EXPECT_TRUE(log_->Contains(LogType::Warning, "not a JSON object")) << text;
    }
    // Checked after all six texts, so none of them has emptied or replaced the list.
    EXPECT_EQ(bank_->trackEntries.size(), tracks);

    log_->Clear();
    // Both problems are reported from one call, so the load does not stop at the first. Unlike a
    // bad entry, a list that is missing or of the wrong type stops the whole table from being
    // taken over.
    EXPECT_FALSE(bank_->LoadFrom(R"({"effectEntries": 5})"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "trackEntries is missing"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "effectEntries is not a list"));
    EXPECT_EQ(bank_->trackEntries.size(), tracks);
    EXPECT_EQ(bank_->effectEntries.size(), effects);

    log_->Clear();
    // A resource name that leads to no table fails with a warning too, as unreadable text does.
    EXPECT_FALSE(bank_->LoadFromResources("audio/no_such_bank"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "missing"));

    // A clip loader that throws costs that clip only.
    SoundBank::SetClipLoader(
        [](const std::string&) -> Strong<AudioClip> { throw std::runtime_error("bad file"); });
    // The exception is caught inside the load and logged, and the result is still true, as it is
    // when no clips are available. The coin entry is kept without a clip.
    EXPECT_TRUE(bank_->LoadFrom(Doc("effectEntries", json::parse(R"([{"id": "coin", "clip": "s/coin"}])"))));
    EXPECT_TRUE(bank_->GetSound(SoundId::Coin)->clip.IsNull());
    EXPECT_TRUE(log_->Contains(LogType::Exception, "bad file"));

    // An entry taken before a reload stays usable.
    EXPECT_EQ(held->id, SoundId::Coin);
}

}  // namespace
}  // namespace quorvel
