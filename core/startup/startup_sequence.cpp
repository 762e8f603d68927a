// StartupSequence: the launch routine.
#include "core/startup/startup_sequence.h"

#include <optional>
#include <string>

#include "engine/io/application.h"
#include "model/analytics/analytics_events.h"
#include "model/log/game_log.h"

namespace quorvel {

Coroutine StartupSequence::Run() {
    // Each bare yield lets one frame pass, so nothing below runs during Start itself.
    co_yield nullptr;
    co_yield nullptr;
    Application::SetTargetFrameRate(kFrameRate);
    const std::optional<int> platform = PlatformInfo::Current();
    const std::string text = platform ? std::to_string(*platform) : std::string("none");
    GameLog::Info("start-up: platform " + text);
    AnalyticsEvents::LogEventWithParameterOnce(kFirstLaunchEvent, kPlatformParameter, text);
    AnalyticsEvents::LogEventWithParameter(kLaunchEvent, kPlatformParameter, text);
    // Calling an empty std::function would throw, hence the test.
    if (startAnalyticsService) startAnalyticsService();
    // Set only after the hook has returned, so done() means that each step above has run.
    done_ = true;
}

}  // namespace quorvel
