// The advert manager over the provider and a scripted mediation plug-in: initialisation, the guards,
// interstitial pacing after failed levels, rewarded shows answered once, the offerwall and its credits,
// the region flag, and plug-in events nobody asked for.
#include "services/ads/advert_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/director/game_director.h"
#include "engine/core/engine.h"
#include "engine/io/player_prefs.h"
#include "engine/object/game_object.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "model/modes/play_modes.h"
#include "platform/analytics/analytics_plugin.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "services/ads/ads_provider.h"
#include "services/root/services_root.h"
#include "tests/engine/io/scoped_env.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_mediation_plugin.h"
#include "ui/framework/screen_args.h"

namespace quorvel {
namespace {

using Strings = std::vector<std::string>;

// The services root's analytics service, keeping what it is told.
class RecordingAnalytics : public AnalyticsService {
  public:
    // Names alone are kept. The parameters and the flag of LogEvent are dropped, so the tests can
    // count events but not look inside them.
    Strings events;
    std::vector<std::pair<std::string, int>> values;
    // Both overrides copy the name into a std::string, because a string_view may point at text
    // that is gone once the call returns.
    void LogEvent(std::string_view name, const AnalyticsParameters*, bool) override { events.emplace_back(name); }
    void LogValue(std::string_view name, std::int32_t amount) override { values.emplace_back(name, amount); }
};

// Picks which parameters Boot hands to the director, and with them whether a failed level counts
// towards the next interstitial. Level and Run failures count, Challenge failures do not.
enum class Mode { Level, Run, Challenge };

// SetUp builds the scene but no manager. A test first scripts the plug-in, platform or flags, then
// calls Manager(), which initialises against that state. Tests that need another start shut the
// engine down and call Boot again, which replaces the plug-in, facade, config, director and
// analytics held here.
class AdvertManagerTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Boot();
    }
    // The manager's settings, the platform and the log switches are static and would carry over
    // into the next test, so they are put back by hand before the engine goes down.
    void TearDown() override {
        AdvertManager::SceneRootPresent = [] { return false; };
        AdvertManager::AppKey.clear();
        AdvertManager::RewardedPlacement.clear();
        AdvertManager::AdsUserId.clear();
        PlatformInfo::SetForTests(std::nullopt);
        DebugSwitches::ResetForTests();
        EngineTest::TearDown();
    }

    // The scene as the game has it; the manager is not made yet.
    void Boot(Mode mode = Mode::Level) {
        DebugSwitches::SetLogLevel(4);
        PlatformInfo::SetForTests(PlatformInfo::kPhone);
        // Recorded calls outlive an engine restart within a test, so they are dropped here and
        // WasLogged speaks for this boot alone.
        AnalyticsPlugin::ClearRecorded();
        plugin_ = std::make_shared<testing::ScriptedMediationPlugin>();
        settings_ = std::make_shared<testing::ScriptedNetworkSettings>();
        // Plug-ins and keys have to be in place before the first AdvertManager::Instance(), since
        // that access initialises the plug-in with the key.
        AdPlugins::InstallMediation(plugin_);
        AdPlugins::InstallNetworkSettings(settings_);
        AdvertManager::AppKey = "app-key";
        AdvertManager::RewardedPlacement = "placement";

        Ref<GameObject> managers = GameObject::Create("Managers");
        Ref<SaveManager> save = managers->AddComponent<SaveManager>();
        facade_ = managers->AddComponent<ProgressFacade>();
        // The facade gets its save manager before the no-ads flags are written through it below.
        facade_->SetSaveManager(save);
        ProgressFacade::SetInstance(facade_);
        // This platform starts with the no-ads flags set; the pacing tests want adverts.
        facade_->SetNoAdsPurchase(false);
        // Either flag alone stops interstitials, so both have to be cleared for the pacing tests.
        facade_->SetNoAdsBundle(false);
        config_ = managers->AddComponent<GameConfig>();

        director_ = GameObject::Create("Director")->AddComponent<GameDirector>();
        // One kind of parameters is set, matching the mode. The director learns from it what sort
        // of play a later LevelFailed belongs to.
        ScreenArgs args;
        if (mode == Mode::Level) args.Set(ArgKeys::kLevelParams, LevelParams("w0l0", 0, 0));
        if (mode == Mode::Run) args.Set(ArgKeys::kRunParams, RunParams(1, 1.0f, 1.0f, 1.0f, 10, 1, 0));
        if (mode == Mode::Challenge) args.Set(ArgKeys::kChallengeParams, ChallengeParams{});
        director_->ApplySceneParameters(args);

        analytics_ = std::make_shared<RecordingAnalytics>();
        ServicesRoot::Instance()->SetAnalytics(analytics_);
    }

