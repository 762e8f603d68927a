// The play screens' rewarded videos, through the advert manager's offline answer.
#include "ui/play/play_adverts.h"

namespace quorvel {

PlayAdverts::OfflineAnswer& PlayAdverts::offline() {
    static OfflineAnswer answer;
    return answer;
}

bool PlayAdverts::IsRewardedVideoReady() {
    return offline().ready;
}

void PlayAdverts::ShowRewardedVideo(const std::function<void(int)>& done) {
    OfflineAnswer& answer = offline();
    ++answer.shows;
    const int result = answer.ready ? answer.result : kNoVideo;
    if (done) done(result);
}

void PlayAdverts::RequestRewardedVideo(const std::function<void(bool)>& done) {
    ++offline().requests;
    if (Ref<AdvertManager> manager = AdvertManager::Instance()) manager->RequestRewardedVideo();
    if (done) done(offline().ready);
}

bool PlayAdverts::IsChinaRegion() {
    return offline().chinaRegion;
}

}  // namespace quorvel
