// ServicesStarter: the start-up routine and the delayed rewarded-video request.
#include "services/starter/services_starter.h"

#include "model/analytics/analytics_events.h"
#include "model/log/game_log.h"
#include "services/ads/advert_manager.h"
#include "services/root/service_keys.h"
#include "services/root/services_root.h"

namespace quorvel {

// The callback is a function-local static, so the returned reference stays valid however late the
// sign-in answers.
const GameServiceIdTable::ResultCallback& ServicesStarter::IgnoreSignInResult() {
    static const GameServiceIdTable::ResultCallback ignore = [](const GameServiceResult&) {};
    return ignore;
}

Coroutine ServicesStarter::StartupRoutine() {
    co_yield nullptr;
    Ref<ServicesRoot> root = ServicesRoot::Instance();
    if (GameServiceIdTable* games = root ? root->GetGameServices() : nullptr) games->Authenticate(IgnoreSignInResult());
    const ServiceKeys& keys = ServiceKeys::Current();
    AnalyticsEvents::StartSession(keys.analyticsKey);
    // On the controller platform the routine ends here: sign-in and the analytics session have
    // started, but no advert setup follows.
    if (PlatformInfo::Current() == PlatformInfo::kController) co_return;
    // The key, user id and placement are all set before the delayed request is started, so they
    // are in place when it runs.
    AdvertManager::AppKey = keys.mediationAppKey;
    // The install's own random id: no identifier of the device is handed to the advert network.
    AdvertManager::InstallUserId();
    AdvertManager::RewardedPlacement = keys.rewardedPlacement;
    StartCoroutine(DelayedRewardedRequest(kRewardedDelay));
}

Coroutine ServicesStarter::DelayedRewardedRequest(float seconds) {
    co_yield WaitForSeconds(seconds);
    // The manager is looked up after the wait, so one created during the delay is still found.
    if (Ref<AdvertManager> manager = AdvertManager::Instance()) manager->RequestRewardedVideo(nullptr);
    GameLog::Info("services: a rewarded video was asked for");
}

}  // namespace quorvel
