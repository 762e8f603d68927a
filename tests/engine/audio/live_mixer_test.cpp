// The mixer rendered live by a device: the frames move only the clock, the device renders from its own
// position behind it, a sound placed in the past starts at that position (not a lead later), one placed
// ahead of it lands on its sample, the capture gets what the device rendered, and a device thread
// rendering under the owner's lock while the main thread plays, stops and destroys sources.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class LiveMixerTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        mixer_ = Engine::mixer();
        ASSERT_NE(mixer_, nullptr);
        mixer_->SetMasterBusEnabled(false);
    }

    Ref<AudioSource> Source(float level, int frames = 10) {
        Ref<AudioSource> source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(AudioClip::FromFloat("level", 1, Mixer::kSampleRate,
                                             std::vector<float>(static_cast<std::size_t>(frames), level)));
        return source;
    }

    Mixer* mixer_ = nullptr;
};

TEST_F(LiveMixerTest, TheDeviceRendersBehindTheClockAndPastSoundsStartWhereItIs) {
    Engine::RunFrames(3);  // headless: 2,400 samples rendered, the clock on the last
    mixer_->SetLive(true);
    mixer_->StartCapture();
    Engine::RunFrame();
    EXPECT_EQ(mixer_->clockSamples(), 3200);
    EXPECT_EQ(mixer_->renderedSamples(), 2400);
    EXPECT_EQ(mixer_->pendingSamples(), 800);
    EXPECT_EQ(AudioSettings::dspTime(), 3200.0 / Mixer::kSampleRate);

    Ref<AudioSource> now = Source(0.1f), past = Source(0.2f), between = Source(0.4f);
    now->Play();                                          // on the clock
    past->PlayScheduled(0.0);                             // already gone by: where the device is
    between->PlayScheduled(2800.0 / Mixer::kSampleRate);  // ahead of the device: on its sample

    std::vector<float> out(2 * 1600, -1.0f);
    mixer_->RenderLive(out.data(), 1600);
    EXPECT_EQ(mixer_->renderedSamples(), 4000);
    EXPECT_EQ(mixer_->clockSamples(), 3200);  // the device does not move the clock
    auto first = [&](float level) {
        for (std::size_t i = 0; i < 1600; ++i)
            if (out[2 * i] == level) return static_cast<long long>(i) + 2400;
        return -1LL;
    };
    EXPECT_EQ(first(0.2f), 2400);
    EXPECT_EQ(first(0.4f), 2800);
    EXPECT_EQ(first(0.1f), 3200);

    // The frame hands the device's samples to the capture, unbroken from where it began.
    Engine::RunFrame();
    ASSERT_EQ(mixer_->captured().size(), out.size());
    EXPECT_EQ(mixer_->captureStartSample(), 2400);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), mixer_->captured().begin()));

    // Moved back to the lead behind the clock, the voices are placed again from their sources.
    const long long clock = mixer_->clockSamples();
    Ref<AudioSource> later = Source(0.8f);
    later->Play();
    mixer_->SetRenderPosition(clock - 1000);
    mixer_->RenderLive(out.data(), 1600);
    EXPECT_EQ(out[2 * 999], 0.0f);
    EXPECT_EQ(out[2 * 1000], 0.8f);
}

// A device's thread pulls small buffers under the lock while the main thread holds it for every frame
// and lets go only between them, as the window does around its draw. Run under the thread sanitizer.
TEST_F(LiveMixerTest, ADeviceThreadRendersWhileTheMainThreadPlaysAndDestroysSources) {
    std::mutex lock;
    std::unique_lock main(lock);
    mixer_->SetLive(true);
    std::atomic<bool> stop{false};
    std::atomic<long long> pulls{0};
    std::thread device([&] {
        std::vector<float> out(2 * 128);
        while (!stop.load()) {
            {
                std::lock_guard pull(lock);
                mixer_->RenderLive(out.data(), 128);
            }
            pulls.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::vector<Ref<AudioSource>> playing;
    for (int frame = 0; frame < 200; ++frame) {
        Ref<AudioSource> source = Source(0.01f, 2000);
        frame % 2 ? source->Play() : source->PlayScheduled(AudioSettings::dspTime() - 0.01);
        playing.push_back(source);
        if (playing.size() > 6) {
            playing.front()->Stop();
            Destroy(Ref<GameObject>::FromThis(&playing.front()->gameObject()));
            playing.erase(playing.begin());
        }
        Engine::RunFrame();
        // As the window does: the render kept behind the clock, so the sources are heard.
        if (mixer_->renderedSamples() > mixer_->clockSamples() - 800)
            mixer_->SetRenderPosition(mixer_->clockSamples() - 1600);
        // Let the device in for at least one pull: a loaded machine may not schedule it in a fixed sleep.
        const long long seen = pulls.load();
        main.unlock();
        while (pulls.load() == seen)
            std::this_thread::yield();
        main.lock();
    }
    main.unlock();
    // The device goes on alone for a while before the main thread takes the lock for good.
    const long long before = pulls.load();
    while (pulls.load() < before + 3)
        std::this_thread::yield();
    stop = true;
    device.join();
    main.lock();
    EXPECT_GT(pulls.load(), 0);
    EXPECT_FALSE(mixer_->starts().empty());
    mixer_->SetLive(false);
}

}  // namespace
}  // namespace quorvel
