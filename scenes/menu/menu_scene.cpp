// The splash and menu scenes: their manager prefabs, their files, and the home screen's services.
#include "scenes/menu/menu_scene.h"

#include "audio/bank/sound_bank.h"
#include "audio/events/sound_events.h"
#include "audio/manager/sound_manager.h"
#include "engine/io/resources.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "services/achievements/achievements_reporter.h"
#include "services/promo/promo_popup.h"
#include "tools/artgen/default_sprites.h"
#include "ui/framework/connectivity_probe.h"
#include "ui/menu/daily_reset_timer.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/menu_prefab_types.h"

namespace quorvel {

namespace {

template <class T>
void Manager(const char* prefab, const char* name, void (*setUp)(T&) = nullptr) {
    Prefabs::Register(prefab, [name, setUp] {
        Ref<GameObject> go = GameObject::Create(name);
        Ref<T> component = go->AddComponent<T>();
        if (setUp) setUp(*component);
        return go;
    });
}

void RegisterManagers() {
    Manager<ContentCatalog>("menu/managers/catalog", "Content Catalog",
                            [](ContentCatalog& c) { c.LoadFromResources(); });
    Manager<SaveManager>("menu/managers/save", "Save Manager");
    Manager<SoundBank>("menu/managers/sound_bank", "Sound Bank",
                       [](SoundBank& b) { b.LoadFromResources("audio/sound_bank"); });
    Prefabs::Register("menu/managers/sound_events", [] {
        Ref<GameObject> go = GameObject::Create("Sound Events");
        Ref<SoundManager> sounds = go->AddComponent<SoundManager>();
        go->AddComponent<SoundEvents>()->soundManager = sounds;
        return go;
    });
    Manager<ProgressFacade>("menu/managers/progress", "Progress");
    Manager<GameConfig>("menu/managers/config", "Game Config", [](GameConfig& c) { c.LoadFromResources(); });
    Manager<AchievementsReporter>("menu/managers/achievements", "Achievements");
    Manager<DailyResetTimer>("menu/managers/daily_timer", "Daily Reset Timer");
}

void BuildFromFile(const char* prefab) {
    MenuScene::RegisterPrefabs();
    if (!Instantiate(Prefabs::Get(prefab))) GameLog::Error(std::string("menu: the scene file '") + prefab + "' did not build");
}

}  // namespace

void MenuScene::RegisterPrefabs() {
    RegisterMenuPrefabTypes();
    RegisterPromoPrefabTypes();
    RegisterDefaultSprites();
    RegisterManagers();
}

void MenuScene::Register() {
    SoundBank::SetClipLoader(&Resources::LoadAudioClip);
    // The network check and the promotion popup are here; the rest stays offline until the services
    // answer for it.
    if (!HomeScreen::services.checkConnection)
        HomeScreen::services.checkConnection = [](std::function<void(bool)> done) {
            if (Ref<ConnectivityProbe> probe = ConnectivityProbe::Instance())
                probe->Check(std::move(done));
            else
                done(false);
        };
    if (!HomeScreen::services.showPromo)
        HomeScreen::services.showPromo = [] {
            if (Ref<PromoPopup> popup = PromoPopup::Instance()) popup->Show();
        };
    SceneManager::Register(kSplashIndex, "Splash", [] { BuildFromFile(kSplashPrefab); });
    SceneManager::Register(kMenuIndex, "Menu", [] { BuildFromFile(kMenuPrefab); });
}

}  // namespace quorvel
