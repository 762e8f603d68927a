// AdPlugins: the installed advertising plug-ins.
#include "platform/ads/ad_mediation_plugin.h"

#include <mutex>
#include <utility>

#include "engine/core/engine.h"

namespace quorvel {

namespace {

// Keeps one process-wide pair of plug-ins, which the AdPlugins methods read and replace through
// Held. Held fills an empty slot with an offline plug-in on each call, so Reset, or installing a
// null pointer, leads back to the offline one at the next access instead of to a null dereference.
struct Installed {
    std::shared_ptr<AdMediationPlugin> mediation;
    std::shared_ptr<AdNetworkSettingsPlugin> settings;
};

Installed& Held() {
    static Installed installed;
    // A new engine starts with the offline plug-ins again: no test leaks its script into the next.
    static std::once_flag hookOnce;
    std::call_once(hookOnce, [] { Engine::AddShutdownHook([] { AdPlugins::Reset(); }); });
    if (!installed.mediation) installed.mediation = std::make_shared<OfflineMediationPlugin>();
    if (!installed.settings) installed.settings = std::make_shared<OfflineNetworkSettingsPlugin>();
    return installed;
}

}  // namespace

AdMediationPlugin& AdPlugins::Mediation() {
    return *Held().mediation;
}

// Shared ownership keeps the plug-in alive across an install or a Reset; a reference from
// Mediation does not.
std::shared_ptr<AdMediationPlugin> AdPlugins::MediationShared() {
    return Held().mediation;
}

AdNetworkSettingsPlugin& AdPlugins::NetworkSettings() {
    return *Held().settings;
}

void AdPlugins::InstallMediation(std::shared_ptr<AdMediationPlugin> plugin) {
    Held().mediation = std::move(plugin);
}

void AdPlugins::InstallNetworkSettings(std::shared_ptr<AdNetworkSettingsPlugin> plugin) {
    Held().settings = std::move(plugin);
}

void AdPlugins::Reset() {
    Installed& installed = Held();
    installed.mediation.reset();
    installed.settings.reset();
}

}  // namespace quorvel
