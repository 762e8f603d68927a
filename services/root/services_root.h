// ServicesRoot: the one persistent object through which the game reaches its outside services (game
// services, analytics service, cloud service): ServicesRoot::Instance(), a getter, an operation. A
// set-up fixed at build time fills it: the device set-up with the device services and their
// identifiers, any other build (this one) with off-device services that answer at once.
#pragma once

#include <memory>

#include "engine/object/component.h"
#include "model/analytics/analytics_events.h"
#include "save/cloud/cloud_data_service.h"
#include "services/gameservices/game_service_id_table.h"

namespace quorvel {

class ServicesRoot;
class GameServicesPlugin;

class ServicesSetup {
  public:
    virtual ~ServicesSetup() = default;
    virtual void Setup(ServicesRoot& root) = 0;
};

// The device set-up: analytics, then the device game services with the three leaderboards and the
// forty-seven achievements registered by key name, then the device cloud service.
class ServiceIdRegistry : public ServicesSetup {
  public:
    // None takes the plug-in the build linked in.
    explicit ServiceIdRegistry(std::shared_ptr<GameServicesPlugin> plugin = nullptr);
    void Setup(ServicesRoot& root) override;
    void InstallAnalytics(ServicesRoot& root);
    void InstallGameServices(ServicesRoot& root);
    void InstallCloud(ServicesRoot& root);

  private:
    std::shared_ptr<GameServicesPlugin> plugin_;
};

// Every other build: the off-device services, installed through ServicesRoot::Instance().
class OffDeviceServiceSetup : public ServicesSetup {
  public:
    void Setup(ServicesRoot& root) override;
};

class ServicesRoot : public Behaviour {
  public:
    static constexpr const char* kPrefabName = "services/services_root";
    static constexpr const char* kObjectName = "Services Root";

    // The stored root; else one already in the scene (adopted as it is, not set up); else a new one from
    // the services prefab, stored before it is set up (a set-up that asks for the root gets this one),
    // kept across scene loads. None only without a world.
    static Ref<ServicesRoot> Instance();

    // None until a set-up filled the slot.
    GameServiceIdTable* GetGameServices() const { return gameServices_.get(); }
    OnceEventLog* GetAnalytics() const { return analytics_.get(); }
    CloudDataServiceBase* GetCloudService() const { return cloud_.get(); }
    void SetGameServices(std::shared_ptr<GameServiceIdTable> service);
    void SetAnalytics(std::shared_ptr<OnceEventLog> service);
    void SetCloudService(std::shared_ptr<CloudDataServiceBase> service);

    // Runs this build's set-up, then initialises the filled slots: game services, analytics, cloud.
    // Once: a second call does nothing.
    void Setup();
    void Setup(ServicesSetup& setup);
    bool isSetUp() const { return setUp_; }

    // Replaces the cloud service and initialises it (tests, a cloud set up later).
    void InstallCloudService(std::shared_ptr<CloudDataServiceBase> service);

    // Whether this build installs the device services (a build-time choice).
    static constexpr bool kDeviceBuild =
#if defined(QUORVEL_DEVICE_SERVICES) && QUORVEL_DEVICE_SERVICES
        true;
#else
        false;
#endif

  protected:
    void OnDestroy() override;

  private:
    std::shared_ptr<GameServiceIdTable> gameServices_;
    std::shared_ptr<OnceEventLog> analytics_;
    std::shared_ptr<CloudDataServiceBase> cloud_;
    bool setUp_ = false;
};

}  // namespace quorvel
