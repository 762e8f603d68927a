// AdvertManager: guards, interstitial pacing, offerwall credits and the region flag.
#include "services/ads/advert_manager.h"

#include <iomanip>
#include <random>
#include <sstream>

#include "core/director/game_director.h"
#include "engine/core/world.h"
#include "engine/io/player_prefs.h"
#include "engine/log/debug.h"
#include "engine/object/game_object.h"
#include "engine/scene/prefab.h"
#include "model/analytics/analytics_events.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "platform/native/native_platform_helpers.h"
#include "save/facade/progress_facade.h"
#include "services/ads/ads_provider.h"
#include "services/ads/analytics_value_kind.h"
#include "services/root/services_root.h"

namespace quorvel {

namespace {

// Decides whether adverts may be requested or shown and passes what is allowed to AdsProvider.
// Init starts the provider and asks for the first adverts; each level start asks again and follows
// that level's director, whose failures pace the interstitials. Credits come back the other way,
// from the provider through OfferwallCreditsHandler to the player's coins. The failure count, the
// opened-offerwall mark, the region and the user id live in the preferences, so they carry over
// between runs.
Ref<AdvertManager>& Stored() {
    static Ref<AdvertManager> stored;
    return stored;
}

// An unknown platform gives an empty value, which does not count as controller mode.
bool ControllerMode() {
    return PlatformInfo::Current() == PlatformInfo::kController;
}

// Without a configuration adverts count as switched on.
bool AdsSwitchedOff() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config && config->advertisingSwitches.adsOff;
}

// Checked for interstitials only: rewarded videos and the offerwall stay available to players who
// bought either offer. Without progress nothing counts as owned.
bool NoAdsOwned() {
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    return !facade.IsNull() && (facade->HasNoAdsPurchase() || facade->HasNoAdsBundle());
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

void LogToService(AnalyticsValueKind kind) {
    Ref<ServicesRoot> root = ServicesRoot::Instance();
    if (root && root->GetAnalytics()) root->GetAnalytics()->LogEvent(KeyName(kind), nullptr, false);
}

}  // namespace

Ref<Prefab> AdvertManager::AdvertPrefab() {
    // Registered on first use; a prefab already registered under this name is used instead.
    if (!Prefabs::IsRegistered(AdvertManager::kPrefabName)) {
        // One prefab carries both: the manager and the provider it reaches adverts through.
        Prefabs::Register(AdvertManager::kPrefabName, [] {
            Ref<GameObject> object = GameObject::Create(AdvertManager::kObjectName);
            object->AddComponent<AdvertManager>();
            object->AddComponent<AdsProvider>();
            return object;
        });
    }
    return Prefabs::Get(AdvertManager::kPrefabName);
}

// A manager found in a scene is returned without Init; only the one made from the prefab is
// initialised here. It is stored before Init runs, so a call back to Instance from there finds it
// instead of making a second one.
Ref<AdvertManager> AdvertManager::Instance() {
    Ref<AdvertManager>& stored = Stored();
    if (!stored) stored = FindObjectOfType<AdvertManager>();
    if (stored) return stored;
    Ref<GameObject> object = Instantiate(AdvertPrefab());
    if (!object) return {};
    stored = object->GetComponent<AdvertManager>();
    object->SetName(kObjectName);
    DontDestroyOnLoad(*object);
    if (stored) stored->Init();
    return stored;
}

// The three formats share one provider, which is why the second Init call in AdvertManager::Init
// returns at once.
AdProviderInterface& AdvertManager::RewardedProvider() {
    return *AdsProvider::Instance();
}
AdProviderInterface& AdvertManager::OfferwallProvider() {
    return *AdsProvider::Instance();
}
AdProviderInterface& AdvertManager::InterstitialProvider() {
    return *AdsProvider::Instance();
}

const std::string& AdvertManager::InstallUserId() {
    std::string id = PlayerPrefs::GetString(kUserIdKey, "");
    // A missing id, or one of the wrong length, is replaced; a 32-character one is kept from run
    // to run.
    if (id.size() != 32) {
        // Random, not derived from the machine: nothing that names the device leaves it.
        std::random_device source;
        std::ostringstream text;
        // Four random 32-bit numbers of eight hex digits each make the 32 characters. The width
        // applies to one output only, so it is set each time; without the padding 0x1f would give
        // "1f" rather than "0000001f", and the short id would be replaced on the next call.
        for (int i = 0; i < 4; ++i)
            text << std::hex << std::setw(8) << std::setfill('0') << source();
        id = text.str();
        PlayerPrefs::SetString(kUserIdKey, id);
        PlayerPrefs::Save();
    }
    // AdsProvider reads AdsUserId directly, so this has to run before the id is handed to the
    // plug-in.
    AdsUserId = id;
    return AdsUserId;
}

// Only a stored 1 is consent; a player who was not asked yet counts as refusing.
bool AdvertManager::TrackingConsent() {
    return PlayerPrefs::GetInt(kTrackingConsentKey, 0) == 1;
}

void AdvertManager::Awake() {
    Stored() = Ref<AdvertManager>::FromThis(this);
    DontDestroyOnLoad(gameObject());
    // The native region check answers by message to this object.
    OnMessage<std::string>(NativePlatformHelpers::kRegionMessage,
                           [this](const std::string& text) { ChinaOrInternational(text); });
}

void AdvertManager::Init() {
    const std::optional<int> platform = PlatformInfo::Current();
    // A return here leaves initialised_ unset when the platform is the reason, so a later call
    // tests it again.
    if (platform == PlatformInfo::kController || platform == 0 || initialised_) return;
    initialised_ = true;
    // Set before the provider starts, so credits the plug-in reports early already find their
    // handler.
    OfferwallCreditsHandler = [this](int amount, IntCallback callback) { GrantOfferwallCredits(amount, callback); };
    RewardedProvider().Init();
    InterstitialProvider().Init();
    RequestRewardedVideo();
    RequestOfferwall();
    LoadInterstitial();
    RequestRegion();
}

// When a guard stops the request, the callback is dropped without an answer, unlike in
// ShowRewardedVideo.
void AdvertManager::RequestRewardedVideo(BoolCallback callback) {
    if (ControllerMode() || AdsSwitchedOff()) return;
    if (!IsRewardedVideoReady()) AnalyticsEvents::LogEvent(kRewardedNotReadyEvent);
    RewardedProvider().RequestRewardedVideo(std::move(callback));
}

bool AdvertManager::IsRewardedVideoReady() {
    if (ControllerMode() || AdsSwitchedOff()) return false;
    GameLog::Info(std::string("adverts: rewarded video ready: ") + TrueFalse(RewardedProvider().IsRewardedVideoReady()));
    return RewardedProvider().IsRewardedVideoReady();
}

void AdvertManager::ShowRewardedVideo(BoolCallback callback) {
    if (ControllerMode() || AdsSwitchedOff()) {
        // The caller may be waiting for the result, so a refused show is answered too.
        if (callback) callback(false);
        return;
    }
    GameLog::Info("adverts: showing a rewarded video");
    RewardedProvider().ShowRewardedVideo(std::move(callback));
}

void AdvertManager::RequestOfferwall(BoolCallback callback) {
    if (ControllerMode() || AdsSwitchedOff()) return;
    if (!IsOfferwallReady()) AnalyticsEvents::LogEvent(kOfferwallNotReadyEvent);
    OfferwallProvider().RequestOfferwall(std::move(callback));
}

bool AdvertManager::IsOfferwallReady() {
    if (ControllerMode() || AdsSwitchedOff()) return false;
    GameLog::Info(std::string("adverts: offerwall ready: ") + TrueFalse(OfferwallProvider().IsOfferwallReady()));
    return OfferwallProvider().IsOfferwallReady();
}

bool AdvertManager::ShowOfferwall(const std::string& placement) {
    if (ControllerMode() || AdsSwitchedOff()) return false;
    // What the provider did, so that nobody logs an offerwall that never opened.
    return OfferwallProvider().ShowOfferwall(placement);
}

void AdvertManager::RequestOfferwallCredits(IntCallback callback) {
    if (ControllerMode() || AdsSwitchedOff()) return;
    OfferwallProvider().RequestOfferwallCredits(std::move(callback));
}

// The opened mark is tested here as well as in the provider, because the handler can be called by
// other routes. Amounts below 1, or credits that arrive without a scene root, are dropped without
// calling the callback.
void AdvertManager::GrantOfferwallCredits(int amount, IntCallback callback) {
    if (PlayerPrefs::GetInt(kOfferwallOpenedKey, 0) == 0) {
        GameLog::Info("adverts: offerwall credits without an opened offerwall: " + std::to_string(amount));
        return;
    }
    if (amount < 1 || !SceneRootPresent()) return;
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (facade.IsNull()) {
        GameLog::Warning("adverts: no progress to add offerwall credits to");
        return;
    }
    GameLog::Info("adverts: offerwall credits " + std::to_string(amount));
    // The coins are added first, so the callback and the coins parameter both see the new balance.
    facade->AddCoins(amount);
    if (callback) callback(amount);
    AnalyticsParameters parameters{
        {kAmountParameter, std::to_string(AnalyticsEvents::RoundDownToMultiple(amount, 10))},
        {kCoinsParameter, std::to_string(AnalyticsEvents::RoundDownToMultiple(facade->GetCoins(), 10))}};
    AnalyticsEvents::LogEvent(kOfferwallRewardEvent, &parameters);
    Ref<ServicesRoot> root = ServicesRoot::Instance();
    // The exact amount goes to the service, while the event above carries the values returned by
    // RoundDownToMultiple.
    if (root && root->GetAnalytics()) root->GetAnalytics()->LogValue(KeyName(AnalyticsValueKind::OfferwallCredits), amount);
}

void AdvertManager::LoadInterstitial() {
    if (ControllerMode() || NoAdsOwned() || AdsSwitchedOff()) return;
    InterstitialProvider().LoadInterstitial();
}

bool AdvertManager::IsInterstitialReady() {
    if (ControllerMode() || NoAdsOwned() || AdsSwitchedOff()) return false;
    return InterstitialProvider().IsInterstitialReady();
}

bool AdvertManager::ShowInterstitial() {
    // Tested again although callers may have asked IsInterstitialReady: the delayed show runs
    // later, and the player may have bought the no-ads offer in between.
    if (ControllerMode() || NoAdsOwned() || AdsSwitchedOff()) return false;
    InterstitialProvider().ShowInterstitial();
    LogToService(AnalyticsValueKind::InterstitialShown);
    return true;
}

void AdvertManager::OnLevelFailed() {
    if (NoAdsOwned() || AdsSwitchedOff()) return;
    // The followed director is preferred; the global one serves when no level start has set it.
    // Failures outside level and run mode are not counted.
    Ref<GameDirector> director = director_ ? director_ : GameDirector::Instance();
    if (!director || !(director->IsLevelMode() || director->IsRunMode())) return;
    const int failures = PlayerPrefs::GetInt(kFailureCounterKey, 0);
    // With the counter at 0, two failures raise it to 2, and the third shows an interstitial and
    // resets it. If none is ready then, the counter goes on to 3 and the next failure tries again.
    // Readiness is asked only once the count is reached.
    if (failures >= 2 && IsInterstitialReady()) {
        // Reset when the delay starts, not when the advert appears, so a failure during the wait
        // begins a new count.
        PlayerPrefs::SetInt(kFailureCounterKey, 0);
        StartCoroutine(InterstitialDelayRoutine());
    } else {
        PlayerPrefs::SetInt(kFailureCounterKey, failures + 1);
    }
    PlayerPrefs::Save();
}

Coroutine AdvertManager::InterstitialDelayRoutine() {
    co_yield WaitForSeconds(kInterstitialDelay);
    ShowInterstitial();
}

void AdvertManager::ChinaOrInternational(const std::string& text) {
    Debug::Log("adverts: region " + text);
    PlayerPrefs::SetString(kRegionKey, text);
}

// A region that was not reported yet reads as "0" and so is not China.
bool AdvertManager::IsChinaRegion() {
    return PlayerPrefs::GetString(kRegionKey, "0") == "1";
}

void AdvertManager::RequestRegion() {
    SendRegionToAdvertManager();
}

// Asking at the start of the level gives the adverts its playing time to load before a failure may
// need one.
void AdvertManager::OnLevelStart(GameDirector& director) {
    RequestRewardedVideo();
    LoadInterstitial();
    Follow(director);
}

void AdvertManager::Follow(GameDirector& director) {
    // Removed before it is added, so starting another level with the same director leaves one
    // handler; two would count each failure twice.
    if (director_) director_->LevelFailed.Remove(this, &AdvertManager::OnLevelFailed);
    director_ = Ref<GameDirector>::FromThis(&director);
    director.LevelFailed.Add(this, &AdvertManager::OnLevelFailed);
}

}  // namespace quorvel
