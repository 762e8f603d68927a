// SimulatedMediationPlugin and its card.
#include "platform/ads/simulated_mediation_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "engine/log/debug.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/scene/prefab.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "platform/localisation/localized_text.h"

namespace quorvel {

// Reads the simulation's setting and plays its adverts: a show builds a card from the prefab,
// gives it a finished callback and raises the opening events at once. The card then counts down in
// its own Update, and Close runs the callback, which clears card_ and raises the closing events.
// While card_ is set, no second advert can start. The plug-in must be owned by a shared_ptr, since
// the callback reaches it through weak_from_this and does nothing without an owner.
std::optional<SimulatedMediationPlugin::Settings> SimulatedMediationPlugin::ReadSetting() {
    std::optional<std::string> text = Resources::LoadText(kSettingResource);
    if (!text) return std::nullopt;
    return ParseSetting(*text);
}

SimulatedMediationPlugin::Settings SimulatedMediationPlugin::ParseSetting(std::string_view text) {
    Settings settings;
    std::istringstream words{std::string(text)};
    std::string word;
    while (words >> word) {
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
        char* end = nullptr;
        // strtod must use up the whole value and give a finite number, so "5s" and "inf" are
        // refused. The range checks below run before the casts and keep them within their types;
        // "reward=2.7" passes and is cut to 2.
        const double number = value.empty() ? 0.0 : std::strtod(value.c_str(), &end);
        const bool numeric = !value.empty() && end && *end == '\0' && std::isfinite(number);
        if (name == "frames" && numeric && number >= 1 && number <= 1e6) {
            settings.headlessFrames = static_cast<int>(number);
        } else if (name == "seconds" && numeric && number >= 0 && number <= 600) {
            settings.countdownSeconds = static_cast<float>(number);
        } else if (name == "reward" && numeric && number >= 0 && number <= 1e6) {
            settings.rewardAmount = static_cast<int>(number);
        } else if (name != "on") {
            Debug::LogWarning("simulated adverts: setting word '" + word + "' is not understood; skipped");
        }
    }
    return settings;
}

void SimulatedMediationPlugin::Init(const std::string&, const std::vector<std::string>& units) {
    for (const std::string& unit : units)
        if (unit == kRewardedVideoUnit) RewardedVideoAvailabilityChanged.Raise(IsRewardedVideoAvailable());
}

void SimulatedMediationPlugin::ShowRewardedVideo(const std::string& placement) {
    if (card_) {
        RewardedVideoShowFailed.Raise({3, "an advert is already showing"});
        return;
    }
    Ref<SimulatedAdvertCard> card = OpenCard(true);
    if (!card) {
        RewardedVideoShowFailed.Raise({4, "the advert card could not be built"});
        return;
    }
    // Weak, because the card survives scene changes and the plug-in may be replaced meanwhile; a
    // strong pointer would keep the old one alive until the card closed.
    std::weak_ptr<SimulatedMediationPlugin> self = weak_from_this();
    const AdPlacement reward{placement, settings_.rewardAmount, kRewardName};
    card->finished = [self, reward](bool earned) {
        std::shared_ptr<SimulatedMediationPlugin> plugin = self.lock();
        if (!plugin) return;
        // Cleared before the events, so their handlers already see rewarded video as available.
        plugin->card_ = {};
        plugin->RewardedVideoEnded.Raise();
        if (earned) plugin->RewardedVideoRewarded.Raise(reward);
        plugin->RewardedVideoClosed.Raise();
        plugin->RewardedVideoAvailabilityChanged.Raise(true);
    };
    RewardedVideoAvailabilityChanged.Raise(false);
    RewardedVideoOpened.Raise();
    RewardedVideoStarted.Raise();
}

void SimulatedMediationPlugin::LoadInterstitial() {
    // Set before the event, so a handler of InterstitialReady can call ShowInterstitial straight
    // away.
    interstitialLoaded_ = true;
    InterstitialReady.Raise();
}

void SimulatedMediationPlugin::ShowInterstitial() {
    if (!IsInterstitialReady()) {
        InterstitialShowFailed.Raise({5, "no interstitial loaded"});
        return;
    }
    Ref<SimulatedAdvertCard> card = OpenCard(false);
    if (!card) {
        InterstitialShowFailed.Raise({4, "the advert card could not be built"});
        return;
    }
    // Used up only once the card exists: after a failed build the interstitial stays loaded. The
    // next show needs a new LoadInterstitial.
    interstitialLoaded_ = false;
    std::weak_ptr<SimulatedMediationPlugin> self = weak_from_this();
    card->finished = [self](bool) {
        if (std::shared_ptr<SimulatedMediationPlugin> plugin = self.lock()) {
            plugin->card_ = {};
            plugin->InterstitialClosed.Raise();
        }
    };
    InterstitialOpened.Raise();
    InterstitialShowSucceeded.Raise();
}

Ref<SimulatedAdvertCard> SimulatedMediationPlugin::OpenCard(bool rewarded) {
    // Its texts are localised: the type must be known before the file is read.
    RegisterLocalisationPrefabTypes();
    Ref<Prefab> prefab = Prefabs::Get(kCardPrefab);
    if (!prefab) {
        Debug::LogError(std::string("simulated adverts: no prefab ") + kCardPrefab);
        return {};
    }
    Ref<GameObject> object = Instantiate(prefab);
    if (!object) return {};
    DontDestroyOnLoad(*object);
    // The close button needs an event system; a scene without one gets the card's own.
    if (!EventSystem::current()) {
        object->AddComponent<StandardInputModule>();
        object->AddComponent<EventSystem>();
    }
    Ref<SimulatedAdvertCard> card = object->AddComponent<SimulatedAdvertCard>();
    // Start copies countdownSeconds into remaining_, so these fields have to be set before it
    // runs.
    card->rewarded = rewarded;
    // An interstitial pays nothing: it may be closed at once.
    card->countdownSeconds = rewarded ? settings_.countdownSeconds : 0.0f;
    // At least 1, because the card takes 0 to mean waiting for the close button.
    card->headlessFrames = Engine::backend().name() == "headless" ? std::max(1, settings_.headlessFrames) : 0;
    card_ = card;
    return card;
}

// --- the card ------------------------------------------------------------------------------------------

void SimulatedAdvertCard::Start() {
    remaining_ = countdownSeconds;
    if (Transform* close = transform().Find("Close")) {
        if (Ref<Button> button = close->gameObject().GetComponent<Button>())
            button->onClick.Add(this, &SimulatedAdvertCard::Close);
    }
    ShowCountdown();
}

void SimulatedAdvertCard::Update() {
    if (closed_) return;
    // Real time: a paused game still counts the advert down.
    remaining_ = std::max(0.0f, remaining_ - Time::unscaledDeltaTime());
    ShowCountdown();
    // With headlessFrames at 3 the third Update closes the card; zeroing remaining_ first makes
    // earned() true however little time has passed.
    if (headlessFrames > 0 && ++frames_ >= headlessFrames) {
        remaining_ = 0.0f;
        Close();
    }
}

// The button and the headless count both end here, and closed_ makes a second call do nothing. The
// callback is moved to a local and run last, so it stays valid while it runs even if a handler
// gets rid of the card.
void SimulatedAdvertCard::Close() {
    if (closed_) return;
    closed_ = true;
    const bool earnedReward = rewarded && earned();
    std::function<void(bool)> done = std::move(finished);
    finished = nullptr;
    Destroy(gameObjectRef());
    if (done) done(earnedReward);
}

void SimulatedAdvertCard::ShowCountdown() {
    Transform* countdown = transform().Find("Countdown");
    if (!countdown) return;
    Ref<LocalizedText> text = countdown->gameObject().GetComponent<LocalizedText>();
    if (!text) return;
    if (!rewarded) {
        countdown->gameObject().SetActive(false);
        return;
    }
    // Rounded up so that the ready text appears only when remaining_ is 0, the moment earned()
    // turns true: 4.2 shows 5 and 0.3 still shows 1. The text is set only when the whole second
    // changes; shownSeconds_ starts at -1, so even a zero countdown gets its first text.
    const int seconds = static_cast<int>(std::ceil(remaining_));
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    if (seconds > 0) {
        text->SetKey("ads.simulated.countdown");
        text->SetArguments({std::to_string(seconds)});
    } else {
        text->SetKey("ads.simulated.reward_ready");
        text->SetArguments({});
    }
}

}  // namespace quorvel
