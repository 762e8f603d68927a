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
#include "scenes/developer/developer_scene.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "services/achievements/achievements_reporter.h"
#include "services/ads/advert_manager.h"
#include "services/gameservices/game_service_id_table.h"
#include "services/promo/promo_popup.h"
#include "services/offers/offers_screen.h"
#include "services/root/services_root.h"
#include "services/shop/item_shop_screen.h"
#include "services/rewards/reward_screen.h"
#include "tools/artgen/default_sprites.h"
#include "ui/framework/connectivity_probe.h"
#include "ui/menu/daily_reset_timer.h"
#include "ui/menu/developer_prefab_types.h"
#include "ui/menu/home_screen.h"
#include "ui/menu/menu_prefab_types.h"
#include "ui/menu/scene_root.h"

namespace quorvel {

namespace {

// Registers a prefab whose factory makes an object with one component and then runs the optional
// set-up on it. The factory runs later and holds only the name's pointer, so the name must outlive
// the registration, as a string literal does. The set-up is a plain function pointer, so a lambda
// passed here cannot capture anything.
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
    // Written out because Manager handles a single component: here two share one object, and the
    // events component needs a reference to the sound manager, which is therefore added first.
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

// Looked up afresh for each call and null when there is no services root. Callers use the pointer
// at once and do not keep it, so a root that comes or goes later does no harm.
GameServiceIdTable* GameServices() {
    Ref<ServicesRoot> root = ServicesRoot::Instance();
    return root ? root->GetGameServices() : nullptr;
}

// The home screen's services: the game services of the services root, the adverts' offerwall, the
// network probe and the promotion popup; a part the process lacks stays unset.
void FillHomeServices() {
    // Each entry is filled only while empty, so a function installed earlier stays and a repeated
    // Register changes nothing. The functions look up their service when called, which lets them
    // be installed before any manager exists.
    HomeServices& s = HomeScreen::services;
    if (!s.isSignedIn)
        s.isSignedIn = [] {
            GameServiceIdTable* g = GameServices();
            return g && g->IsAuthenticated();
        };
    if (!s.signIn)
        s.signIn = [](std::function<void(bool, std::string)> done) {
            GameServiceIdTable* g = GameServices();
            // The missing service is reported as a failed sign-in, so the caller gets an answer
            // and is not left waiting.
            if (!g) return done(false, "no game services");
            g->Authenticate([done](const GameServiceResult& r) { done(r.success, r.message); });
        };
    if (!s.showAchievements)
        s.showAchievements = [] {
            if (GameServiceIdTable* g = GameServices()) g->ShowAchievements();
        };
    if (!s.showLeaderboard)
        s.showLeaderboard = [] {
            if (GameServiceIdTable* g = GameServices()) g->ShowLeaderboards(2);
        };
    if (!s.showOfferwall)
        s.showOfferwall = [](const std::string& placement) {
            if (Ref<AdvertManager> ads = AdvertManager::Instance()) ads->ShowOfferwall(placement);
        };
    if (!s.requestOfferwall)
        s.requestOfferwall = [] {
            if (Ref<AdvertManager> ads = AdvertManager::Instance()) ads->RequestOfferwall();
        };
    if (!s.queryOfferwallCredits)
        s.queryOfferwallCredits = [](std::function<void(int)> done) {
            if (Ref<AdvertManager> ads = AdvertManager::Instance()) ads->RequestOfferwallCredits(std::move(done));
        };
    if (!s.checkConnection)
        s.checkConnection = [](std::function<void(bool)> done) {
            // Without a probe the answer comes immediately and counts as no connection.
            if (Ref<ConnectivityProbe> probe = ConnectivityProbe::Instance())
                probe->Check(std::move(done));
            else
                done(false);
        };
    if (!s.showPromo)
        s.showPromo = [] {
            if (Ref<PromoPopup> popup = PromoPopup::Instance()) popup->Show();
        };
    if (!SceneRoot::isChinaRegion) SceneRoot::isChinaRegion = [] { return AdvertManager::IsChinaRegion(); };
}

// The registrations come before the lookup because the scene file is built from the types and
// manager prefabs they provide. A failed build is only logged, so the scene then stays without its
// contents.
void BuildFromFile(const char* prefab) {
    MenuScene::RegisterPrefabs();
    if (!Instantiate(Prefabs::Get(prefab))) GameLog::Error(std::string("menu: the scene file '") + prefab + "' did not build");
}

}  // namespace

// Runs at each build of the splash and of the menu scene, so whatever is added here must tolerate
// being registered again.
void MenuScene::RegisterPrefabs() {
    RegisterMenuPrefabTypes();
    RegisterDeveloperPrefabTypes();
    RegisterPromoPrefabTypes();
    RegisterOffersPrefabTypes();
    RegisterShopPrefabTypes();
    RegisterRewardPrefabTypes();
    RegisterDefaultSprites();
    RegisterManagers();
}

void MenuScene::Register() {
    // The loader is set here, before a scene can build the sound bank's prefab, whose set-up loads
    // the bank from the resources.
    SoundBank::SetClipLoader(&Resources::LoadAudioClip);
    FillHomeServices();
    // Offerwall credits become coins only while the menu's root is up.
    AdvertManager::SceneRootPresent = [] { return static_cast<bool>(SceneRoot::Instance()); };
    // Only the builders are stored now; files are read and prefabs registered when the scene
    // manager runs them.
    SceneManager::Register(kSplashIndex, "Splash", [] { BuildFromFile(kSplashPrefab); });
    SceneManager::Register(kMenuIndex, "Menu", [] { BuildFromFile(kMenuPrefab); });
    // The home screen's developer button opens it (developer flag only).
    DeveloperScene::Register();
}

}  // namespace quorvel