    // The first call makes and initialises the manager; later calls return the same one. Follow
    // ties it to director_, so that raising LevelFailed reaches the failure counter. Whatever the
    // initialisation should see, such as consent, platform or no-ads flags, must be set before
    // this call.
    Ref<AdvertManager> Manager() {
        Ref<AdvertManager> manager = AdvertManager::Instance();
        manager->Follow(*director_);
        return manager;
    }

    // The engine steps a sixtieth of a second a frame here: 30 frames are half a second, 60 a full
    // one.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Engine::RunFrame();
    }

    // Showing events of both kinds as "rewarded true", "interstitial false", ...
    void WatchShowing() {
        // The events are static and the handlers capture this fixture, so they are added under its
        // address as owner and StopWatching can remove them by it before the fixture is gone.
        AdvertManager::RewardedVideoShowingChanged.AddOwned(this, [this](bool on) {
            showing_.push_back(std::string("rewarded ") + (on ? "true" : "false"));
        });
        AdvertManager::InterstitialShowingChanged.AddOwned(this, [this](bool on) {
            showing_.push_back(std::string("interstitial ") + (on ? "true" : "false"));
        });
    }
    void StopWatching() {
        AdvertManager::RewardedVideoShowingChanged.RemoveAll(this);
        AdvertManager::InterstitialShowingChanged.RemoveAll(this);
    }

    // Shared with AdPlugins: the test changes the same object the manager talks to, setting its
    // flags, raising its events and reading its calls.
    std::shared_ptr<testing::ScriptedMediationPlugin> plugin_;
    std::shared_ptr<testing::ScriptedNetworkSettings> settings_;
    std::shared_ptr<RecordingAnalytics> analytics_;
    Ref<ProgressFacade> facade_;
    Ref<GameConfig> config_;
    Ref<GameDirector> director_;
    Strings showing_;
};

TEST_F(AdvertManagerTest, ThePluginStartsOnceWithTheKeyAndTheThreeUnitsAndTracksNothingUnasked) {
    AdvertManager::InstallUserId();
    Ref<AdvertManager> manager = Manager();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->initialised());
    EXPECT_EQ(manager->gameObject().name(), "Advert Manager");
    // No consent has been stored in this test, and a missing answer counts as a refusal.
    EXPECT_EQ(settings_->calls, (Strings{"setup", "tracking off"}));
    // Stops the test if there are fewer than three calls, because begin() + 3 below would then run
    // past the end.
    ASSERT_GE(plugin_->calls.size(), 3u);
    EXPECT_EQ((Strings{plugin_->calls.begin(), plugin_->calls.begin() + 3}),
              (Strings{"client callbacks off", "init app-key rewardedVideo offerwall interstitial", "user id"}));
    EXPECT_EQ(plugin_->Count("load interstitial"), 1u);
    EXPECT_EQ(plugin_->userId, AdvertManager::AdsUserId);

    // Later accesses repeat only the user id; nothing initialises twice.
    plugin_->calls.clear();
    // Three accesses follow, to the manager, its Init and the provider's Init. Together they may
    // leave a single "user id" in the calls.
    EXPECT_EQ(AdvertManager::Instance().get(), manager.get());
    manager->Init();
    AdsProvider::Instance()->Init();
    EXPECT_EQ(plugin_->calls, Strings{"user id"});

    // The id is the install's own, kept, and never logged.
    const std::string id = AdvertManager::AdsUserId;
    EXPECT_EQ(id.size(), 32u);
    // A second request returns the stored id instead of making a new one.
    EXPECT_EQ(AdvertManager::InstallUserId(), id);
    for (const LogCapture::Entry& e : log_->entries())
        EXPECT_EQ(e.text.find(id), std::string::npos) << e.text;
}

