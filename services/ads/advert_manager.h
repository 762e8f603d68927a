// AdvertManager: the game's one entry to advertising. It decides whether adverts run at all (platform,
// the configuration's switch, the no-ads purchases), paces interstitials after failed levels, grants
// coins for offerwall credits and keeps the region the native check sends. Every advert operation goes
// through AdProviderInterface (the AdsProvider on the same "Advert Manager" object).
#pragma once

#include <functional>
#include <string>

#include "audio/events/sound_cues.h"
#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/scene/prefab.h"
#include "services/ads/ad_provider_interface.h"

namespace quorvel {

class GameDirector;

class AdvertManager : public Behaviour {
  public:
    using BoolCallback = AdProviderInterface::BoolCallback;
    using IntCallback = AdProviderInterface::IntCallback;
    using CreditsHandler = std::function<void(int amount, IntCallback callback)>;

    static constexpr const char* kObjectName = "Advert Manager";
    static constexpr const char* kPrefabName = "Advert Manager";
    static constexpr const char* kRegionKey = "ads.region";
    static constexpr const char* kFailureCounterKey = "ads.level_failures";
    static constexpr const char* kOfferwallOpenedKey = "ads.offerwall_opened";
    static constexpr const char* kUserIdKey = "ads.user_id";
    // The player's consent to advertiser tracking: 1 allows it; absent or anything else does not.
    static constexpr const char* kTrackingConsentKey = "ads.tracking_consent";
    static constexpr float kInterstitialDelay = 0.8f;

    static constexpr const char* kRewardedNotReadyEvent = "ads_rewarded_not_ready";
    static constexpr const char* kOfferwallNotReadyEvent = "ads_offerwall_not_ready";
    static constexpr const char* kOfferwallRewardEvent = "ads_offerwall_reward";
    static constexpr const char* kAmountParameter = "amount";
    static constexpr const char* kCoinsParameter = "coins";

    // Handed to the mediation plug-in; written at start-up by the services starter.
    static inline std::string RewardedPlacement;
    static inline std::string AppKey;
    // The per-install advert user id (see InstallUserId); empty until then.
    static inline std::string AdsUserId;

    // Raised by the provider: true while an interstitial, or a rewarded video, shows.
    static inline Event<bool>& InterstitialShowingChanged = SoundCues::AdVisibilityChanged;
    static inline Event<bool>& RewardedVideoShowingChanged = SoundCues::FullScreenAdChanged;
    // The names the sound side knows them by.
    static inline Event<bool>& AdVisibilityChanged = SoundCues::AdVisibilityChanged;
    static inline Event<bool>& FullScreenAdChanged = SoundCues::FullScreenAdChanged;

    // Whether the menu scene's root is there: only there do offerwall credits become coins. The menu's
    // scene wiring sets it; until then credits are logged and dropped.
    static inline std::function<bool()> SceneRootPresent = [] { return false; };

    // The stored manager; else one in the loaded scenes (not initialised); else the "Advert Manager"
    // prefab, instantiated, kept across scenes and initialised.
    static Ref<AdvertManager> Instance();
    // The "Advert Manager" prefab: the manager and the provider on one object.
    static Ref<Prefab> AdvertPrefab();
    static AdProviderInterface& RewardedProvider();
    static AdProviderInterface& OfferwallProvider();
    static AdProviderInterface& InterstitialProvider();

    // The advert user id: a random id made once per install and kept in the player preferences, never
    // taken from the device. Sets AdsUserId and returns it.
    static const std::string& InstallUserId();
    // Whether the player agreed to advertiser tracking (off by default).
    static bool TrackingConsent();

    // The credits handler the provider calls; GrantOfferwallCredits once initialised.
    CreditsHandler OfferwallCreditsHandler = [](int, IntCallback) {};

    void Init();
    void RequestRewardedVideo(BoolCallback callback = nullptr);
    bool IsRewardedVideoReady();
    void ShowRewardedVideo(BoolCallback callback);
    void RequestOfferwall(BoolCallback callback = nullptr);
    bool IsOfferwallReady();
    // Whether the offerwall was shown.
    bool ShowOfferwall(const std::string& placement);
    void RequestOfferwallCredits(IntCallback callback);
    void GrantOfferwallCredits(int amount, IntCallback callback);
    void LoadInterstitial();
    bool IsInterstitialReady();
    bool ShowInterstitial();
    // The director's failed handler: interstitial pacing.
    void OnLevelFailed();
    // The native region answer ("1" or "0").
    void ChinaOrInternational(const std::string& text);
    static bool IsChinaRegion();
    void RequestRegion();

    // The level start: a rewarded video is requested, an interstitial loaded, and the director followed.
    void OnLevelStart(GameDirector& director);
    // Every failure of the director counts towards the next interstitial. Following the same director
    // again does not count its failures twice.
    void Follow(GameDirector& director);
    bool initialised() const { return initialised_; }

  protected:
    void Awake() override;

  private:
    Coroutine InterstitialDelayRoutine();

    bool initialised_ = false;
    Ref<GameDirector> director_;
};

}  // namespace quorvel
