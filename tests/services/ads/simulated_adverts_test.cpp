// The simulated mediation plug-in behind the advert manager: the developer setting selects it; a rewarded
// video is a card that pays out after its frames headless, or after its countdown when closed with its
// button; an interstitial is a card too. In a window the card covers the game.
#include "platform/ads/simulated_mediation_plugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/io/resources.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_input.h"
#include "model/log/game_log.h"
#include "services/ads/ads_provider.h"
#include "services/ads/advert_manager.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_fixture.h"

namespace quorvel {
namespace {

using Strings = std::vector<std::string>;

// Everything a show tells the game: the answer and the showing events.
struct Watch {
    // Answers and showing events share one list, so the tests can check their order against each
    // other.
    Strings heard;
    // The handlers capture this object's address, so a Watch must stay where it is once it
    // follows.
    void Follow() {
        AdvertManager::RewardedVideoShowingChanged.AddOwned(this, [this](bool on) {
            heard.push_back(std::string("rewarded showing ") + (on ? "true" : "false"));
        });
        AdvertManager::InterstitialShowingChanged.AddOwned(this, [this](bool on) {
            heard.push_back(std::string("interstitial showing ") + (on ? "true" : "false"));
        });
    }
    // The events are static and outlive the Watch, so its handlers have to go with it.
    ~Watch() {
        AdvertManager::RewardedVideoShowingChanged.RemoveAll(this);
        AdvertManager::InterstitialShowingChanged.RemoveAll(this);
    }
    // The callback writes into this Watch, which therefore has to outlive the show it is passed
    // to.
    AdvertManager::BoolCallback Answer() {
        return [this](bool ok) { heard.push_back(std::string("answer ") + (ok ? "true" : "false")); };
    }
};

// Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre: (100, 200) and (300,
// 260) give (200, 230). The object must have a RectTransform.
Vector2 CentreOf(GameObject& object) {
    const std::array<Vector3, 4> corners = object.GetComponent<RectTransform>()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

class SimulatedAdvertsTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed size, so that the card's layout and the points clicked on it are the same on
        // each run.
        Screen::SetResolution(1920, 1080, false);
        PlatformInfo::SetForTests(PlatformInfo::kPhone);
        // The developer setting, in an asset folder of the test's own.
        Files::CreateDirectories(data_->path() / "assets" / "debug");
        Resources::AddSearchRoot((data_->path() / "assets").string());
    }
    void TearDown() override {
        // Takes the root out by the same string that SetUp added, before the base class tears
        // down.
        Resources::RemoveSearchRoot((data_->path() / "assets").string());
        PlatformInfo::SetForTests(std::nullopt);
        EngineTest::TearDown();
    }
    // Call this before the first AdvertManager::Instance(), because the plug-in is chosen by then.
    // A failed ASSERT leaves just this helper, not the test that called it.
    void Setting(const std::string& text) {
        ASSERT_TRUE(Files::WriteAllText(data_->path() / "assets" / "debug" / "simulated_ads.txt", text));
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Engine::RunFrame();
    }
    // Empty when no card is in the scene, which the tests use to see that a show is over.
    static Ref<SimulatedAdvertCard> Card() { return FindObjectOfType<SimulatedAdvertCard>(); }
};

TEST_F(SimulatedAdvertsTest, WithoutTheSettingTheOfflinePluginAnswersNotRewardedAtOnce) {
    Ref<AdvertManager> manager = AdvertManager::Instance();
    // The cast is made on the address, so a wrong type gives null instead of throwing.
    EXPECT_NE(dynamic_cast<OfflineMediationPlugin*>(&AdPlugins::Mediation()), nullptr);
    Watch watch;
    watch.Follow();
    manager->ShowRewardedVideo(watch.Answer());
    // The answer is the sole entry: a refused show reports no showing at all.
    EXPECT_EQ(watch.heard, Strings{"answer false"});
    EXPECT_FALSE(manager->IsInterstitialReady());
}

TEST_F(SimulatedAdvertsTest, HeadlessARewardedVideoPaysOutAfterItsFrames) {
    Setting("frames=30");
    Ref<AdvertManager> manager = AdvertManager::Instance();
    ASSERT_NE(dynamic_cast<SimulatedMediationPlugin*>(&AdPlugins::Mediation()), nullptr);
    EXPECT_TRUE(manager->IsRewardedVideoReady());
    Watch watch;
    watch.Follow();
    manager->ShowRewardedVideo(watch.Answer());
    ASSERT_TRUE(Card());
    Frames(1);
    Ref<GameObject> countdown = Ref<GameObject>::FromThis(&Card()->transform().Find("Countdown")->gameObject());
    // The label counts the default 5 seconds, as the setting changes the frames alone. Headless,
    // the payout follows the 30 frames and does not wait for the label.
    EXPECT_EQ(countdown->GetComponent<TextLabel>()->text(), "Reward in 5 s");
    // 1 + 27 = 28 frames, still short of 30: showing has been reported, but there is no answer
    // yet.
    Frames(27);
    EXPECT_EQ(watch.heard, (Strings{"rewarded showing true", "rewarded showing true", "rewarded showing true"}));
    // Frame 30 is reached. The answer comes after the first report that showing has ended and
    // before the last ones.
    Frames(2);
    EXPECT_EQ(watch.heard, (Strings{"rewarded showing true", "rewarded showing true", "rewarded showing true",
                                    "rewarded showing false", "answer true", "rewarded showing false",
                                    "rewarded showing false"}));
    Frames(1);
    EXPECT_FALSE(Card());
    EXPECT_TRUE(manager->IsRewardedVideoReady()) << "ready for the next one";
}

TEST_F(SimulatedAdvertsTest, TheCloseButtonPaysOnlyOnceTheCountdownIsOver) {
    // The card is closed after two frames. With 5 seconds to go that is too early and answers
    // false; with 0 the countdown is already over and it answers true. The 100000 frames keep the
    // headless payout from getting in first.
    for (float seconds : {5.0f, 0.0f}) {
        auto plugin = std::make_shared<SimulatedMediationPlugin>(SimulatedMediationPlugin::Settings{100000, seconds, 1});
        AdPlugins::InstallMediation(plugin);
        Ref<AdvertManager> manager = AdvertManager::Instance();
        Watch watch;
        manager->ShowRewardedVideo(watch.Answer());
        // The card gets its frames before the button's position is read.
        Frames(2);
        ASSERT_TRUE(Card());
        UiInput::Click(CentreOf(Card()->transform().Find("Close")->gameObject()));
        Frames(2);
        EXPECT_FALSE(Card()) << seconds;
        EXPECT_EQ(watch.heard, Strings{seconds > 0.0f ? "answer false" : "answer true"}) << seconds;
        // The next run: a new engine with its own plug-in.
        Engine::Shutdown();
        // Screen and platform are set again as in SetUp. This also runs after the last pass, so
        // TearDown finds a running engine.
        Reboot(1.0 / 60.0);
        Screen::SetResolution(1920, 1080, false);
        PlatformInfo::SetForTests(PlatformInfo::kPhone);
    }
}

TEST_F(SimulatedAdvertsTest, AnInterstitialIsACardToo) {
    Setting("on frames=10");
    Ref<AdvertManager> manager = AdvertManager::Instance();
    EXPECT_TRUE(manager->IsInterstitialReady()) << "loaded at initialisation";
    Watch watch;
    watch.Follow();
    EXPECT_TRUE(manager->ShowInterstitial());
    EXPECT_TRUE(Card());
    // The loaded interstitial is used up by the show.
    EXPECT_FALSE(manager->IsInterstitialReady());
    // Two frames more than the setting's 10, which leaves room for the card to close and go.
    Frames(12);
    EXPECT_FALSE(Card());
    EXPECT_EQ(watch.heard, (Strings{"interstitial showing true", "interstitial showing false"}));
}

// ParseSetting needs no engine, so this is a plain TEST. A value must be a number as a whole:
// "12abc" gives the default 90, not 12.
TEST(SimulatedAdvertsSetting, WordsSetFramesSecondsAndReward) {
    struct Case {
        const char* text;
        int frames;
        float seconds;
        int reward;
    };
    const Case cases[] = {
        {"", 90, 5.0f, 1},
        {"on", 90, 5.0f, 1},
        {"frames=12 seconds=2.5 reward=3", 12, 2.5f, 3},
        {"frames=0 seconds=-1 reward=x", 90, 5.0f, 1},  // out of range or not numbers: defaults
        {"frames=12abc bogus", 90, 5.0f, 1},
    };
    for (const Case& c : cases) {
        const SimulatedMediationPlugin::Settings s = SimulatedMediationPlugin::ParseSetting(c.text);
        EXPECT_EQ(s.headlessFrames, c.frames) << c.text;
        // Exact comparison is fine here, since 2.5 and 5 have exact float values.
        EXPECT_EQ(s.countdownSeconds, c.seconds) << c.text;
        EXPECT_EQ(s.rewardAmount, c.reward) << c.text;
    }
}

#if QUORVEL_HAVE_SDL2

class WindowSimulatedAdvertTest : public testing::WindowTest {};

TEST_F(WindowSimulatedAdvertTest, TheCardCoversTheGameUntilItsButtonClosesIt) {
    WindowBackend* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    PlatformInfo::SetForTests(PlatformInfo::kPhone);
    const Color sky(0.9f, 0.5f, 0.1f, 1.0f);
    GameObject::Create("Camera")->AddComponent<Camera>()->SetBackgroundColor(sky);
    // One headless frame and no countdown: if the headless rule held in a window too, the card
    // would pay out and go at once. That it is still there after a frame shows that it waits for
    // the button.
    auto plugin = std::make_shared<SimulatedMediationPlugin>(SimulatedMediationPlugin::Settings{1, 0.0f, 1});
    AdPlugins::InstallMediation(plugin);
    Ref<AdvertManager> manager = AdvertManager::Instance();
    Watch watch;
    manager->ShowRewardedVideo(watch.Answer());
    Engine::RunFrame();
    ASSERT_TRUE(plugin->card()) << "in a window the card waits for its button";

    const RgbaImage& covered = Shoot(*window, "_covered");
    // A pixel near the corner, where the camera's background shows unless something covers it.
    const testing::Pixel corner = covered.At(4, 4);
    EXPECT_FALSE(testing::Near(corner, sky, 40)) << testing::Show(corner);
    EXPECT_TRUE(watch.heard.empty());

    UiInput::Click(CentreOf(plugin->card()->transform().Find("Close")->gameObject()));
    // One frame for the click and one more to draw the game without the card.
    Engine::RunFrame();
    Engine::RunFrame();
    EXPECT_EQ(watch.heard, Strings{"answer true"});
    const RgbaImage& open = Shoot(*window, "_closed");
    // The margins are strict in both directions: the covered pixel had to miss the sky colour by
    // more than 40, and the uncovered one must match it within 8.
    EXPECT_TRUE(testing::Near(open.At(4, 4), sky, 8)) << testing::Show(open.At(4, 4));
    PlatformInfo::SetForTests(std::nullopt);
}

#endif

}  // namespace
}  // namespace quorvel
