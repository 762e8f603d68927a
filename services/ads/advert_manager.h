// The advert manager as the play scene uses it: rewarded video and interstitial requests, and the
// every-third-failure interstitial. Offline: no advert network; requests are recorded and nothing shows.
// The full ads subsystem replaces the inside of this class.
#pragma once

#include <string>
#include <vector>

#include "audio/events/sound_cues.h"
#include "engine/object/component.h"
#include "engine/object/event.h"

namespace quorvel {

class GameDirector;

class AdvertManager : public Behaviour {
  public:
    static constexpr const char* kObjectName = "Advert Manager";
    static constexpr const char* kFailureCounterKey = "ads.level_failures";

    // Found among the loaded objects, else created and kept across scenes.
    static Ref<AdvertManager> Instance();

    // Listens to the play scene's director (its builder asks): once the level has loaded, a rewarded
    // video is requested and an interstitial loaded; every failure counts towards the next one.
    void Follow(GameDirector& director);

    void RequestRewardedVideo();
    void LoadInterstitial();
    bool IsInterstitialReady() const { return false; }
    // The director's LevelLoaded and LevelFailed handlers.
    void OnLevelLoaded();
    void OnLevelFailed();

    static inline Event<bool>& AdVisibilityChanged = SoundCues::AdVisibilityChanged;
    static inline Event<bool>& FullScreenAdChanged = SoundCues::FullScreenAdChanged;

    const std::vector<std::string>& requests() const { return requests_; }

  private:
    std::vector<std::string> requests_;
    Ref<GameDirector> director_;
};

}  // namespace quorvel
