// PromoLog: the prefix and the debug gate over the engine log.
#include "services/promo/promo_log.h"

#include <string>

#include "engine/log/debug.h"
#include "services/promo/promo_settings.h"

namespace quorvel {

namespace {

// Puts the module's prefix before each message and passes it to the engine log at the matching
// level, with information lines held back unless the settings' debug flag is on.
std::string Prefixed(std::string_view message) {
    std::string line(PromoLog::kPrefix);
    line += message;
    return line;
}

}  // namespace

void PromoLog::Info(std::string_view message) {
    // The flag is read on each call, so newly loaded settings take effect at once.
    if (PromoSettings::Current().debugLog) Debug::Log(Prefixed(message));
}

void PromoLog::Warning(std::string_view message) {
    Debug::LogWarning(Prefixed(message));
}

void PromoLog::Error(std::string_view message) {
    Debug::LogError(Prefixed(message));
}

void PromoLog::Exception(const std::exception& exception) {
    Debug::LogError(Prefixed(exception.what()));
}

void PromoLog::LoadSettings() {
    PromoSettings::Load();
}

}  // namespace quorvel
