// SoundIdRegistry and SoundTraceLog: id allocation and reuse, play handles that stop/pause/resume/volume
// and release can find, file keys with ids of their own, the trace lines and their switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/altpath/sound_id_registry.h"
#include "audio/altpath/sound_trace_log.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Drives the registry's static functions by key and kind, and reads the outcome back through
// GetId, HasKey and PlayingId and through the trace lines in the fixture's log. The registry and
// the trace switch are static state shared by the tests, so SetUp and TearDown put both back
// around each one. Order matters inside a test, because the ids and handles it expects depend on
// the calls made before.
class SoundIdRegistryTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Ids left over from another test would shift the numbers expected here, where the first
        // key of a kind must get 1.
        SoundIdRegistry::ResetForTests();
        SoundTraceLog::SetEnabledForTests(true);
    }
    void TearDown() override {
        SoundIdRegistry::ResetForTests();
        SoundTraceLog::SetEnabledForTests(false);
        EngineTest::TearDown();
    }

    // The trace lines written so far.
    std::vector<std::string> Traces() const {
        std::vector<std::string> out;
        // rfind from position 0 can match only at the very start, so this is a prefix test that
        // skips other Info lines.
        for (const LogCapture::Entry& e : log_->entries())
            if (e.type == LogType::Info && e.text.rfind(SoundTraceLog::kOpen, 0) == 0) out.push_back(e.text);
        return out;
    }
    // Line("paused", "7") gives the opening marker, paused, the separator, 7 and the closing
    // marker; without values the separator is left out as well.
    static std::string Line(const std::string& what, const std::string& values = "") {
        std::string line = std::string(SoundTraceLog::kOpen) + what;
        if (!values.empty()) line += std::string(SoundTraceLog::kSeparator) + values;
        return line + std::string(SoundTraceLog::kClose);
    }

    static constexpr int kFx = SoundIdRegistry::kEffects;
};

// a, b and c take 1, 2 and 3. Releasing b frees 2, which d takes instead of 4, and releasing c
// frees 3 for e.
TEST_F(SoundIdRegistryTest, NewKeysTakeTheSmallestFreeIdPerKindAndReleasedIdsAreReused) {
    EXPECT_EQ(SoundIdRegistry::Register("a", kFx), 1);
    EXPECT_EQ(SoundIdRegistry::Register("b", kFx), 2);
    EXPECT_EQ(SoundIdRegistry::Register("c", kFx), 3);
    EXPECT_EQ(SoundIdRegistry::Register("b", kFx), 2);
    EXPECT_EQ(SoundIdRegistry::Register("a", SoundIdRegistry::kSegments), 1) << "kinds count apart";

    SoundIdRegistry::Play("b", 1, 0, kFx, 1.0f, 1.0f);
    SoundIdRegistry::Release("b", kFx);
    EXPECT_FALSE(SoundIdRegistry::HasKey("b", kFx));
    // Ids start at 1, so 0 can stand for a key that is not registered.
    EXPECT_EQ(SoundIdRegistry::GetId("b", kFx), 0);
    EXPECT_EQ(SoundIdRegistry::Register("d", kFx), 2);

    // A key that never played is forgotten by Release as well.
    SoundIdRegistry::Release("c", kFx);
    EXPECT_EQ(SoundIdRegistry::Register("e", kFx), 3);
}

TEST_F(SoundIdRegistryTest, APlayedKeyKeepsAHandleTheOtherOperationsFind) {
    // idle takes id 1 without ever getting a handle, which is why the played line of coin below
    // begins with 2.
    SoundIdRegistry::Register("idle", kFx);
    SoundIdRegistry::Stop("idle", kFx);
    SoundIdRegistry::Pause("idle", kFx);
    EXPECT_EQ(SoundIdRegistry::PlayingId("idle", kFx), 0);
    EXPECT_TRUE(Traces().empty()) << "a key that never played has nothing to stop";

    SoundIdRegistry::Play("coin", 1, -1, kFx, 0.5f, 1.0f);
    // Kept now because Release forgets the handle, and the later lines must all carry this number.
    const int v = SoundIdRegistry::PlayingId("coin", kFx);
    ASSERT_NE(v, 0);
    SoundIdRegistry::Pause("coin", kFx);
    SoundIdRegistry::Resume("coin", kFx);
    SoundIdRegistry::SetVolume("coin", kFx, 0.25f);
    SoundIdRegistry::Stop("coin", kFx);
    SoundIdRegistry::Release("coin", kFx);
    const std::string h = std::to_string(v);
    // The whole list is compared, so an extra, missing or reordered line fails. The played line
    // holds the id, 0.5 twice, the arguments 1 and -1, and the pitch.
    EXPECT_EQ(Traces(),
              (std::vector<std::string>{Line("played", "2 | 0.5 | 0.5 | 1 | -1 | 1"), Line("paused", h),
                                        Line("resumed", h), Line("volume", h + " | 0.25 | 0.25"),
                                        Line("stopped", h), Line("released", h)}));
    EXPECT_EQ(SoundIdRegistry::PlayingId("coin", kFx), 0);

    // Playing again gives a new handle.
    SoundIdRegistry::Play("coin", 1, 0, kFx, 1.0f, 1.0f);
    EXPECT_NE(SoundIdRegistry::PlayingId("coin", kFx), 0);
    // A later play must not answer to the old number, so a handle is not reused the way an id is.
    EXPECT_NE(SoundIdRegistry::PlayingId("coin", kFx), v);
}

