// ServicesStarter: once, a frame after it starts, signs in to the game services, starts the analytics
// session and hands the ads side its texts and the install's advert id; five seconds (game time) later
// asks the advert manager for a rewarded video. In controller mode the ads part does not run.
#pragma once

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "services/gameservices/game_service_id_table.h"

namespace quorvel {

class ServicesStarter : public Behaviour {
  public:
    static constexpr float kRewardedDelay = 5.0f;

    // The sign-in's answer is not needed: whether the player is signed in is asked later.
    static const GameServiceIdTable::ResultCallback& IgnoreSignInResult();

  protected:
    void Start() override { StartCoroutine(StartupRoutine()); }

  private:
    Coroutine StartupRoutine();
    Coroutine DelayedRewardedRequest(float seconds);
};

}  // namespace quorvel
