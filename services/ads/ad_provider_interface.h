// AdProviderInterface: the eleven advert operations the advert manager reaches advertising through.
#pragma once

#include <functional>
#include <string>

namespace quorvel {

class AdProviderInterface {
  public:
    using BoolCallback = std::function<void(bool)>;
    using IntCallback = std::function<void(int)>;

    virtual ~AdProviderInterface() = default;

    virtual void Init() = 0;
    // With a callback: true at once when a video is there, else the callback hears every later change.
    virtual void RequestRewardedVideo(BoolCallback callback) = 0;
    virtual bool IsRewardedVideoReady() = 0;
    // The callback hears once whether the viewer was rewarded.
    virtual void ShowRewardedVideo(BoolCallback callback) = 0;
    virtual void RequestOfferwall(BoolCallback callback) = 0;
    virtual bool IsOfferwallReady() = 0;
    // Whether an offerwall was shown.
    virtual bool ShowOfferwall(const std::string& placement) = 0;
    virtual void RequestOfferwallCredits(IntCallback callback) = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool ShowInterstitial() = 0;
};

}  // namespace quorvel