TEST_F(AdvertManagerTest, TrackingFollowsTheConsentSetting) {
    // Stored before the manager is made, since the consent is passed on during initialisation.
    PlayerPrefs::SetInt(AdvertManager::kTrackingConsentKey, 1);
    Manager();
    EXPECT_EQ(settings_->calls, (Strings{"setup", "tracking on"}));
}

TEST_F(AdvertManagerTest, ControllerModeRunsNoAdvertsButStillCountsFailures) {
    PlatformInfo::SetForTests(PlatformInfo::kController);
    // Both kinds of advert are on offer, so the refusals below come from the platform and not from
    // an empty plug-in.
    plugin_->rewardedAvailable = plugin_->interstitialReady = true;
    Ref<AdvertManager> manager = Manager();
    EXPECT_FALSE(manager->initialised());
    Strings answers;
    manager->ShowRewardedVideo([&](bool ok) { answers.push_back(ok ? "true" : "false"); });
    EXPECT_EQ(answers, Strings{"false"});
    EXPECT_FALSE(manager->IsRewardedVideoReady());
    EXPECT_FALSE(manager->IsInterstitialReady());
    EXPECT_FALSE(manager->IsOfferwallReady());
    // Four failures go past the threshold of three. As nothing can be shown the counter is not
    // reset, and it reads 4 after the full second.
    for (int i = 0; i < 4; ++i)
        manager->OnLevelFailed();
    Frames(60);
    EXPECT_EQ(PlayerPrefs::GetInt(AdvertManager::kFailureCounterKey, 0), 4);
    EXPECT_TRUE(plugin_->calls.empty());

    // Platform value 0 does not initialise either, but is no controller mode.
    PlatformInfo::SetForTests(0);
    // Readiness is now asked of the plug-in again, whose flag is still true, even though the
    // manager stays uninitialised.
    manager->Init();
    EXPECT_FALSE(manager->initialised());
    EXPECT_TRUE(manager->IsInterstitialReady());
}