TEST_F(SoundIdRegistryTest, FileKeysGetIdsOfTheirOwn) {
    constexpr int kSeg = SoundIdRegistry::kSegments;
    // The result tells whether the key was already there: false for a new key, true for the second
    // call, which leaves level_01.wav with id 1 despite the other path.
    EXPECT_FALSE(SoundIdRegistry::RegisterFile("level_01.wav", "Music\\level\\level_01.wav", kSeg));
    EXPECT_TRUE(SoundIdRegistry::RegisterFile("level_01.wav", "elsewhere", kSeg));
    EXPECT_FALSE(SoundIdRegistry::RegisterFile("level_02.wav", "Music/level/level_02.wav", kSeg));
    EXPECT_EQ(SoundIdRegistry::GetId("level_01.wav", kSeg), 1);
    EXPECT_EQ(SoundIdRegistry::GetId("level_02.wav", kSeg), 2);

    // Each file answers for itself: stopping one that never played traces nothing.
    SoundIdRegistry::Play("level_01.wav", 1, 0, kSeg, 1.0f, 1.0f);
    EXPECT_EQ(SoundIdRegistry::PlayingId("level_02.wav", kSeg), 0);
    SoundIdRegistry::Release("level_02.wav", kSeg);
    EXPECT_NE(SoundIdRegistry::PlayingId("level_01.wav", kSeg), 0);

    // The path was passed with backslashes but is traced with forward slashes.
    EXPECT_EQ(Traces().front(), Line("file registered", "Music/level/level_01.wav"));
}

TEST_F(SoundIdRegistryTest, ThePlayedTraceClampsThePitch) {
    // The traced pitch is held between 0.5 and 2: 3 shows as 2, 0.1 as 0.5, while 1.3 and the two
    // limits stay as they are.
    const struct {
        float pitch;
        const char* shown;
    } cases[] = {{3.0f, "2"}, {0.1f, "0.5"}, {1.3f, "1.3"}, {2.0f, "2"}, {0.5f, "0.5"}};
    for (const auto& c : cases) {
        // k stays registered from round to round and keeps id 1; only the log must be emptied, so
        // that one line is left to check.
        log_->Clear();
        SoundIdRegistry::Play("k", 1, 0, kFx, 1.0f, c.pitch);
        ASSERT_EQ(Traces().size(), 1u);
        EXPECT_EQ(Traces()[0], Line("played", "1 | 1 | 1 | 1 | 0 | " + std::string(c.shown))) << c.pitch;
    }
}

TEST_F(SoundIdRegistryTest, ReleaseAllEmptiesTheKindAndTracesEveryId) {
    SoundIdRegistry::Register("a", kFx);
    SoundIdRegistry::Register("b", kFx);
    SoundIdRegistry::Play("b", 1, 0, kFx, 1.0f, 1.0f);
    SoundIdRegistry::Register("x", SoundIdRegistry::kMusicClips);
    log_->Clear();
    SoundIdRegistry::ReleaseAll(kFx);
    // a never played and still gets a line. The value here is the id, whereas Release on a single
    // played key writes its handle.
    EXPECT_EQ(Traces(),
              (std::vector<std::string>{Line("released", "1"), Line("released", "2"), Line("all released")}));
    EXPECT_FALSE(SoundIdRegistry::HasKey("a", kFx));
    EXPECT_EQ(SoundIdRegistry::PlayingId("b", kFx), 0);
    EXPECT_EQ(SoundIdRegistry::Register("c", kFx), 1);
    EXPECT_TRUE(SoundIdRegistry::HasKey("x", SoundIdRegistry::kMusicClips)) << "other kinds stay";
}

TEST_F(SoundIdRegistryTest, WithTheTraceOffNothingIsWritten) {
    // RegisterFile, Play, Stop and ReleaseAll each leave a line in the tests above, so the empty
    // list here is due to the switch.
    SoundTraceLog::SetEnabledForTests(false);
    SoundIdRegistry::RegisterFile("f", "p", kFx);
    SoundIdRegistry::Play("f", 1, 0, kFx, 1.0f, 1.0f);
    SoundIdRegistry::Stop("f", kFx);
    SoundIdRegistry::PauseAll();
    SoundIdRegistry::ReleaseAll(kFx);
    EXPECT_TRUE(Traces().empty());
}

TEST_F(SoundIdRegistryTest, AnUnknownKindIsAnErrorAndChangesNothing) {
    // For both numbers Register must answer 0, the value for no id, and Play must leave neither a
    // key nor a handle behind.
    for (int kind : {-1, 3}) {
        log_->Clear();
        EXPECT_EQ(SoundIdRegistry::Register("a", kind), 0);
        SoundIdRegistry::Play("a", 1, 0, kind, 1.0f, 1.0f);
        EXPECT_FALSE(SoundIdRegistry::HasKey("a", kind));
        EXPECT_EQ(SoundIdRegistry::PlayingId("a", kind), 0);
        SoundIdRegistry::ReleaseAll(kind);
        EXPECT_TRUE(log_->Contains(LogType::Error, "no kind " + std::to_string(kind)));
        EXPECT_TRUE(Traces().empty());
    }
}

}  // namespace
}  // namespace quorvel
