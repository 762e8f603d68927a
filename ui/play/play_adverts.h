// The rewarded videos as the play screens ask for them, in one place. The game asks the advert manager;
// tests answer from the offline settings below, on the spot.
#pragma once

#include <functional>

#include "engine/object/event.h"
#include "services/ads/advert_manager.h"

namespace quorvel {

class PlayAdverts {
  public:
    // The results a video reports: watched to its reward, nothing (no adverts), no video to show.
    static constexpr int kNoReward = 0;
    static constexpr int kRewarded = 1;
    static constexpr int kNoVideo = 2;

    struct OfflineAnswer {
        bool ready = true;
        int result = kRewarded;
        bool chinaRegion = false;
        // What was asked, for the tests.
        int shows = 0;
        int requests = 0;
    };
    static OfflineAnswer& offline();
    // The game answers from the advert manager (its installed provider); tests leave this off and set
    // the offline answer.
    static inline bool fromAdvertManager = false;

    static bool IsRewardedVideoReady();
    // The callback hears the result once.
    static void ShowRewardedVideo(const std::function<void(int)>& done);
    // The callback, when given, hears whether a video became ready.
    static void RequestRewardedVideo(const std::function<void(bool)>& done = {});
    static bool IsChinaRegion();

    // Raised with false once a rewarded video has closed; the sounds follow it.
    static inline Event<bool>& RewardedVideoClosed = AdvertManager::AdVisibilityChanged;
};

}  // namespace quorvel
