// AdsProvider: the plug-in's initialisation, the eleven operations and the event handlers.
#include "services/ads/ads_provider.h"

#include <charconv>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/io/player_prefs.h"
#include "engine/object/game_object.h"
#include "model/analytics/analytics_events.h"
#include "model/log/game_log.h"
#include "platform/ads/simulated_mediation_plugin.h"
#include "services/ads/advert_manager.h"
#include "services/ads/analytics_value_kind.h"
#include "services/root/services_root.h"

namespace quorvel {

namespace {

// Keeps one advert provider for the whole run and passes the game's requests to the mediation
// plug-in. The shared state below records which provider is current and whether the plug-in was
// initialised, while each provider holds its own callbacks and show flags. Init picks the plug-in,
// starts it and attaches the handlers; after that a show sets its flag, the plug-in raises events,
// and the handlers check the flag before they answer the caller or tell AdvertManager's listeners.
// Offerwall credits take a longer path: they are parsed here and handed to the manager, which adds
// the coins.
struct ProviderState {
    bool initialised = false;
    bool rewardedUnitSent = false;
    bool offerwallUnitSent = false;
    bool interstitialUnitSent = false;
    Ref<AdsProvider> instance;
};

// The state is a function-local static, so it is built on first use, and the hook lambda can reach
// it without a capture. The once flag adds the hook a single time, however often State() is
// called.
ProviderState& State() {
    static ProviderState state;
    // A new engine is a new run: the plug-in is initialised again.
    static std::once_flag hookOnce;
    std::call_once(hookOnce, [] { Engine::AddShutdownHook([] { state = ProviderState{}; }); });
    return state;
}

// Shared do-nothing callbacks: the fields are never empty.
const AdProviderInterface::BoolCallback& NoBool() {
    static const AdProviderInterface::BoolCallback none = [](bool) {};
    return none;
}
// Returned by reference and copied into the fields, so handlers can call a field without testing
// it first.
const AdProviderInterface::IntCallback& NoInt() {
    static const AdProviderInterface::IntCallback none = [](int) {};
    return none;
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// "<what>: code <n>, <description>", past the info gate only. The offline plugin fails the credit poll
// every few seconds at rest, so the text goes in one reused buffer (the plugin raises on the main thread).
void LogFailure(std::string_view what, const AdError& error) {
    // Tested before any text is built, so a closed gate costs no formatting.
    if (!GameLog::InfoPasses()) return;
    static std::string text;
    // Sixteen characters hold a 32-bit code with room to spare: the longest, -2147483648, takes
    // eleven. If the conversion fails, an empty range is appended in place of the number.
    char code[16];
    const auto [end, fault] = std::to_chars(code, code + sizeof code, error.code);
    text.assign(what);
    text.append(": code ").append(code, fault == std::errc() ? end : code);
    text.append(", ").append(error.description);
    GameLog::Info(text);
}

// The whole text must be a number. "12" gives 12; "12a" stops before the end and gives nothing, as
// do an empty text, a leading space or plus sign, and a value too large for an int.
std::optional<int> ToInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [at, fault] = std::from_chars(text.data(), end, value);
    if (fault != std::errc() || at != end) return std::nullopt;
    return value;
}

// Does nothing without a services root or its analytics, so event handlers may call it at any
// time.
void LogToService(AnalyticsValueKind kind) {
    Ref<ServicesRoot> root = ServicesRoot::Instance();
    if (root && root->GetAnalytics()) root->GetAnalytics()->LogEvent(KeyName(kind), nullptr, false);
}

void InitUnit(AdMediationPlugin& plugin, const char* unit) {
    GameLog::Info(std::string("adverts: initialising the mediation unit ") + unit);
    plugin.Init(AdvertManager::AppKey, {unit});
}

}  // namespace

// Both show and availability handlers call their fields unconditionally, so these start with the
// do-nothing functions rather than empty ones, whose call would throw.
AdsProvider::AdsProvider() : AvailabilityCallback(NoBool()), CreditsCallback(NoInt()), PendingShowCallback(NoBool()) {}

bool AdsProvider::IsInitialised() {
    return State().initialised;
}

// Looks for the provider in three steps: the stored one, one in the loaded scenes, then a new one
// from the prefab. Only the prefab's provider is initialised here; one found in a scene is
// returned as it is, and its Init is left to the caller.
Ref<AdsProvider> AdsProvider::Instance() {
    ProviderState& state = State();
    if (state.initialised && state.instance) {
        AdMediationPlugin& plugin = state.instance->Plugin();
        // Init marks the provider initialised before it sends the units and sets these flags just
        // after. The single-unit calls therefore run only when Instance is reached in between, for
        // example from code that Init itself calls.
        if (!state.rewardedUnitSent) InitUnit(plugin, AdMediationPlugin::kRewardedVideoUnit);
        if (!state.offerwallUnitSent) InitUnit(plugin, AdMediationPlugin::kOfferwallUnit);
        if (!state.interstitialUnitSent) InitUnit(plugin, AdMediationPlugin::kInterstitialUnit);
        state.rewardedUnitSent = state.offerwallUnitSent = state.interstitialUnitSent = true;
        plugin.SetUserId(AdvertManager::AdsUserId);
    }
    // Awake also stores the instance, so the search is needed only when no provider has registered
    // itself.
    if (!state.instance) state.instance = FindObjectOfType<AdsProvider>();
    if (!state.instance) {
        Ref<GameObject> object = Instantiate(AdvertManager::AdvertPrefab());
        if (object) {
            object->SetName(AdvertManager::kObjectName);
            // The object must outlive scene changes, since the plug-in's handlers are bound to
            // this provider.
            DontDestroyOnLoad(*object);
            state.instance = object->GetComponent<AdsProvider>();
            if (state.instance) state.instance->Init();
        }
    }
    return state.instance;
}

// The provider that wakes last becomes the stored one, whatever was stored before.
void AdsProvider::Awake() {
    State().instance = Ref<AdsProvider>::FromThis(this);
    DontDestroyOnLoad(gameObject());
    if (companionPrefab) Instantiate(companionPrefab);
}

// Before Init this is whichever plug-in is installed. Afterwards it stays the one the handlers
// were attached to, so requests and events keep to the same plug-in even if another is installed
// later.
AdMediationPlugin& AdsProvider::Plugin() {
    return plugin_ ? *plugin_ : AdPlugins::Mediation();
}

// The flag is shared between providers, so the first one to get here starts the plug-in and
// subscribes; a later call returns at once until the shutdown hook clears the state. It is set
// before any work, which also stops a nested call from starting twice.
void AdsProvider::Init() {
    ProviderState& state = State();
    if (state.initialised) return;
    state.initialised = true;
    // The developer setting plays adverts with the simulation in place of the offline plug-in.
    if (dynamic_cast<OfflineMediationPlugin*>(&AdPlugins::Mediation())) {
        // The swap has to come before plugin_ is taken below, or this provider would hold on to
        // the offline plug-in. Without a setting the offline one stays.
        if (std::optional<SimulatedMediationPlugin::Settings> simulated = SimulatedMediationPlugin::ReadSetting()) {
            GameLog::Info("adverts: the simulated mediation plug-in is used");
            AdPlugins::InstallMediation(std::make_shared<SimulatedMediationPlugin>(*simulated));
        }
    }
    // Shared ownership keeps the plug-in alive for as long as this provider uses it.
    plugin_ = AdPlugins::MediationShared();
    AdNetworkSettingsPlugin& settings = AdPlugins::NetworkSettings();
    settings.Setup();
    // Tracking only with the player's consent.
    settings.SetAdvertiserTracking(AdvertManager::TrackingConsent());
    AdMediationPlugin& plugin = Plugin();
    plugin.SetClientSideCallbacks(false);
    GameLog::Info("adverts: initialising the mediation plug-in");
    plugin.Init(AdvertManager::AppKey, {AdMediationPlugin::kRewardedVideoUnit, AdMediationPlugin::kOfferwallUnit,
                                        AdMediationPlugin::kInterstitialUnit});
    state.rewardedUnitSent = state.offerwallUnitSent = state.interstitialUnitSent = true;
    // The id itself is never logged.
    plugin.SetUserId(AdvertManager::AdsUserId);
    if (DebugSwitches::IsDeveloperFlag()) {
        GameLog::Info("adverts: validating the mediation integration");
        plugin.ValidateIntegration();
    }
    Subscribe();
}

// Each handler is bound to this object. Init calls this once, behind the initialised flag; a
// second call could attach the handlers twice.
void AdsProvider::Subscribe() {
    AdMediationPlugin& p = Plugin();
    p.RewardedVideoOpened.Add(this, &AdsProvider::OnRewardedOpened);
    p.RewardedVideoRewarded.Add(this, &AdsProvider::OnRewarded);
    p.RewardedVideoClosed.Add(this, &AdsProvider::OnRewardedClosed);
    p.RewardedVideoAvailabilityChanged.Add(this, &AdsProvider::OnRewardedAvailability);
    p.RewardedVideoStarted.Add(this, &AdsProvider::OnRewardedStarted);
    p.RewardedVideoEnded.Add(this, &AdsProvider::OnRewardedEnded);
    p.RewardedVideoShowFailed.Add(this, &AdsProvider::OnRewardedShowFailed);
    p.OfferwallClosed.Add(this, &AdsProvider::OnOfferwallClosed);
    p.OfferwallOpened.Add(this, &AdsProvider::OnOfferwallOpened);
    p.OfferwallShowFailed.Add(this, &AdsProvider::OnOfferwallShowFailed);
    p.OfferwallCredited.Add(this, &AdsProvider::OnOfferwallCredited);
    p.OfferwallGetCreditsFailed.Add(this, &AdsProvider::OnOfferwallCreditsFailed);
    p.InterstitialClicked.Add(this, &AdsProvider::OnInterstitialClicked);
    p.InterstitialClosed.Add(this, &AdsProvider::OnInterstitialClosed);
    p.InterstitialLoadFailed.Add(this, &AdsProvider::OnInterstitialLoadFailed);
    p.InterstitialOpened.Add(this, &AdsProvider::OnInterstitialOpened);
    p.InterstitialReady.Add(this, &AdsProvider::OnInterstitialReady);
    p.InterstitialShowFailed.Add(this, &AdsProvider::OnInterstitialShowFailed);
    p.InterstitialShowSucceeded.Add(this, &AdsProvider::OnInterstitialShowSucceeded);
}

// Pause changes are not forwarded in controller mode, where AdvertManager does not start adverts
// either.
void AdsProvider::OnPauseChanged(bool paused) {
    if (PlatformInfo::Current() == PlatformInfo::kController) return;
    Plugin().OnApplicationPause(paused);
}

// --- operations ----------------------------------------------------------------------------------------

void AdsProvider::RequestRewardedVideo(BoolCallback callback) {
    const bool available = Plugin().IsRewardedVideoAvailable();
    if (!callback) return;
    // When a video is there the callback is used up at once and the stored one stays in place.
    // Otherwise it replaces the stored one, so only the latest waiting caller hears later changes.
    if (available)
        callback(true);
    else
        AvailabilityCallback = std::move(callback);
}

bool AdsProvider::IsRewardedVideoReady() {
    return Plugin().IsRewardedVideoAvailable();
}

// Takes one show from request to answer. The callback is parked in PendingShowCallback, and the
// reward, close or failure handler takes it out again, whichever comes first.
void AdsProvider::ShowRewardedVideo(BoolCallback callback) {
    GameLog::Info("adverts: rewarded video asked for");
    if (showInProgress_) {
        // One show at a time: the one on screen keeps its caller.
        GameLog::Warning("adverts: a rewarded video is already showing; this one is not shown");
        if (callback) callback(false);
        return;
    }
    PendingShowCallback = callback ? std::move(callback) : NoBool();
    if (!Plugin().IsRewardedVideoAvailable()) {
        // Nothing will ever answer a show that did not start: answered now, so no later event can.
        GameLog::Info("adverts: no rewarded video to show");
        // The callback is moved to a local and the field reset before the call. The callback may
        // ask for another show, which would overwrite the field, and a moved-from function must
        // not stay there to be called.
        BoolCallback answer = std::move(PendingShowCallback);
        ResetPendingShow();
        answer(false);
        return;
    }
    // Both flags are set before the plug-in is called, because it may raise events from inside
    // ShowRewardedVideo and the handlers ignore events while no show is in progress.
    showInProgress_ = true;
    rewardedThisShow_ = false;
    AdvertManager::RewardedVideoShowingChanged.Raise(true);
    Plugin().ShowRewardedVideo(AdvertManager::RewardedPlacement);
}

// The placement name is not used. The return value tells whether the plug-in was asked to show
// one; on false a new try needs another call, as the repeated initialisation does not show
// anything by itself.
bool AdsProvider::ShowOfferwall(const std::string&) {
    if (Plugin().IsOfferwallAvailable()) {
        // Set before the call so that an opened event raised during it is accepted.
        offerwallAsked_ = true;
        Plugin().ShowOfferwall();
        return true;
    }
    GameLog::Info("adverts: no offerwall; its unit is initialised again");
    Plugin().Init(AdvertManager::AppKey, {AdMediationPlugin::kOfferwallUnit});
    return false;
}

void AdsProvider::RequestOfferwallCredits(IntCallback callback) {
    if (PlatformInfo::Current() == PlatformInfo::kController) return;
    // Without a callback the earlier one is kept. It also stays after credits arrive, so later
    // credits reach it too.
    if (callback) CreditsCallback = std::move(callback);
    Plugin().GetOfferwallCredits();
}

bool AdsProvider::IsInterstitialReady() {
    GameLog::Info(std::string("adverts: interstitial ready: ") + TrueFalse(Plugin().IsInterstitialReady()));
    return Plugin().IsInterstitialReady();
}

void AdsProvider::LoadInterstitial() {
    GameLog::Info("adverts: loading an interstitial");
    Plugin().LoadInterstitial();
}

// True means only that the show was asked for. Whether it appeared is learnt from the opened or
// failed event.
bool AdsProvider::ShowInterstitial() {
    GameLog::Info("adverts: showing an interstitial");
    interstitialAsked_ = true;
    Plugin().ShowInterstitial();
    return true;
}

void AdsProvider::ResetPendingShow() {
    PendingShowCallback = NoBool();
}

// --- events --------------------------------------------------------------------------------------------

void AdsProvider::OnRewardedOpened() {
    if (!showInProgress_) return GameLog::Warning("adverts: a rewarded video opened unasked; ignored");
    // Listeners may hear true three times for one show: when it is asked for, opened and started.
    // They must accept repeats.
    AdvertManager::RewardedVideoShowingChanged.Raise(true);
    GameLog::Info("adverts: rewarded video opened");
}

void AdsProvider::OnRewardedStarted() {
    if (!showInProgress_) return GameLog::Warning("adverts: a rewarded video started unasked; ignored");
    GameLog::Info("adverts: rewarded video started");
    AdvertManager::RewardedVideoShowingChanged.Raise(true);
}

// The end of playback does not finish the show: showInProgress_ stays set and the caller stays
// pending, because the reward or the close still has to answer.
void AdsProvider::OnRewardedEnded() {
    if (!showInProgress_) return GameLog::Warning("adverts: a rewarded video ended unasked; ignored");
    GameLog::Info("adverts: rewarded video ended");
    AdvertManager::RewardedVideoShowingChanged.Raise(false);
}

void AdsProvider::OnRewarded(const AdPlacement& placement) {
    // With the flag cleared by a close or a failure, a reward that comes afterwards is ignored
    // too, since its caller has already been told false.
    if (!showInProgress_ || rewardedThisShow_) {
        // A stale or repeated reward must not pay a caller that did not ask for this show.
        GameLog::Warning("adverts: a reward arrived without a rewarded video showing; ignored");
        return;
    }
    // Set before the answer, so a second reward raised meanwhile is turned away. The show itself
    // stays in progress until it closes, so a callback that asks for another video here is
    // answered false.
    rewardedThisShow_ = true;
    GameLog::Info("adverts: rewarded " + std::to_string(placement.rewardAmount) + " of " + placement.rewardName);
    BoolCallback answer = std::move(PendingShowCallback);
    ResetPendingShow();
    answer(true);
    AnalyticsEvents::LogEvent(kRewardedWatchedEvent);
    LogToService(AnalyticsValueKind::RewardedVideoRewarded);
    AdvertManager::RewardedVideoShowingChanged.Raise(false);
}

void AdsProvider::OnRewardedClosed() {
    if (!showInProgress_) return GameLog::Warning("adverts: a rewarded video closed unasked; ignored");
    GameLog::Info("adverts: rewarded video closed");
    // Cleared before the answer, so the callback may start the next show from inside its own call.
    showInProgress_ = false;
    // After a reward the pending callback is the do-nothing one: each show is answered once.
    BoolCallback answer = std::move(PendingShowCallback);
    ResetPendingShow();
    answer(false);
    AnalyticsEvents::LogEvent(kRewardedClosedEvent);
    AdvertManager::RewardedVideoShowingChanged.Raise(false);
}

void AdsProvider::OnRewardedShowFailed(const AdError& error) {
    // Logged even when no show is in progress; only the answer and the listeners depend on the
    // flag.
    LogFailure("adverts: rewarded video failed", error);
    if (!showInProgress_) return;
    showInProgress_ = false;
    // A failed show is never closed: its caller hears now, and a later close cannot reach it.
    BoolCallback answer = std::move(PendingShowCallback);
    ResetPendingShow();
    answer(false);
    AdvertManager::RewardedVideoShowingChanged.Raise(false);
}

void AdsProvider::OnRewardedAvailability(bool available) {
    GameLog::Info(std::string("adverts: rewarded video available: ") + TrueFalse(available));
    // It stays: every later change is heard too.
    BoolCallback callback = AvailabilityCallback;
    // The local copy is called because the callback may request again and replace the field while
    // it is running.
    callback(available);
}

void AdsProvider::OnOfferwallOpened() {
    // Only an offerwall the game showed opens the way to credits.
    if (!std::exchange(offerwallAsked_, false)) return GameLog::Warning("adverts: an offerwall opened unasked; ignored");
    // Written to the preferences, so credits that arrive in a later run still count as following
    // an opened offerwall.
    PlayerPrefs::SetInt(AdvertManager::kOfferwallOpenedKey, 1);
    PlayerPrefs::Save();
    GameLog::Info("adverts: offerwall opened");
}

void AdsProvider::OnOfferwallClosed() {
    GameLog::Info("adverts: offerwall closed");
    AnalyticsEvents::LogEvent(kOfferwallClosedEvent);
}

void AdsProvider::OnOfferwallShowFailed(const AdError& error) {
    // Withdraws the request, so an opened event that follows a failure is treated as unasked.
    offerwallAsked_ = false;
    LogFailure("adverts: offerwall failed", error);
}

void AdsProvider::OnOfferwallCreditsFailed(const AdError& error) {
    LogFailure("adverts: offerwall credits failed", error);
}

// The entries come as text. With A at "50" and B at "80" the amount is 80; if B is missing or not
// a number it is 50; with neither it is 0, which GrantOfferwallCredits turns away.
void AdsProvider::OnOfferwallCredited(const AdCredits& credits) {
    auto entry = [&credits](const char* key) -> std::optional<int> {
        auto it = credits.find(key);
        if (it == credits.end()) return std::nullopt;
        std::optional<int> value = ToInt(it->second);
        if (!value) GameLog::Warning(std::string("adverts: offerwall credit entry ") + key + " is not a number");
        return value;
    };
    const std::optional<int> a = entry(kCreditEntryA);
    const std::optional<int> b = entry(kCreditEntryB);
    if (PlayerPrefs::GetInt(AdvertManager::kOfferwallOpenedKey, 0) == 0) {
        GameLog::Info("adverts: offerwall credits before any offerwall opened: " + std::to_string(b.value_or(0)));
        return;
    }
    int amount = 0;
    if (a) amount = *a;
    if (b) amount = *b;
    Ref<AdvertManager> manager = AdvertManager::Instance();
    // AdvertManager::Init sets this handler to GrantOfferwallCredits, which adds the coins and
    // then calls the stored callback.
    if (manager) manager->OfferwallCreditsHandler(amount, CreditsCallback);
}

void AdsProvider::OnInterstitialOpened() {
    // The exchange reads and clears the request in one step, so one request admits one opening.
    if (!std::exchange(interstitialAsked_, false))
        return GameLog::Warning("adverts: an interstitial opened unasked; ignored");
    GameLog::Info("adverts: interstitial opened");
    interstitialShowing_ = true;
    AdvertManager::InterstitialShowingChanged.Raise(true);
}

void AdsProvider::OnInterstitialClosed() {
    if (!interstitialShowing_) return GameLog::Warning("adverts: an interstitial closed unasked; ignored");
    GameLog::Info("adverts: interstitial closed");
    interstitialShowing_ = false;
    AdvertManager::InterstitialShowingChanged.Raise(false);
}

void AdsProvider::OnInterstitialShowSucceeded() {
    // The success event may come before the opening, while the request still stands, or after it,
    // while the advert is showing; both are accepted.
    if (!interstitialShowing_ && !interstitialAsked_)
        return GameLog::Warning("adverts: an interstitial was shown unasked; ignored");
    GameLog::Info("adverts: interstitial shown");
    LogToService(AnalyticsValueKind::InterstitialShown);
}

void AdsProvider::OnInterstitialShowFailed(const AdError& error) {
    // The request is dropped, so it cannot admit an opening later on. Listeners hear nothing, as
    // they are told true only when an interstitial opens.
    interstitialAsked_ = false;
    LogFailure("adverts: interstitial failed", error);
}

void AdsProvider::OnInterstitialLoadFailed(const AdError& error) {
    LogFailure("adverts: interstitial did not load", error);
}

void AdsProvider::OnInterstitialReady() {
    GameLog::Info("adverts: interstitial ready");
}

void AdsProvider::OnInterstitialClicked() {
    GameLog::Info("adverts: interstitial clicked");
}

}  // namespace quorvel
