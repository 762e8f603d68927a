// SimulatedMediationPlugin: a developer's stand-in for the mediation plug-in, so the reward paths of the
// screens can be played. Rewarded videos and interstitials are always there; a show puts a full-screen
// card over the game with a countdown and a close button (the prefab ads/simulated_advert). Closed after
// the countdown, a rewarded video pays out; closed before, it does not. Headless, the card closes itself
// with the reward after a set number of frames. The offerwall is never available.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "platform/ads/ad_mediation_plugin.h"

namespace quorvel {

class SimulatedAdvertCard;

class SimulatedMediationPlugin : public AdMediationPlugin, public std::enable_shared_from_this<SimulatedMediationPlugin> {
  public:
    static constexpr const char* kCardPrefab = "ads/simulated_advert";
    static constexpr const char* kRewardName = "reward";

    struct Settings {
        int headlessFrames = 90;   // frames before a headless card closes itself, rewarded
        float countdownSeconds = 5.0f;  // in the window, before the close button pays out
        int rewardAmount = 1;
    };

    explicit SimulatedMediationPlugin(Settings settings) : settings_(settings) {}

    // The developer setting: the resource debug/simulated_ads selects the simulation, with optional
    // "frames=N", "seconds=S" and "reward=R" words. None without the resource.
    static constexpr const char* kSettingResource = "debug/simulated_ads";
    static std::optional<Settings> ReadSetting();
    // Parses the words of the setting; unknown or bad words are warned about and skipped.
    static Settings ParseSetting(std::string_view text);

    void Init(const std::string& appKey, const std::vector<std::string>& units) override;
    void SetUserId(const std::string&) override {}
    void ValidateIntegration() override {}
    void OnApplicationPause(bool) override {}
    void SetClientSideCallbacks(bool) override {}
    bool IsRewardedVideoAvailable() override { return !card_; }
    void ShowRewardedVideo(const std::string& placement) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override { return interstitialLoaded_ && !card_; }
    void ShowInterstitial() override;
    bool IsOfferwallAvailable() override { return false; }
    void ShowOfferwall() override { OfferwallShowFailed.Raise({2, "no offerwall in the simulation"}); }
    void GetOfferwallCredits() override {}

    // The card on screen, or none.
    Ref<SimulatedAdvertCard> card() const { return card_; }
    const Settings& settings() const { return settings_; }

  private:
    Ref<SimulatedAdvertCard> OpenCard(bool rewarded);

    Settings settings_;
    Ref<SimulatedAdvertCard> card_;
    bool interstitialLoaded_ = false;
};

// The card's behaviour: the countdown, the close button, the headless frame count.
class SimulatedAdvertCard : public Behaviour {
  public:
    // Called once, when the card closes: whether the viewer earned the reward.
    std::function<void(bool earned)> finished;
    bool rewarded = false;
    float countdownSeconds = 5.0f;
    int headlessFrames = 0;  // 0: wait for the close button

    // The close button's handler.
    void Close();
    bool earned() const { return remaining_ <= 0.0f; }
    float remaining() const { return remaining_; }

  protected:
    void Start() override;
    void Update() override;

  private:
    void ShowCountdown();

    float remaining_ = 0.0f;
    int frames_ = 0;
    int shownSeconds_ = -1;
    bool closed_ = false;
};

}  // namespace quorvel
