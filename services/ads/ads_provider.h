// AdsProvider: AdProviderInterface over the mediation plug-in. It initialises the plug-in once with the
// application key and three units (rewarded video, offerwall, interstitial; no banner), turns the
// plug-in's events into the manager's showing events, answers the callbacks callers handed in and hands
// offerwall credits to the manager. A rewarded show is answered exactly once: true when it paid out,
// false when it closed without, could not start or failed. Events nobody asked for change nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/object/component.h"
#include "engine/scene/prefab.h"
#include "platform/ads/ad_mediation_plugin.h"
#include "services/ads/ad_provider_interface.h"

namespace quorvel {

class AdsProvider : public Behaviour, public AdProviderInterface {
  public:
    static constexpr const char* kRewardedWatchedEvent = "ads_rewarded_watched";
    static constexpr const char* kRewardedClosedEvent = "ads_rewarded_closed";
    static constexpr const char* kOfferwallClosedEvent = "ads_offerwall_closed";
    // The credit entries: A is the offers screen's offerwall placement; B wins when both come.
    static constexpr const char* kCreditEntryA = "offers_offerwall";
    static constexpr const char* kCreditEntryB = "credits";

    // The stored provider (each access repeats the user id to the plug-in once it is initialised); else
    // one in the loaded scenes; else the "Advert Manager" prefab's, initialised.
    static Ref<AdsProvider> Instance();

    // Instantiated once, when the provider wakes; none by default.
    Ref<Prefab> companionPrefab;

    BoolCallback AvailabilityCallback;
    IntCallback CreditsCallback;
    BoolCallback PendingShowCallback;

    void Init() override;
    void RequestRewardedVideo(BoolCallback callback) override;
    bool IsRewardedVideoReady() override;
    void ShowRewardedVideo(BoolCallback callback) override;
    void RequestOfferwall(BoolCallback) override {}
    bool IsOfferwallReady() override { return false; }
    bool ShowOfferwall(const std::string& placement) override;
    void RequestOfferwallCredits(IntCallback callback) override;
    bool IsInterstitialReady() override;
    void LoadInterstitial() override;
    bool ShowInterstitial() override;

    void OnPauseChanged(bool paused);
    static bool IsInitialised();

    AdsProvider();

  protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override { OnPauseChanged(paused); }

  private:
    AdMediationPlugin& Plugin();
    void Subscribe();
    void ResetPendingShow();

    void OnRewardedOpened();
    void OnRewardedStarted();
    void OnRewardedEnded();
    void OnRewarded(const AdPlacement& placement);
    void OnRewardedClosed();
    void OnRewardedShowFailed(const AdError& error);
    void OnRewardedAvailability(bool available);
    void OnOfferwallOpened();
    void OnOfferwallClosed();
    void OnOfferwallShowFailed(const AdError& error);
    void OnOfferwallCredited(const AdCredits& credits);
    void OnOfferwallCreditsFailed(const AdError& error);
    void OnInterstitialOpened();
    void OnInterstitialClosed();
    void OnInterstitialShowSucceeded();
    void OnInterstitialShowFailed(const AdError& error);
    void OnInterstitialLoadFailed(const AdError& error);
    void OnInterstitialReady();
    void OnInterstitialClicked();

    // The plug-in this provider subscribed to (the one installed when it initialised).
    std::shared_ptr<AdMediationPlugin> plugin_;
    // A rewarded show asked of the plug-in and not closed yet, and whether it paid out already.
    bool showInProgress_ = false;
    bool rewardedThisShow_ = false;
    bool interstitialShowing_ = false;
};

}  // namespace quorvel