TEST_F(AdvertManagerTest, FailuresShowAnInterstitialEveryThirdTimeAfterItsWait) {
    plugin_->interstitialReady = true;
    Ref<AdvertManager> manager = Manager();
    // Two level starts of the same director: its failures still count once each.
    manager->OnLevelStart(*director_);
    manager->OnLevelStart(*director_);
    std::vector<int> counters;
    std::vector<std::size_t> shownBefore, shownAfter;
    for (int failure = 1; failure <= 7; ++failure) {
        // Manager() has followed this director too, so it was offered three times. If each had
        // added a handler, this first Raise would already count 3 instead of 1.
        director_->LevelFailed.Raise();
        // Read before any frame runs: the counter goes back to 0 at the third failure itself, not
        // when the advert appears a while later. The default of -1 tells a stored 0 from a missing
        // key.
        counters.push_back(PlayerPrefs::GetInt(AdvertManager::kFailureCounterKey, -1));
        Frames(30);  // half a second: still waiting
        shownBefore.push_back(plugin_->Count("show interstitial"));
        Frames(30);
        shownAfter.push_back(plugin_->Count("show interstitial"));
    }
    // Failures 3 and 6 reach three and reset the counter, which leaves 1 after the seventh.
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
    // At failure 3 the show count is still 0 after 30 frames and 1 after 60, so the wait lies
    // between half a second and one second. The 1 at failure 4 is that earlier show, and failure 6
    // repeats the pattern from 1 to 2.
    EXPECT_EQ(shownBefore, (std::vector<std::size_t>{0, 0, 0, 1, 1, 1, 2}));
    EXPECT_EQ(shownAfter, (std::vector<std::size_t>{0, 0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(std::count(analytics_->events.begin(), analytics_->events.end(), "InterstitialShown"), 2);
}

TEST_F(AdvertManagerTest, WithoutAReadyInterstitialTheCounterGrowsAndSurvivesARestart) {
    Ref<AdvertManager> manager = Manager();
    // The plug-in has no interstitial ready, so the third failure does not reset the counter and
    // the fourth takes it to 4.
    for (int i = 0; i < 4; ++i)
        director_->LevelFailed.Raise();
    Frames(60);
    EXPECT_EQ(PlayerPrefs::GetInt(AdvertManager::kFailureCounterKey, 0), 4);
    EXPECT_EQ(plugin_->Count("show interstitial"), 0u);

    // A restart of the game: the next failure with one ready shows it at once.
    Engine::Shutdown();
    // The preferences survive the restart and still hold 4. Boot installs a new plug-in, so its
    // show count starts from zero again.
    Reboot(1.0 / 60.0);
    Boot();
    plugin_->interstitialReady = true;
    Manager();
    EXPECT_EQ(PlayerPrefs::GetInt(AdvertManager::kFailureCounterKey, 0), 4);
    // The fifth failure. Five is no multiple of three, so this shows that the rule is "three or
    // more", with the reset to 0 happening once an advert can be shown.
    director_->LevelFailed.Raise();
    Frames(60);
    EXPECT_EQ(plugin_->Count("show interstitial"), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt(AdvertManager::kFailureCounterKey, -1), 0);
}

TEST_F(AdvertManagerTest, AChallengeFailureLeavesTheCounterAlone) {
    // SetUp has already booted an ordinary level. The mode is fixed when the director takes its
    // parameters, so another mode needs a fresh engine.
    Engine::Shutdown();
    Reboot(1.0 / 60.0);
    Boot(Mode::Challenge);
    // With an interstitial ready, three counted failures would show one. That none appears proves
    // the failures were not counted.
    plugin_->interstitialReady = true;
    Manager();
    for (int i = 0; i < 3; ++i)
        director_->LevelFailed.Raise();
    Frames(60);
    // The key must be absent, not merely 0: a challenge failure does not write the counter at all.
    EXPECT_FALSE(PlayerPrefs::HasKey(AdvertManager::kFailureCounterKey));
    EXPECT_EQ(plugin_->Count("show interstitial"), 0u);

    // A run counts like a level.
    Engine::Shutdown();
    Reboot(1.0 / 60.0);
    Boot(Mode::Run);
    Manager();
    director_->LevelFailed.Raise();
    // Exactly 1, because the challenge failures before the restart left nothing behind in the
    // preferences.
    EXPECT_EQ(PlayerPrefs::GetInt(AdvertManager::kFailureCounterKey, 0), 1);
}

TEST_F(AdvertManagerTest, NoAdsFlagsStopInterstitialsButNotRewardedVideos) {
    // Pass 0 sets the purchase flag, pass 1 the bundle flag. Boot clears both, so each is tried on
    // its own.
    for (int flag = 0; flag < 2; ++flag) {
        Engine::Shutdown();
        Reboot(1.0 / 60.0);
        Boot();
        (flag == 0 ? facade_->SetNoAdsPurchase(true) : facade_->SetNoAdsBundle(true));
        plugin_->interstitialReady = plugin_->rewardedAvailable = true;
        Ref<AdvertManager> manager = Manager();
        manager->OnLevelStart(*director_);
        for (int i = 0; i < 3; ++i)
            director_->LevelFailed.Raise();
        Frames(60);
        EXPECT_EQ(plugin_->Count("load interstitial"), 0u) << flag;
        EXPECT_EQ(plugin_->Count("show interstitial"), 0u) << flag;
        // Asking directly is refused as well, so the flags hold for more than the pacing after
        // failures.
        EXPECT_FALSE(manager->ShowInterstitial());
        EXPECT_FALSE(PlayerPrefs::HasKey(AdvertManager::kFailureCounterKey)) << flag;

        // Starts as false and takes over what the callback is given, so it ends up true only if
        // the request was answered with true.
        bool answered = false;
        manager->RequestRewardedVideo([&](bool ok) { answered = ok; });
        EXPECT_TRUE(answered) << flag;
        // A show may be asked for without a callback.
        manager->ShowRewardedVideo(nullptr);
        EXPECT_EQ(plugin_->Count("show rewarded placement"), 1u) << flag;
    }
}

TEST_F(AdvertManagerTest, TheAdsSwitchTurnsEverythingOff) {
    // Set before Manager(), so the switch is already off when the manager starts.
    config_->advertisingSwitches.adsOff = true;
    plugin_->interstitialReady = plugin_->rewardedAvailable = plugin_->offerwallAvailable = true;
    Ref<AdvertManager> manager = Manager();
    // What the initialisation called does not matter here. From now on the list must stay empty,
    // even though the plug-in offers all three kinds.
    plugin_->calls.clear();
    // Starts as true so that the show has to answer false. The request's callback would set it
    // back to true, so the check below also proves that the request is never answered.
    bool answer = true;
    manager->ShowRewardedVideo([&](bool ok) { answer = ok; });
    manager->RequestRewardedVideo([&](bool) { answer = true; });
    manager->LoadInterstitial();
    EXPECT_FALSE(answer);
    EXPECT_FALSE(manager->ShowOfferwall("x"));
    EXPECT_FALSE(manager->IsRewardedVideoReady());
    director_->LevelFailed.Raise();
    EXPECT_FALSE(PlayerPrefs::HasKey(AdvertManager::kFailureCounterKey));
    EXPECT_TRUE(plugin_->calls.empty());
}

TEST_F(AdvertManagerTest, ARewardedShowIsAnsweredExactlyOnce) {
    // events is raised on the plug-in straight after the show. answers and showing are the
    // complete lists expected, so a missing or an extra entry fails the case.
    struct Case {
        const char* name;
        bool available;
        std::function<void(testing::ScriptedMediationPlugin&)> events;
        Strings answers;
        Strings showing;
    };
    // What the plug-in reports as earned. The callback passes on none of it, just true.
    const AdPlacement reward{"placement", 1, "coin"};
    const std::vector<Case> cases = {
        {"rewarded, then closed", true,
         [&](auto& p) {
             // Of the four reports expected, the two of true come from the show and its opening,
             // the two of false from the reward and the closing. The answer is given at the
             // reward, so closing adds no second one.
             p.RewardedVideoOpened.Raise();
             p.RewardedVideoRewarded.Raise(reward);
             p.RewardedVideoClosed.Raise();
         },
         {"true"}, {"rewarded true", "rewarded true", "rewarded false", "rewarded false"}},
        {"closed early", true, [](auto& p) { p.RewardedVideoClosed.Raise(); }, {"false"},
         {"rewarded true", "rewarded false"}},
        {"rewarded twice", true,
         [&](auto& p) {
             // The first reward answers the show. The second finds nobody waiting and adds neither
             // an answer nor a showing report.
             p.RewardedVideoRewarded.Raise(reward);
             p.RewardedVideoRewarded.Raise(reward);
             p.RewardedVideoClosed.Raise();
         },
         {"true"}, {"rewarded true", "rewarded false", "rewarded false"}},
        // Nothing to show: answered now, and the stale events of another show reach nobody.
        {"no video", false,
         [&](auto& p) {
             p.RewardedVideoRewarded.Raise(reward);
             p.RewardedVideoClosed.Raise();
         },
         {"false"}, {}},
        {"show failed", true,
         [&](auto& p) {
             // The failure settles the show with false, and the reward that follows can no longer
             // turn it into true.
             p.RewardedVideoShowFailed.Raise({7, "broken"});
             p.RewardedVideoRewarded.Raise(reward);
             p.RewardedVideoClosed.Raise();
         },
         {"false"}, {"rewarded true", "rewarded false"}},
    };
    // One manager serves the whole list, so a show left open by one case would disturb the next.
    Ref<AdvertManager> manager = Manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plugin_->rewardedAvailable = c.available;
        plugin_->calls.clear();
        showing_.clear();
        AnalyticsPlugin::ClearRecorded();
        WatchShowing();
        Strings answers;
        manager->ShowRewardedVideo([&answers](bool ok) { answers.push_back(ok ? "true" : "false"); });
        EXPECT_EQ(plugin_->Count("show rewarded placement"), c.available ? 1u : 0u);
        c.events(*plugin_);
        StopWatching();
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(showing_, c.showing);
        // The watched event is logged exactly when the answer was true; an early close or a
        // failure must not count as a watched video.
        EXPECT_EQ(AnalyticsPlugin::WasLogged(AdsProvider::kRewardedWatchedEvent), c.answers == Strings{"true"});
    }
    // These events are not cleared between cases. The first and the third case give one each, so 2
    // also shows that the doubled reward was logged once.
    EXPECT_EQ(std::count(analytics_->events.begin(), analytics_->events.end(), "RewardedVideoRewarded"), 2);
}

TEST_F(AdvertManagerTest, ARewardedRequestHearsAvailabilityAtOnceOrOnEveryChange) {
    Ref<AdvertManager> manager = Manager();
    Strings heard;
    // The flag is what a request finds when it asks, the event is what waiting requests hear. The
    // test drives the two separately.
    plugin_->rewardedAvailable = true;
    manager->RequestRewardedVideo([&](bool ok) { heard.push_back(ok ? "now true" : "now false"); });
    plugin_->RewardedVideoAvailabilityChanged.Raise(false);
    EXPECT_EQ(heard, Strings{"now true"}) << "answered at once, not kept";

    plugin_->rewardedAvailable = false;
    manager->RequestRewardedVideo([&](bool ok) { heard.push_back(ok ? "later true" : "later false"); });
    EXPECT_TRUE(AnalyticsPlugin::WasLogged(AdvertManager::kRewardedNotReadyEvent));
    // A request that found nothing stays subscribed: it hears the change to true and also the one
    // back to false, and is not dropped after its first answer.
    plugin_->RewardedVideoAvailabilityChanged.Raise(true);
    plugin_->RewardedVideoAvailabilityChanged.Raise(false);
    EXPECT_EQ(heard, (Strings{"now true", "later true", "later false"}));
}

TEST_F(AdvertManagerTest, TheOfferwallSaysWhetherItOpened) {
    Ref<AdvertManager> manager = Manager();
    // Boot cleared the record, so this entry stems from the manager's own start.
    EXPECT_TRUE(AnalyticsPlugin::WasLogged(AdvertManager::kOfferwallNotReadyEvent)) << "the provider is never ready";
    plugin_->calls.clear();
    EXPECT_FALSE(manager->ShowOfferwall("offers_offerwall"));
    // Without an offerwall the call returns false, but it starts the offerwall unit again so that
    // a later try may succeed.
    EXPECT_EQ(plugin_->calls.back(), "init app-key offerwall");
    plugin_->offerwallAvailable = true;
    EXPECT_TRUE(manager->ShowOfferwall("offers_offerwall"));
    EXPECT_EQ(plugin_->calls.back(), "show offerwall");
    // Asking for the offerwall does not set the key. The plug-in's opened event does, and credits
    // depend on it.
    EXPECT_EQ(PlayerPrefs::GetInt(AdvertManager::kOfferwallOpenedKey, 0), 0);
    plugin_->OfferwallOpened.Raise();
    EXPECT_EQ(PlayerPrefs::GetInt(AdvertManager::kOfferwallOpenedKey, 0), 1);
}

TEST_F(AdvertManagerTest, OfferwallCreditsBecomeCoinsOnceInTheMenuAfterAnOfferwallOpened) {
    // Entry B is preferred, and A steps in when B is missing or not a number. So A 5 with B 25
    // gives 25 and not 30, while A 5 with B "x" gives 5.
    struct Case {
        const char* name;
        bool opened;
        // What SceneRootPresent answers during the case.
        bool menu;
        AdCredits credits;
        int coins;  // added
    };
    const Case cases[] = {
        {"entry B", true, true, {{AdsProvider::kCreditEntryB, "25"}}, 25},
        {"B wins over A", true, true, {{AdsProvider::kCreditEntryA, "5"}, {AdsProvider::kCreditEntryB, "25"}}, 25},
        {"A alone", true, true, {{AdsProvider::kCreditEntryA, "5"}}, 5},
        {"not a number", true, true, {{AdsProvider::kCreditEntryA, "5"}, {AdsProvider::kCreditEntryB, "x"}}, 5},
        {"nothing credited", true, true, {{AdsProvider::kCreditEntryB, "0"}}, 0},
        {"never opened", false, true, {{AdsProvider::kCreditEntryB, "25"}}, 0},
        {"outside the menu", true, false, {{AdsProvider::kCreditEntryB, "25"}}, 0},
    };
    Ref<AdvertManager> manager = Manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for every case, so that no case inherits the state the one before it left.
        PlayerPrefs::SetInt(AdvertManager::kOfferwallOpenedKey, c.opened ? 1 : 0);
        AdvertManager::SceneRootPresent = [&c] { return c.menu; };
        analytics_->values.clear();
        // The balance runs on from case to case, so the difference is checked.
        const int before = facade_->GetCoins();
        std::vector<int> called;
        manager->RequestOfferwallCredits([&](int amount) { called.push_back(amount); });
        EXPECT_EQ(plugin_->calls.back(), "get credits");
        plugin_->OfferwallCredited.Raise(c.credits);
        EXPECT_EQ(facade_->GetCoins() - before, c.coins);
        // The callback hears the amount once. Where nothing is granted it is not called at all,
        // not even with 0.
        EXPECT_EQ(called, c.coins ? std::vector<int>{c.coins} : std::vector<int>{});
        EXPECT_EQ(analytics_->values.size(), c.coins ? 1u : 0u);
    }
}

TEST_F(AdvertManagerTest, ACreditLogsItsAmountAndBalanceInStepsOfTen) {
    Ref<AdvertManager> manager = Manager();
    // Brings the balance to exactly 112, whatever a new save starts with.
    facade_->AddCoins(112 - facade_->GetCoins());
    PlayerPrefs::SetInt(AdvertManager::kOfferwallOpenedKey, 1);
    AdvertManager::SceneRootPresent = [] { return true; };
    AnalyticsPlugin::ClearRecorded();
    manager->GrantOfferwallCredits(25, nullptr);
    EXPECT_EQ(facade_->GetCoins(), 137);
    const std::vector<AnalyticsPlugin::Call> calls = AnalyticsPlugin::Recorded();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, AdvertManager::kOfferwallRewardEvent);
    // Both figures are rounded down to tens: the amount 25 becomes 20, and the balance after the
    // credit, 112 + 25 = 137, becomes 130. The analytics service below gets the exact 25.
    EXPECT_EQ(calls[0].parameters, (AnalyticsParameters{{"amount", "20"}, {"coins", "130"}}));
    EXPECT_EQ(analytics_->values, (std::vector<std::pair<std::string, int>>{{"OfferwallCredits", 25}}));
}

