// ServicesRoot: finding or creating the persistent root, and installing its cloud-data service.
#include "services/root/services_root.h"

#include <utility>

#include "engine/core/world.h"
#include "engine/object/game_object.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

Ref<ServicesRoot>& Cached() {
    static Ref<ServicesRoot> cached;
    return cached;
}

}  // namespace

Ref<ServicesRoot> ServicesRoot::Instance() {
    Ref<ServicesRoot>& cached = Cached();
    if (cached) return cached;
    if (!World::HasCurrent()) return {};
    cached = FindObjectOfType<ServicesRoot>();
    if (!cached) {
        Ref<GameObject> object = GameObject::Create(kObjectName);
        DontDestroyOnLoad(*object);
        cached = object->AddComponent<ServicesRoot>();
    }
    cached->Setup();
    return cached;
}

void ServicesRoot::Awake() {
    Setup();
}

void ServicesRoot::OnDestroy() {
    if (Cached().get() == this) Cached().Reset();
}

void ServicesRoot::Setup() {
    if (setUp_) return;
    setUp_ = true;
    GameLog::Info("services: set-up without device services");
    InstallCloudService(std::make_shared<OffDeviceCloudService>());
}

CloudDataServiceBase& ServicesRoot::GetCloudService() {
    Setup();
    return *cloud_;
}

void ServicesRoot::InstallCloudService(std::shared_ptr<CloudDataServiceBase> service) {
    if (!service) {
        GameLog::Warning("services: no cloud service given; the current one stays");
        return;
    }
    setUp_ = true;
    cloud_ = std::move(service);
    cloud_->Initialize();
    // The save side reaches the cloud through here.
    CloudDataServiceBase::SetCurrent(cloud_);
}

}  // namespace quorvel
