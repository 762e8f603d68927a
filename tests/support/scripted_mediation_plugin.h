// Advertising plug-ins for tests: every call is written down, availability is switched by the test, and
// the test raises the plug-in's events itself (or plays out a whole rewarded show).
#pragma once

#include <string>
#include <vector>

#include "platform/ads/ad_mediation_plugin.h"

namespace quorvel::testing {

class ScriptedMediationPlugin : public AdMediationPlugin {
  public:
    std::vector<std::string> calls;
    bool rewardedAvailable = false;
    bool interstitialReady = false;
    bool offerwallAvailable = false;
    std::string userId;

    void Init(const std::string& key, const std::vector<std::string>& units) override {
        std::string text = "init " + key;
        for (const std::string& u : units) text += " " + u;
        calls.push_back(text);
    }
    void SetUserId(const std::string& id) override {
        userId = id;
        calls.push_back("user id");
    }
    void ValidateIntegration() override { calls.push_back("validate"); }
    void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void SetClientSideCallbacks(bool on) override { calls.push_back(on ? "client callbacks on" : "client callbacks off"); }
    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    void ShowRewardedVideo(const std::string& placement) override { calls.push_back("show rewarded " + placement); }
    void LoadInterstitial() override { calls.push_back("load interstitial"); }
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowInterstitial() override { calls.push_back("show interstitial"); }
    bool IsOfferwallAvailable() override { return offerwallAvailable; }
    void ShowOfferwall() override { calls.push_back("show offerwall"); }
    void GetOfferwallCredits() override { calls.push_back("get credits"); }

    // What the plug-in does for a rewarded show once the viewer is done: opened, started and ended,
    // the reward when it was watched to the end, then closed.
    void FinishRewardedShow(bool watched) {
        RewardedVideoOpened.Raise();
        RewardedVideoStarted.Raise();
        RewardedVideoEnded.Raise();
        if (watched) RewardedVideoRewarded.Raise(AdPlacement{"rewarded", 1, "character"});
        RewardedVideoClosed.Raise();
    }

    std::size_t Count(const std::string& call) const {
        std::size_t n = 0;
        for (const std::string& c : calls)
            if (c == call) ++n;
        return n;
    }
};

class ScriptedNetworkSettings : public AdNetworkSettingsPlugin {
  public:
    std::vector<std::string> calls;
    void Setup() override { calls.push_back("setup"); }
    void SetAdvertiserTracking(bool on) override { calls.push_back(on ? "tracking on" : "tracking off"); }
};

}  // namespace quorvel::testing
