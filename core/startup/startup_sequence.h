// StartupSequence: two frames after the game starts, fixes the frame rate at 60, logs the platform,
// reports the launch to analytics (the first-launch event once per installation, the launch every time)
// and then starts the analytics service of the services layer, through the seam that layer fills.
#pragma once

#include <functional>
#include <string_view>

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"

namespace quorvel {

class StartupSequence : public Behaviour {
  public:
    static constexpr std::string_view kFirstLaunchEvent = "first_launch";
    static constexpr std::string_view kLaunchEvent = "launch";
    static constexpr std::string_view kPlatformParameter = "platform";
    static constexpr int kFrameRate = 60;

    // The last step: the analytics service's start. Board play cannot reach the services root, so
    // whoever creates the sequence hands it over; empty, the step does nothing.
    std::function<void()> startAnalyticsService;

    bool done() const { return done_; }

  protected:
    void Start() override { StartCoroutine(Run()); }

  private:
    Coroutine Run();
    bool done_ = false;
};

}  // namespace quorvel
