// Offline advert manager: requests are recorded; the failure counter follows the pacing rule.
#include "services/ads/advert_manager.h"

#include "core/director/game_director.h"
#include "engine/core/world.h"
#include "engine/io/player_prefs.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

namespace {
bool AdvertisingOff() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config && config->advertisingSwitches.adsOff;
}
bool AdsOffPurchased() {
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    return !facade.IsNull() && (facade->HasNoAdsPurchase() || facade->HasNoAdsBundle());
}
}  // namespace

Ref<AdvertManager> AdvertManager::Instance() {
    if (Ref<AdvertManager> found = FindObjectOfType<AdvertManager>()) return found;
    Ref<GameObject> object = GameObject::Create(kObjectName);
    DontDestroyOnLoad(*object);
    return object->AddComponent<AdvertManager>();
}

void AdvertManager::Follow(GameDirector& director) {
    director_ = Ref<GameDirector>::FromThis(&director);
    director.LevelLoaded.Add(this, &AdvertManager::OnLevelLoaded);
    director.LevelFailed.Add(this, &AdvertManager::OnLevelFailed);
}

void AdvertManager::OnLevelLoaded() {
    RequestRewardedVideo();
    LoadInterstitial();
}

void AdvertManager::RequestRewardedVideo() {
    if (AdvertisingOff()) return;
    requests_.push_back("rewarded");
}

void AdvertManager::LoadInterstitial() {
    if (AdvertisingOff() || AdsOffPurchased()) return;
    requests_.push_back("interstitial");
}

void AdvertManager::OnLevelFailed() {
    if (AdsOffPurchased() || AdvertisingOff()) return;
    if (!director_ || !(director_->IsLevelMode() || director_->IsRunMode())) return;
    int failures = PlayerPrefs::GetInt(kFailureCounterKey, 0);
    if (failures > 1 && IsInterstitialReady()) {
        PlayerPrefs::SetInt(kFailureCounterKey, 0);
        requests_.push_back("show-interstitial");
    } else {
        PlayerPrefs::SetInt(kFailureCounterKey, failures + 1);
    }
    PlayerPrefs::Save();
}

}  // namespace quorvel
