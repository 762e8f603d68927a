// ServicesRoot: finding or creating the persistent root, its set-ups and its slots.
#include "services/root/services_root.h"

#include <utility>

#include "core/session/play_session.h"
#include "core/session/session_services.h"
#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "engine/scene/prefab.h"
#include "model/log/game_log.h"
#include "platform/gameservices/game_services_plugin.h"
#include "services/achievements/achievement_key.h"
#include "services/gameservices/game_center_service.h"
#include "services/gameservices/off_device_game_service.h"
#include "services/root/service_keys.h"

namespace quorvel {

namespace {

// The slot Instance fills and OnDestroy clears. Being a function-local static, it exists from its
// first use, whatever the order of static initialisation elsewhere.
Ref<ServicesRoot>& Cached() {
    static Ref<ServicesRoot> cached;
    return cached;
}

// Registers the prefab on first use. Its factory builds the object in code, so no prefab file is
// needed for the root.
Ref<Prefab> ServicesPrefab() {
    if (!Prefabs::IsRegistered(ServicesRoot::kPrefabName)) {
        Prefabs::Register(ServicesRoot::kPrefabName, [] {
            Ref<GameObject> object = GameObject::Create(ServicesRoot::kObjectName);
            object->AddComponent<ServicesRoot>();
            return object;
        });
    }
    return Prefabs::Get(ServicesRoot::kPrefabName);
}

}  // namespace

Ref<ServicesRoot> ServicesRoot::Instance() {
    // A reference to the slot, not a copy: the assignments below are what later calls find.
    Ref<ServicesRoot>& cached = Cached();
    if (cached) return cached;
    if (!World::HasCurrent()) return {};
    cached = FindObjectOfType<ServicesRoot>();
    if (cached) return cached;
    Ref<GameObject> object = Instantiate(ServicesPrefab());
    if (object) cached = object->GetComponent<ServicesRoot>();
    // Catches both a failed instantiation and an object without the component.
    if (!cached) {
        GameLog::Error("services: the services prefab has no root");
        return {};
    }
    // The slot is already filled when Setup runs. OffDeviceServiceSetup depends on that: it calls
    // Instance again and must get this object, not start a second creation.
    DontDestroyOnLoad(*object);
    cached->Setup();
    return cached;
}

// Only the stored root clears the slot; destroying another instance leaves the stored one in use.
void ServicesRoot::OnDestroy() {
    if (Cached().get() == this) Cached().Reset();
}

void ServicesRoot::SetGameServices(std::shared_ptr<GameServiceIdTable> service) {
    gameServices_ = std::move(service);
    // The play session reports its scores through the same service.
    if (gameServices_) SessionServices::Install(gameServices_, nullptr);
}

void ServicesRoot::SetAnalytics(std::shared_ptr<OnceEventLog> service) {
    analytics_ = std::move(service);
    if (analytics_) SessionServices::Install(nullptr, analytics_);
}

// Unlike the two setters above, this one passes a null on as well, so the save side's current
// service always follows this slot.
void ServicesRoot::SetCloudService(std::shared_ptr<CloudDataServiceBase> service) {
    cloud_ = std::move(service);
    // The save side reaches the cloud through here.
    CloudDataServiceBase::SetCurrent(cloud_);
}

// The set-up object lives on the stack and is gone when the call returns, so nothing may keep a
// reference to it.
void ServicesRoot::Setup() {
    if (kDeviceBuild) {
        ServiceIdRegistry setup;
        Setup(setup);
    } else {
        OffDeviceServiceSetup setup;
        Setup(setup);
    }
}

void ServicesRoot::Setup(ServicesSetup& setup) {
    if (setUp_) return;
    // Set before the work starts, so a nested call during the set-up returns at once instead of
    // running it twice.
    setUp_ = true;
    setup.Setup(*this);
    // Initialising waits until the set-up has returned, so each service starts with the other
    // slots already filled.
    if (gameServices_) gameServices_->Init();
    if (analytics_) analytics_->Initialize();
    if (cloud_) cloud_->Initialize();
}

void ServicesRoot::InstallCloudService(std::shared_ptr<CloudDataServiceBase> service) {
    if (!service) {
        GameLog::Warning("services: no cloud service given; the current one stays");
        return;
    }
    // The parameter is empty after the move, which is why the next line goes through cloud_.
    SetCloudService(std::move(service));
    cloud_->Initialize();
}

// --- set-ups -------------------------------------------------------------------------------------------

ServiceIdRegistry::ServiceIdRegistry(std::shared_ptr<GameServicesPlugin> plugin)
    : plugin_(plugin ? std::move(plugin) : GameServicesPlugins::Installed()) {}

void ServiceIdRegistry::Setup(ServicesRoot& root) {
    InstallAnalytics(root);
    InstallGameServices(root);
    InstallCloud(root);
}

void ServiceIdRegistry::InstallAnalytics(ServicesRoot& root) {
    root.SetAnalytics(std::make_shared<AnalyticsService>());
}

// Identifiers are registered before the root receives the service, so it is complete by the time
// Setup calls Init on it.
void ServiceIdRegistry::InstallGameServices(ServicesRoot& root) {
    auto service = std::make_shared<GameCenterService>(plugin_);
    const ServiceKeys& keys = ServiceKeys::Current();
    for (PlaySession::LeaderboardKey key : {PlaySession::LeaderboardKey::GamesPlayed,
                                            PlaySession::LeaderboardKey::DailyTotal,
                                            PlaySession::LeaderboardKey::LevelReached}) {
        const std::string name = PlaySession::KeyName(key);
        service->AddLeaderboardId(name, keys.LeaderboardId(name));
    }
    // Casts 0 up to kAchievementKeyCount - 1 to keys, so the enum must number its values from 0
    // without gaps.
    for (int value = 0; value < kAchievementKeyCount; ++value) {
        const std::string name(KeyName(static_cast<AchievementKey>(value)));
        service->AddAchievementId(name, keys.AchievementId(name));
    }
    root.SetGameServices(std::move(service));
}

void ServiceIdRegistry::InstallCloud(ServicesRoot& root) {
    root.SetCloudService(std::make_shared<CloudDocumentService>());
}

// The argument is ignored: the services go to the root that Instance returns. While Instance is
// creating the root the two are the same object.
void OffDeviceServiceSetup::Setup(ServicesRoot&) {
    Ref<ServicesRoot> root = ServicesRoot::Instance();
    if (!root) return;
    root->SetAnalytics(std::make_shared<AnalyticsService>());
    root->SetGameServices(std::make_shared<OffDeviceGameService>());
    root->SetCloudService(std::make_shared<OffDeviceCloudService>());
}

}  // namespace quorvel
