// RewardedAdPrompt: what every rewarded-video button shares: a video kept requested in the background
// while the button is enabled, and the close of the popup its reward dialog sits on.
#pragma once

#include <memory>

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"

namespace quorvel {

class RewardedAdPrompt {
  public:
    static constexpr float kRequestInterval = 5.0f;

    // Shared with the request's callback, so an answer after the owner is gone writes nowhere harmful.
    struct Pending {
        bool pending = false;
    };

    // Every 5 s while the owner is enabled: one request when none is pending and no video is ready.
    // A request that never answers keeps pending set, so the owner asks no more.
    static Coroutine PrefetchRoutine(Ref<Behaviour> owner, std::shared_ptr<Pending> state);

    // The menu's popups when the menu scene is up, else the play overlay's.
    static void CloseCurrentPopup();
};

}  // namespace quorvel
