// Sound clips as resources: the lookup over several asset roots, a malformed file as a logged error, and
// the generated music and effects covering every clip the shipped sound bank names.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/wav.h"
#include "engine/io/files.h"
#include "engine/io/resources.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class ClipLoadingTest : public testing::EngineTest {
  protected:
    void TearDown() override {
        // Search roots are held by Resources and not by the fixture, so this one has to go before
        // its folder does. TearDown also runs after a failed ASSERT. The root may already be gone
        // or never have been added.
        Resources::RemoveSearchRoot(second_.str());
        EngineTest::TearDown();
    }
    static void WriteWav(const std::filesystem::path& file, std::vector<std::int16_t> samples) {
        std::filesystem::create_directories(file.parent_path());
        // A failed ASSERT returns from this helper only; the calling test carries on and fails
        // later, where it misses the file.
        ASSERT_TRUE(Wav::WriteFile(file, 1, 22050, samples));
    }

    testing::TempFolder main_;
    testing::TempFolder second_;
};

TEST_F(ClipLoadingTest, ClipsComeFromTheFirstRootThatHasThemAndBadFilesAreErrors) {
    Resources::SetRoot(main_.str());
    Resources::AddSearchRoot(second_.str());
    Resources::AddSearchRoot(second_.str());  // once only
    // The same name in both roots, with different samples, so the value read back tells which file
    // was loaded.
    WriteWav(main_.path() / "audio/sound/coin.wav", {1});
    WriteWav(second_.path() / "audio/sound/coin.wav", {2});
    WriteWav(second_.path() / "audio/extra/theme.wav", {3, 4});
    ASSERT_TRUE(Files::WriteAllText(second_.path() / "audio/extra/notes.txt", "second"));
    // Has the RIFF and WAVE tags but no chunks after them, so there is no format or sample data to
    // read.
    ASSERT_TRUE(Files::WriteAllText(main_.path() / "audio/sound/bad.wav", "RIFF....WAVE"));

    const std::vector<std::string> roots = Resources::searchRoots();
    // Further roots may follow, so only the first two and their order are checked.
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ(roots[0], main_.str());
    EXPECT_EQ(roots[1], second_.str());

    Strong<AudioClip> coin = Resources::LoadAudioClip("audio/sound/coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->pcm16Data()[0], 1);  // the main root wins
    Strong<AudioClip> theme = Resources::LoadAudioClip("audio/extra/theme");
    ASSERT_TRUE(theme);
    // The clip is named after the last part of its path, without folder or extension. The
    // extension may be given or left out when loading.
    EXPECT_EQ(theme->name(), "theme");
    EXPECT_EQ(theme->frequency(), 22050);
    EXPECT_TRUE(Resources::LoadAudioClip("audio/extra/theme.wav"));

    // The other lookups see the second root too.
    EXPECT_TRUE(Resources::Exists("audio/extra/theme"));
    EXPECT_EQ(Resources::LoadText("audio/extra/notes"), "second");
    // Names come without their extensions whatever the file type, and the comparison depends on
    // their order.
    EXPECT_EQ(Resources::ListFolder("audio/extra"), (std::vector<std::string>{"notes", "theme"}));
    EXPECT_EQ(Resources::FullPath("audio/extra/theme.wav"),
              (second_.path() / "audio/extra/theme.wav").string());
    EXPECT_EQ(Resources::FullPath("audio/sound/coin.wav"), (main_.path() / "audio/sound/coin.wav").string());

    // Missing is silent (the caller lists what is missing); malformed and unsafe names are errors.
    EXPECT_FALSE(Resources::LoadAudioClip("audio/sound/none"));
    EXPECT_EQ(log_->Count(LogType::Error), 0u);
    EXPECT_FALSE(Resources::LoadAudioClip("audio/sound/bad"));
    EXPECT_TRUE(log_->Contains(LogType::Error, "audio/sound/bad"));
    EXPECT_FALSE(Resources::LoadAudioClip("../outside"));
    EXPECT_EQ(log_->Count(LogType::Error), 2u);

    Resources::RemoveSearchRoot(second_.str());
    EXPECT_FALSE(Resources::LoadAudioClip("audio/extra/theme"));
}

TEST_F(ClipLoadingTest, TheGeneratedAudioCoversTheSoundBankWithAClearBeat) {
    const std::filesystem::path generated =
        std::filesystem::path(QUORVEL_TEST_BINARY_DIR) / "generated-assets";
    // The folder only decides whether to skip; the sound bank and the clips are loaded through
    // Resources.
    if (!std::filesystem::is_directory(generated)) GTEST_SKIP() << "this build generates no audio";
    std::optional<std::string> text = Resources::LoadText("audio/sound_bank");
    ASSERT_TRUE(text);
    const nlohmann::json bank = nlohmann::json::parse(*text);

    int clips = 0;
    for (const char* table : {"trackEntries", "effectEntries"}) {
        for (const nlohmann::json& entry : bank[table]) {
            const std::string name = entry.value("clip", "");
            // An entry may leave its clip empty or out altogether; it is then neither loaded nor
            // counted.
            if (name.empty()) continue;
            ++clips;
            Strong<AudioClip> clip = Resources::LoadAudioClip(name);
            ASSERT_TRUE(clip) << name;
            EXPECT_EQ(clip->frequency(), 48000) << name;
            EXPECT_NE(clip->pcm16Data()[0], 0) << name << ": a start must be audible from its first sample";
            if (std::string(table) == "trackEntries") {
                EXPECT_GE(clip->length(), 30.0f) << name;
            }
        }
    }
    // Keeps the test from passing on empty tables, where the loop above would check nothing.
    EXPECT_GE(clips, 30);

    // The level track: at least a minute at 177 beats a minute, each beat a loud onset over the moment
    // before it.
    Strong<AudioClip> level = Resources::LoadAudioClip("audio/music/level_music_1");
    ASSERT_TRUE(level);
    EXPECT_GE(level->length(), 60.0f);
    // About 16271.19 samples. The fraction is kept, and each beat below is rounded from its own
    // product, so the error never adds up from beat to beat.
    const double samplesPerBeat = 60.0 / 177.0 * 48000.0;
    // The tolerance of 0.01 beat is about 163 samples. A larger remainder would make the beat jump
    // each time the track loops.
    EXPECT_NEAR(level->samples() / samplesPerBeat, std::round(level->samples() / samplesPerBeat), 0.01)
        << "the loop is a whole number of beats";
    const auto data = level->pcm16Data();
    // Mean square of the samples scaled to the range -1 to 1. Dividing by the count makes it an
    // average, so the result does not grow with the window.
    auto energy = [&](long long from, int count) {
        double sum = 0.0;
        for (long long i = from; i < from + count; ++i) {
            const double x = data[static_cast<std::size_t>(i)] / 32768.0;
            sum += x * x;
        }
        return sum / count;
    };
    // Starts at 1 because the window before beat 0 would begin at a negative index. Beat 63 lies
    // near 21 s, well inside the minute checked above.
    for (int beat = 1; beat < 64; ++beat) {
        const long long at = std::llround(beat * samplesPerBeat);
        // Compares the 10 ms from the beat on with the 10 ms before it, 480 samples each at 48
        // kHz. Four times the energy is twice the amplitude.
        EXPECT_GT(energy(at, 480), 4.0 * energy(at - 480, 480)) << "beat " << beat;
    }
}

}  // namespace
}  // namespace quorvel