TEST_F(AdvertManagerTest, TheRegionComesFromTheNativeCheck) {
    using testing_io::ScopedEnv;
    Ref<AdvertManager> manager = Manager();
    // Its answer arrives with a frame. Left pending, it could land after the first case and
    // overwrite that result.
    Frames(1);  // the initialisation's own region check
    struct Case {
        const char* lang;
        bool china;
    };
    // The expected answers alternate, so a request that left the stored region as it was would
    // fail.
    for (const Case& c : {Case{"zh_CN.UTF-8", true}, Case{"en_GB.UTF-8", false}, Case{"zh_CN", true}}) {
        {
            // LC_ALL and LC_MESSAGES take precedence over LANG, so they are given no value;
            // otherwise the locale of the machine running the test could decide.
            ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", c.lang);
            manager->RequestRegion();
        }
        // The environment is already restored here: the language is read inside RequestRegion, and
        // the frame merely delivers the answer.
        Frames(1);
        EXPECT_EQ(AdvertManager::IsChinaRegion(), c.china) << c.lang;
    }
    // The stored flag has to be exactly "1". A text that begins with it, such as "11", does not
    // count.
    for (const char* stored : {"0", "2", "", "11"}) {
        manager->ChinaOrInternational(stored);
        EXPECT_FALSE(AdvertManager::IsChinaRegion()) << stored;
    }
    PlayerPrefs::DeleteKey(AdvertManager::kRegionKey);
    EXPECT_FALSE(AdvertManager::IsChinaRegion());
    manager->ChinaOrInternational("1");
    EXPECT_TRUE(AdvertManager::IsChinaRegion());
}

