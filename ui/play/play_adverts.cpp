// The play screens' rewarded videos: the advert manager in the game, the offline answer in tests.
#include "ui/play/play_adverts.h"

namespace quorvel {

// One answer is shared by all callers and built on first use, so settings and counters carry over
// until they are set back.
PlayAdverts::OfflineAnswer& PlayAdverts::offline() {
    static OfflineAnswer answer;
    return answer;
}

bool PlayAdverts::IsRewardedVideoReady() {
    if (fromAdvertManager) {
        Ref<AdvertManager> manager = AdvertManager::Instance();
        return manager && manager->IsRewardedVideoReady();
    }
    return offline().ready;
}

void PlayAdverts::ShowRewardedVideo(const std::function<void(int)>& done) {
    if (fromAdvertManager) {
        Ref<AdvertManager> manager = AdvertManager::Instance();
        // With no manager or no loaded video the caller hears kNoVideo at once, distinct from
        // kNoReward for a video shown without its reward.
        if (!manager || !manager->IsRewardedVideoReady()) {
            if (done) done(kNoVideo);
            return;
        }
        // done is captured by copy, since the caller's reference may be gone when the video ends.
        manager->ShowRewardedVideo([done](bool rewarded) {
            if (done) done(rewarded ? kRewarded : kNoReward);
        });
        return;
    }
    OfflineAnswer& answer = offline();
    ++answer.shows;
    const int result = answer.ready ? answer.result : kNoVideo;
    if (done) done(result);
}

void PlayAdverts::RequestRewardedVideo(const std::function<void(bool)>& done) {
    // Requests are counted in both modes, shows only in the offline one.
    ++offline().requests;
    Ref<AdvertManager> manager = AdvertManager::Instance();
    if (fromAdvertManager) {
        if (!manager) {
            if (done) done(false);
            return;
        }
        manager->RequestRewardedVideo(done ? AdvertManager::BoolCallback(done) : AdvertManager::BoolCallback());
        return;
    }
    // Offline, a manager that exists still gets the request, but the answer comes from the ready
    // setting.
    if (manager) manager->RequestRewardedVideo();
    if (done) done(offline().ready);
}

bool PlayAdverts::IsChinaRegion() {
    return fromAdvertManager ? AdvertManager::IsChinaRegion() : offline().chinaRegion;
}

}  // namespace quorvel
