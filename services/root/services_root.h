// ServicesRoot: the process's persistent holder of services, kept across scene loads. For now it holds
// only the cloud-data service; the game-services and analytics services and the per-platform set-ups
// join it later.
#pragma once

#include <memory>

#include "engine/object/component.h"
#include "save/cloud/cloud_data_service.h"

namespace quorvel {

class ServicesRoot : public Behaviour {
  public:
    // The cached root, else one found in the scene, else a new one on its own object that survives
    // scene loads. Never none while a world exists.
    static Ref<ServicesRoot> Instance();

    // Installs this build's services (the off-device cloud service) and initialises them; runs once.
    void Setup();
    // Never none: a root that was not set up yet is set up first.
    CloudDataServiceBase& GetCloudService();
    // Replaces the cloud-data service and initialises it (the on-device set-up, tests).
    void InstallCloudService(std::shared_ptr<CloudDataServiceBase> service);

    static constexpr const char* kObjectName = "Services Root";

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<CloudDataServiceBase> cloud_;
    bool setUp_ = false;
};

}  // namespace quorvel