TEST_F(AdvertManagerTest, EventsNobodyAskedForChangeNothingAndAreLogged) {
    // Initialised, but no show is asked for, so each event below arrives without a request.
    Manager();
    WatchShowing();
    AnalyticsPlugin::ClearRecorded();
    const std::vector<std::pair<const char*, std::function<void()>>> unasked = {
        {"opened", [&] { plugin_->RewardedVideoOpened.Raise(); }},
        {"started", [&] { plugin_->RewardedVideoStarted.Raise(); }},
        {"ended", [&] { plugin_->RewardedVideoEnded.Raise(); }},
        {"rewarded", [&] { plugin_->RewardedVideoRewarded.Raise({"p", 1, "coin"}); }},
        {"closed", [&] { plugin_->RewardedVideoClosed.Raise(); }},
        {"interstitial opened", [&] { plugin_->InterstitialOpened.Raise(); }},
        {"interstitial shown", [&] { plugin_->InterstitialShowSucceeded.Raise(); }},
        {"interstitial closed", [&] { plugin_->InterstitialClosed.Raise(); }},
        {"offerwall opened", [&] { plugin_->OfferwallOpened.Raise(); }},
    };
    for (const auto& [name, raise] : unasked) {
        // Cleared for each event, so a warning left by an earlier one cannot pass for this one's.
        log_->Clear();
        raise();
        EXPECT_TRUE(log_->Contains(LogType::Warning, "unasked") || log_->Contains(LogType::Warning, "without"))
            << name;
    }
    StopWatching();
    EXPECT_TRUE(showing_.empty());
    EXPECT_TRUE(AnalyticsPlugin::Recorded().empty());
    EXPECT_TRUE(analytics_->events.empty());
    // The same event sets the key once an offerwall was asked for; unasked it must not, or credits
    // could be claimed.
    EXPECT_EQ(PlayerPrefs::GetInt(AdvertManager::kOfferwallOpenedKey, 0), 0) << "credits stay closed";
}

