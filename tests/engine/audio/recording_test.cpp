// Recording: a whole headless run written to a WAV file through the engine options, read back here and
// (when it is installed) by sox; a recording started mid-run, and one that cannot be created.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"
#include "engine/core/engine.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/shell.h"

namespace quorvel {
namespace {

using testing::Shell;

TEST(Recording, AWholeHeadlessRunIsWrittenAndReadsBackWithItsLength) {
    testing::TempFolder folder;
    LogCapture log;
    const std::string path = (folder.path() / "run.wav").string();
    EngineOptions options;
    options.persistentDataPath = (folder.path() / "data").string();
    options.audioRecordingPath = path;
    Engine::Boot(std::move(options));
    Ref<AudioSource> source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(AudioClip::FromFloat("tone", 1, 48000, std::vector<float>(4800, 0.5f)));
    source->PlayScheduled(0.25);
    Engine::RunFrames(90);  // 1.5 s
    Engine::Shutdown();     // finishes the file

    WavReadResult read = Wav::ReadFile(path);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.clip->channels(), 2);
    EXPECT_EQ(read.clip->frequency(), 48000);
    EXPECT_EQ(read.clip->samples(), 90 * 800);
    const auto data = read.clip->pcm16Data();
    // The tone begins at 0.25 s, through the master bus's headroom (far below its limiter's knee).
    const std::int16_t tone = Wav::ToPcm16(0.5f * Mixer::kMasterHeadroom);
    EXPECT_EQ(data[2 * 11999], 0);
    EXPECT_EQ(data[2 * 12000], tone);
    EXPECT_EQ(data[2 * 12000 + 1], tone);
    EXPECT_EQ(data[2 * 16799], tone);
    EXPECT_EQ(data[2 * 16800], 0);

    if (!Shell("command -v sox")) GTEST_SKIP() << "sox is not installed";
    EXPECT_EQ(Shell("sox --i -s '" + path + "'"), "72000");
    EXPECT_EQ(Shell("sox --i -r '" + path + "'"), "48000");
    EXPECT_EQ(Shell("sox --i -c '" + path + "'"), "2");
    EXPECT_EQ(Shell("sox --i -b '" + path + "'"), "16");
}

class MixerRecordingTest : public testing::EngineTest {};

TEST_F(MixerRecordingTest, ARecordingHoldsWhatWasRenderedWhileItRan) {
    testing::TempFolder folder;
    Mixer& mixer = *Engine::mixer();
    Engine::RunFrames(5);
    ASSERT_TRUE(mixer.StartRecording(folder.path() / "part.wav"));
    EXPECT_TRUE(mixer.isRecording());
    Engine::RunFrames(7);
    ASSERT_TRUE(mixer.StopRecording());
    EXPECT_FALSE(mixer.isRecording());
    Engine::RunFrames(3);
    WavReadResult read = Wav::ReadFile(folder.path() / "part.wav");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.clip->samples(), 7 * 800);

    EXPECT_FALSE(mixer.StartRecording(folder.path() / "missing/folder/x.wav"));
    EXPECT_TRUE(log_->Contains(LogType::Error, "cannot record"));
    Engine::RunFrame();  // rendering goes on without it
    EXPECT_EQ(mixer.renderedSamples(), 16 * 800);
}

// A full disk (a file-size limit here) ends the recording early: the file's header says how much made
// it to the disk, and the mixer says why the recording is not whole.
TEST_F(MixerRecordingTest, ARecordingCutShortByTheDiskStaysAReadableFileAndSaysSo) {
    testing::TempFolder folder;
    Mixer& mixer = *Engine::mixer();
    const auto path = folder.path() / "cut.wav";
    ASSERT_TRUE(mixer.StartRecording(path));
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old;
    limit.rlim_cur = Wav::kHeaderBytes + 10'002;  // not a whole frame
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    Engine::RunFrames(10);  // 32,000 bytes of audio
    const bool whole = mixer.StopRecording();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(whole);
    EXPECT_NE(mixer.recordingError().find("could not be written whole"), std::string::npos)
        << mixer.recordingError();
    WavReadResult read = Wav::ReadFile(path);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.clip->samples(), 10'000 / 4) << "the frames on disk, no more";
}

}  // namespace
}  // namespace quorvel
