// StartupSequence: two frames after the game starts, fixes the frame rate at 60, logs the platform and
// reports the launch to analytics (the first-launch event once per installation, the launch every time).
#pragma once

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

    bool done() const { return done_; }

  protected:
    void Start() override { StartCoroutine(Run()); }

  private:
    Coroutine Run();
    bool done_ = false;
};

}  // namespace quorvel