// The plugin's failures read "<what>: code <n>, <description>" at the info level, and nothing below it.
TEST_F(AdvertManagerTest, PluginFailuresAreLoggedWithTheirCodeAndDescriptionPastTheInfoGate) {
    Manager();
    // Set again: the switches load their shipped level on first use, over the one the fixture set.
    DebugSwitches::SetLogLevel(4);
    // Each failure with the exact line it must produce. The codes run to both ends of int; the
    // lowest is written as a subtraction because 2147483648 does not fit an int. A failure without
    // a description still keeps the comma and the space.
    const std::vector<std::pair<std::function<void()>, const char*>> failures = {
        {[&] { plugin_->RewardedVideoShowFailed.Raise({-7, "no fill"}); },
         "adverts: rewarded video failed: code -7, no fill"},
        {[&] { plugin_->OfferwallShowFailed.Raise({0, ""}); }, "adverts: offerwall failed: code 0, "},
        {[&] { plugin_->OfferwallGetCreditsFailed.Raise({1, "no advert inventory offline"}); },
         "adverts: offerwall credits failed: code 1, no advert inventory offline"},
        {[&] { plugin_->InterstitialShowFailed.Raise({2147483647, "busy"}); },
         "adverts: interstitial failed: code 2147483647, busy"},
        {[&] { plugin_->InterstitialLoadFailed.Raise({-2147483647 - 1, "longer than a short text"}); },
         "adverts: interstitial did not load: code -2147483648, longer than a short text"},
    };
    for (const auto& [raise, text] : failures) {
        log_->Clear();
        raise();
        const std::vector<LogCapture::Entry> logged = log_->entries();
        // Type and whole text must match, and the count of 1 rules out a lost line as well as a
        // doubled one.
        auto said = [&](const LogCapture::Entry& e) { return e.type == LogType::Info && e.text == text; };
        EXPECT_EQ(std::count_if(logged.begin(), logged.end(), said), 1) << text;
    }
    // Info lines pass at level 4 and are held back at 3. The text ": code " is common to all five
    // lines, so one check covers them.
    DebugSwitches::SetLogLevel(3);
    log_->Clear();
    for (const auto& failure : failures)
        failure.first();
    EXPECT_FALSE(log_->Contains(LogType::Info, ": code "));
}

TEST_F(AdvertManagerTest, AManagerAlreadyInTheSceneIsUsedWithoutInitialisation) {
    Ref<GameObject> placed = GameObject::Create("Placed");
    // Added by hand before the first Instance(), which then finds this one and returns it without
    // starting the plug-in.
    Ref<AdvertManager> manager = placed->AddComponent<AdvertManager>();
    placed->AddComponent<AdsProvider>();
    EXPECT_EQ(AdvertManager::Instance().get(), manager.get());
    EXPECT_FALSE(manager->initialised());
    EXPECT_TRUE(plugin_->calls.empty());
}

}  // namespace
}  // namespace quorvel
