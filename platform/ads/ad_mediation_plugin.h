// The advertising platform as the game uses it: the mediation plug-in (rewarded video, interstitial and
// offerwall units; availability, show and credit events; no banner) and the ad-network settings
// plug-in. The build installs an offline mediation plug-in with no inventory; a developer setting
// installs the simulated one (simulated_mediation_plugin.h); tests install scripted ones.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/event.h"

namespace quorvel {

struct AdPlacement {
    std::string name;
    int rewardAmount = 0;
    std::string rewardName;
};

struct AdError {
    int code = 0;
    std::string description;
};

// Credit entries by key; the values are decimal texts.
using AdCredits = std::map<std::string, std::string>;

class AdMediationPlugin {
  public:
    static constexpr const char* kRewardedVideoUnit = "rewardedVideo";
    static constexpr const char* kOfferwallUnit = "offerwall";
    static constexpr const char* kInterstitialUnit = "interstitial";

    virtual ~AdMediationPlugin() = default;

    virtual void Init(const std::string& appKey, const std::vector<std::string>& units) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void ValidateIntegration() = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    virtual void SetClientSideCallbacks(bool on) = 0;

    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo(const std::string& placement) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsOfferwallAvailable() = 0;
    virtual void ShowOfferwall() = 0;
    virtual void GetOfferwallCredits() = 0;

    // Raised on the main thread.
    Event<> RewardedVideoOpened;
    Event<> RewardedVideoClosed;
    Event<> RewardedVideoStarted;
    Event<> RewardedVideoEnded;
    Event<const AdPlacement&> RewardedVideoRewarded;
    Event<const AdError&> RewardedVideoShowFailed;
    Event<bool> RewardedVideoAvailabilityChanged;
    Event<> OfferwallOpened;
    Event<> OfferwallClosed;
    Event<const AdError&> OfferwallShowFailed;
    Event<const AdCredits&> OfferwallCredited;
    Event<const AdError&> OfferwallGetCreditsFailed;
    Event<> InterstitialReady;
    Event<const AdError&> InterstitialLoadFailed;
    Event<> InterstitialOpened;
    Event<> InterstitialClosed;
    Event<> InterstitialShowSucceeded;
    Event<const AdError&> InterstitialShowFailed;
    Event<> InterstitialClicked;
};

class AdNetworkSettingsPlugin {
  public:
    virtual ~AdNetworkSettingsPlugin() = default;
    virtual void Setup() = 0;
    virtual void SetAdvertiserTracking(bool enabled) = 0;
};

// Nothing to show: every unit is unavailable and every show fails at once.
class OfflineMediationPlugin : public AdMediationPlugin {
  public:
    static constexpr const char* kNoInventoryText = "no advert inventory offline";

    void Init(const std::string&, const std::vector<std::string>&) override {}
    void SetUserId(const std::string&) override {}
    void ValidateIntegration() override {}
    void OnApplicationPause(bool) override {}
    void SetClientSideCallbacks(bool) override {}
    bool IsRewardedVideoAvailable() override { return false; }
    void ShowRewardedVideo(const std::string&) override { RewardedVideoShowFailed.Raise(NoInventory()); }
    void LoadInterstitial() override { InterstitialLoadFailed.Raise(NoInventory()); }
    bool IsInterstitialReady() override { return false; }
    void ShowInterstitial() override { InterstitialShowFailed.Raise(NoInventory()); }
    bool IsOfferwallAvailable() override { return false; }
    void ShowOfferwall() override { OfferwallShowFailed.Raise(NoInventory()); }
    void GetOfferwallCredits() override { OfferwallGetCreditsFailed.Raise(NoInventory()); }

  private:
    // Built once: the home screen's credit poll fails here every few seconds.
    static const AdError& NoInventory() {
        static const AdError none{1, kNoInventoryText};
        return none;
    }
};

class OfflineNetworkSettingsPlugin : public AdNetworkSettingsPlugin {
  public:
    void Setup() override {}
    void SetAdvertiserTracking(bool enabled) override { tracking_ = enabled; }
    bool tracking() const { return tracking_; }

  private:
    bool tracking_ = false;
};

// The plug-ins in use: the offline ones unless another was installed.
class AdPlugins {
  public:
    static AdMediationPlugin& Mediation();
    static AdNetworkSettingsPlugin& NetworkSettings();
    static std::shared_ptr<AdMediationPlugin> MediationShared();
    static void InstallMediation(std::shared_ptr<AdMediationPlugin> plugin);
    static void InstallNetworkSettings(std::shared_ptr<AdNetworkSettingsPlugin> plugin);
    // Back to the offline ones (also done at every engine shutdown).
    static void Reset();
};

}  // namespace quorvel
