// The advert manager as the play scene uses it: rewarded video and interstitial requests, and the
// every-third-failure interstitial. Offline: no advert network; requests are recorded and nothing shows.
// The full ads subsystem replaces the inside of this class.
#pragma once

#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class AdvertManager : public Behaviour {
  public:
    static constexpr const char* kObjectName = "Advert Manager";
    static constexpr const char* kFailureCounterKey = "ads.level_failures";

    // Found among the loaded objects, else created and kept across scenes.
    static Ref<AdvertManager> Instance();

    void RequestRewardedVideo();
    void LoadInterstitial();
    bool IsInterstitialReady() const { return false; }
    // The director's LevelFailed handler.
    void OnLevelFailed();

    static inline Event<bool> AdVisibilityChanged;
    static inline Event<bool> FullScreenAdChanged;

    const std::vector<std::string>& requests() const { return requests_; }

  private:
    std::vector<std::string> requests_;
};

}  // namespace quorvel
