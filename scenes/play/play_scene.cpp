// The play scene: manager prefabs (catalogue, configuration, save manager, sound bank, progress facade,
// sound events, achievements, object pool, cell labels), tile, pickup and ball prefabs, and the scene's
// objects wired to the director. Objects are created in the order their per-frame updates run: the beat
// clock before the ball and the board, so they read this frame's clock (a tap carries its own time).
#include "scenes/play/play_scene.h"

#include "audio/bank/sound_bank.h"
#include "audio/events/sound_events.h"
#include "audio/manager/sound_manager.h"
#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/ball/hop_curve_table.h"
#include "core/board/cell_label_spawner.h"
#include "core/board_view/board_setup.h"
#include "core/board_view/board_view.h"
#include "core/board_view/tile_view.h"
#include "core/camera/camera_fitter.h"
#include "core/director/game_director.h"
#include "core/director/play_analytics.h"
#include "core/input/input_controller.h"
#include "core/pool/object_pool.h"
#include "core/run/chunk_library.h"
#include "core/run/run_generator.h"
#include "core/session/play_session.h"
#include "core/session/session_services.h"
#include "engine/animation/animator.h"
#include "engine/io/resources.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_label.h"
#include "fx/camera/camera_intro_motion.h"
#include "fx/character/ball_break_effect.h"
#include "fx/character/character_sprite_animator.h"
#include "fx/effects/animated_reveal.h"
#include "fx/effects/cell_effect_spawner.h"
#include "fx/effects/cell_graphic_label.h"
#include "fx/effects/mesh_rebuilder.h"
#include "model/beat/beat_clock.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "services/achievements/achievements_reporter.h"
#include "services/ads/advert_manager.h"
#include "services/root/services_root.h"
#include "tools/artgen/default_sprites.h"
#include "ui/framework/state_swap_visual.h"
#include "ui/menu/developer_prefab_types.h"
#include "ui/play/game_hud.h"
#include "ui/play/level_markers.h"
#include "ui/play/main_menu_screen.h"
#include "ui/play/play_prefab_types.h"

namespace quorvel {

namespace {

constexpr const char* kOverlayPrefab = "play/overlay";
constexpr const char* kEventSystemPrefab = "play/event_system";
constexpr const char* kLevelMarkersPrefab = "play/level_markers";
constexpr const char* kBackgroundPrefab = "play/background";
constexpr const char* kPlayingGroup = "Playing";
constexpr float kAutoStartDelay = 0.5f;

Ref<GameObject> Child(Ref<GameObject> parent, const char* name) {
    Ref<GameObject> child = GameObject::Create(name);
    child->transform().SetParent(&parent->transform(), false);
    return child;
}

Ref<GameObject> BuildTile() {
    Ref<GameObject> root = GameObject::Create("Tile");
    Ref<TileView> tile = root->AddComponent<TileView>();
    tile->colourSprites.push_back(root->AddComponent<SpriteRenderer>());
    // The side hangs from the face's top edge, its mesh running from the tile's left edge (half the
    // default 100-unit tile to the left of the middle).
    Ref<GameObject> side = Child(root, "Side");
    side->transform().SetLocalPosition({-0.5f * BoardGeometry{}.tileWidth, 0.0f, 0.0f});
    side->AddComponent<MeshFilter>();
    side->AddComponent<MeshRenderer>();
    tile->sizableSprite = side->AddComponent<MeshRebuilder>();
    tile->secondarySprites.push_back(Child(root, "Tint")->AddComponent<SpriteRenderer>());
    tile->overlayGraphic = Child(root, "Overlay")->AddComponent<Image>();
    tile->actionObject = Child(root, "Action");
    return root;
}

Ref<GameObject> BuildPickup() {
    Ref<GameObject> root = GameObject::Create("Pickup");
    Ref<StateSwapVisual> visual = root->AddComponent<StateSwapVisual>();
    visual->normalLook = Child(root, "Normal");
    visual->normalLook->AddComponent<SpriteRenderer>();
    visual->alternateLook = Child(root, "Collected");
    visual->alternateLook->AddComponent<SpriteRenderer>();
    visual->alternateLook->SetActive(false);
    return root;
}

Ref<GameObject> BuildFlag() {
    Ref<GameObject> root = GameObject::Create("Flag");
    Ref<AnimatedReveal> reveal = root->AddComponent<AnimatedReveal>();
    reveal->target = Child(root, "Banner");
    reveal->target->AddComponent<SpriteRenderer>();
    reveal->target->SetActive(false);
    return root;
}

Ref<GameObject> BuildPlain(const char* name) {
    Ref<GameObject> root = GameObject::Create(name);
    root->AddComponent<SpriteRenderer>();
    return root;
}

Ref<GameObject> BuildHopCurves() {
    Ref<GameObject> root = GameObject::Create("Hop curves");
    Ref<HopCurveTable> table = root->AddComponent<HopCurveTable>();
    // Rise and fall over one move: the ball's arc above the straight line between cells.
    for (MoveKind kind : {MoveKind::Hop, MoveKind::Jump, MoveKind::Climb, MoveKind::ToLauncher,
                          MoveKind::Launch, MoveKind::Slide, MoveKind::JumpDown, MoveKind::HopDown}) {
        AnimationCurve arc;
        arc.AddKey(0.0f, 0.0f);
        arc.AddKey(0.5f, kind == MoveKind::Jump || kind == MoveKind::JumpDown ? 1.0f : 0.5f);
        arc.AddKey(1.0f, 0.0f);
        table->entries.push_back({kind, arc});
    }
    table->squashCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    return root;
}

// The shell a failed ball breaks into: two halves, each on a part the ball view tilts, each released
// to sink with its part.
Ref<GameObject> BuildBreakEffect() {
    Ref<GameObject> root = GameObject::Create("Ball Break");
    Ref<BallBreakEffect> effect = root->AddComponent<BallBreakEffect>();
    const Ref<GameObject> parts[] = {Child(root, "Tilt A"), Child(root, "Tilt B")};
    for (int i = 0; i < 2; ++i) {
        // The halves a little apart, each turning about its own side of the break.
        parts[i]->transform().SetLocalPosition({i == 0 ? -9.0f : 9.0f, 0.0f, 0.0f});
        effect->pieces.push_back(
            Child(parts[i], i == 0 ? "Left half" : "Right half")->AddComponent<SpriteRenderer>());
    }
    effect->tiltPartA = parts[0];
    effect->tiltPartB = parts[1];
    return root;
}

// Prefab names the catalogue's data refers to.
void RegisterContentPrefabs() {
    for (const char* name :
         {"tiles/block", "tiles/start", "tiles/finish", "tiles/hazard", "tiles/launcher",
          "tiles/launcher_target", "tiles/riser", "tiles/sinker", "tiles/double_riser", "tiles/double_sinker",
          "tiles/checkpoint", "tiles/hold", "tiles/action", "tiles/block_18", "tiles/toggle_ahead",
          "tiles/toggle_back", "tiles/plain", "tiles/plain_15"})
        Prefabs::Register(name, BuildTile);
    for (const char* name : {"pickups/score", "pickups/coin", "pickups/spark"})
        Prefabs::Register(name, BuildPickup);
    Prefabs::Register("tiles/overlay", BuildFlag);
    Prefabs::Register("tiles/launcher_decoration", [] { return BuildPlain("Decoration"); });
    Prefabs::Register("ball/hop_curves", BuildHopCurves);
    Prefabs::Register("ball/break_effect", BuildBreakEffect);
    Prefabs::Register("ball/ball_view", [] {
        Ref<GameObject> root = GameObject::Create("Ball");
        // By name: the registry holds the dressed copies by the time the ball is made.
        Ref<BallView> view = root->AddComponent<BallView>();
        view->curveTablePrefab = Prefabs::Get("ball/hop_curves");
        view->breakEffectPrefab = Prefabs::Get("ball/break_effect");
        Ref<GameObject> character = Child(root, "Character");
        character->AddComponent<SpriteRenderer>();
        character->AddComponent<CharacterSpriteAnimator>();
        character->AddComponent<Animator>();
        return root;
    });
    // The generated pictures, with their placement and drawing order, on every prefab above.
    AssignDefaultSprites();
}

// The scene's managers, each a prefab instantiated under the director.
struct ManagerPrefabs {
    Ref<Prefab> catalog;
    Ref<Prefab> config;
    Ref<Prefab> saveManager;
    Ref<Prefab> soundBank;
    Ref<Prefab> progress;
    Ref<Prefab> soundEvents;
    Ref<Prefab> achievements;
    Ref<Prefab> pool;
    Ref<Prefab> labels;
};

ManagerPrefabs RegisterManagerPrefabs() {
    ManagerPrefabs p;
    p.catalog = Prefabs::Register("managers/catalog", [] {
        Ref<GameObject> go = GameObject::Create("Content Catalog");
        go->AddComponent<ContentCatalog>()->LoadFromResources("catalog/content_catalog");
        return go;
    });
    p.config = Prefabs::Register("managers/config", [] {
        Ref<GameObject> go = GameObject::Create("Game Config");
        go->AddComponent<GameConfig>()->LoadFromResources("config/game_config");
        return go;
    });
    p.saveManager = Prefabs::Register("managers/save", [] {
        Ref<GameObject> go = GameObject::Create("Save Manager");
        go->AddComponent<SaveManager>();
        return go;
    });
    p.soundBank = Prefabs::Register("managers/sound_bank", [] {
        Ref<GameObject> go = GameObject::Create("Sound Bank");
        go->AddComponent<SoundBank>()->LoadFromResources("audio/sound_bank");
        return go;
    });
    p.progress = Prefabs::Register("managers/progress", [] {
        Ref<GameObject> go = GameObject::Create("Progress");
        go->AddComponent<ProgressFacade>();
        return go;
    });
    p.soundEvents = Prefabs::Register("managers/sound_events", [] {
        Ref<GameObject> go = GameObject::Create("Sound Events");
        Ref<SoundManager> sounds = go->AddComponent<SoundManager>();
        go->AddComponent<SoundEvents>()->soundManager = sounds;
        return go;
    });
    p.achievements = Prefabs::Register("managers/achievements", [] {
        Ref<GameObject> go = GameObject::Create("Achievements");
        go->AddComponent<AchievementsReporter>();
        return go;
    });
    p.pool = Prefabs::Register("managers/pool", [] {
        Ref<GameObject> go = GameObject::Create("Object Pool");
        go->AddComponent<ObjectPool>();
        return go;
    });
    p.labels = Prefabs::Register("managers/labels", [] {
        Ref<GameObject> go = GameObject::Create("Cell Labels");
        Ref<CellLabelSpawner> labels = go->AddComponent<CellLabelSpawner>();
        labels->hitPrefab = Prefabs::Register("labels/hit", [] {
            Ref<GameObject> label = GameObject::Create("Hit label");
            label->AddComponent<TextLabel>();
            return label;
        });
        labels->missPrefab = Prefabs::Register("labels/miss", [] {
            Ref<GameObject> label = GameObject::Create("Miss label");
            label->AddComponent<TextLabel>();
            return label;
        });
        return go;
    });
    return p;
}

Ref<Prefab> RegisterBoardPrefab() {
    return Prefabs::Register("board/board_view", [] {
        Ref<GameObject> board = GameObject::Create("Board View");
        Ref<BoardView> view = board->AddComponent<BoardView>();
        view->goalEffectPrefab = Prefabs::Register("board/goal", [] {
            Ref<GameObject> goal = GameObject::Create("Goal");
            goal->AddComponent<CanvasGroup>();
            return goal;
        });
        view->bestMarkerPrefab = Prefabs::Register("board/best_marker", [] {
            Ref<GameObject> best = BuildPlain("Best");
            ApplyDefaultSprites(*best, "board/best_marker");
            return best;
        });
        return view->gameObjectRef();
    });
}

void BuildScene() {
    RegisterContentPrefabs();
    const ManagerPrefabs prefabs = RegisterManagerPrefabs();
    Ref<Prefab> boardPrefab = RegisterBoardPrefab();

    // The director first, so that it wakes first; its managers come last, as its children, so that the
    // objects update in the order the play needs (the beat clock before what reads it).
    Ref<GameDirector> director = GameObject::Create("Game Director")->AddComponent<GameDirector>();
    Ref<PlayAnalytics> analytics = director->gameObject().AddComponent<PlayAnalytics>();

    director->beatClock = GameObject::Create("Beat Clock")->AddComponent<BeatClock>();
    director->inputController = GameObject::Create("Input")->AddComponent<InputController>();
    Ref<BoardSetup> setup = GameObject::Create("Board")->AddComponent<BoardSetup>();
    setup->boardViewPrefab = boardPrefab;
    director->boardSetup = setup;
    director->ballMover = GameObject::Create("Ball Mover")->AddComponent<BallMover>();

    Ref<GameObject> cameraObject = GameObject::Create("Main Camera");
    Ref<Camera> camera = cameraObject->AddComponent<Camera>();
    camera->SetTaggedMain(true);
    // 800 units high, a band of eight 90-unit rows and a margin; at 16:9 about fourteen columns wide.
    camera->SetOrthographicSize(400.0f);
    camera->SetBackgroundColor(Color(0.12f, 0.16f, 0.27f, 1.0f));
    cameraObject->transform().SetPosition({0, 0, -10});
    Ref<CameraFitter> fitter = cameraObject->AddComponent<CameraFitter>();
    fitter->camera = camera;
    // The ball a fifth of the way in from the left, with the columns ahead in view.
    fitter->offsetX = 400.0f;
    fitter->offsetY = 290.0f;
    director->cameraFitter = fitter;
    // The camera rises into its framing once the level is up; the fitter waits for it.
    Ref<CameraIntroMotion> intro = cameraObject->AddComponent<CameraIntroMotion>();
    director->LevelLoaded.Add([intro] {
        if (!intro) return;
        intro->SetRestPosition(intro->transform().position());
        intro->MoveIn();
    });

    director->playSession = GameObject::Create("Play Session")->AddComponent<PlaySession>();
    Ref<GameObject> cellEffects = GameObject::Create("Cell Effects");
    // Tiles stand on their column's middle and labels go half a cell right of the tile: half a default
    // column to the left, the spawner puts them over the middle of the cell.
    cellEffects->transform().SetPosition({-0.5f * static_cast<float>(BoardGeometry{}.cellWidth), 0.0f, 0.0f});
    Ref<CellEffectSpawner> spawner = cellEffects->AddComponent<CellEffectSpawner>();
    spawner->labelPrefab = Prefabs::Register("effects/pickup_label", [] {
        Ref<GameObject> label = GameObject::Create("Pickup label");
        Ref<TextLabel> text = label->AddComponent<TextLabel>();
        text->SetFontSize(56.0f);
        label->AddComponent<CellGraphicLabel>()->text = text;
        return label;
    });
    director->cellEffectSpawner = spawner;
    // The screens over the board: the overlay with its navigators, the HUD and the results. Its in-play
    // group is the director's HUD object.
    RegisterPlayScreenPrefabTypes();
    RegisterDeveloperPrefabTypes();
    director->levelMarkers = InstantiateAs<LevelMarkers>(Prefabs::Get(kLevelMarkersPrefab));
    if (!director->levelMarkers)
        director->levelMarkers = GameObject::Create("Level Markers")->AddComponent<LevelMarkers>();
    // The backdrop hangs from the camera, in front of it, behind the board.
    Instantiate(Prefabs::Get(kBackgroundPrefab), &cameraObject->transform(), false);
    Instantiate(Prefabs::Get(kEventSystemPrefab));
    if (Ref<GameObject> overlay = Instantiate(Prefabs::Get(kOverlayPrefab))) {
        for (int i = 0; i < overlay->transform().childCount(); ++i)
            if (Transform* child = overlay->transform().GetChild(i); child->gameObject().name() == kPlayingGroup)
                director->hudObject = Ref<GameObject>::FromThis(&child->gameObject());
    }
    if (!director->hudObject) director->hudObject = GameObject::Create("HUD");
    // Runs and challenges have no play button: play starts a moment after the ball is ready.
    director->BallReady.Add([self = Ref<GameDirector>(director)](int) {
        Ref<MainMenuScreen> menu = MainMenuScreen::Instance();
        if (!self || self->IsLevelMode() || !menu || !menu->mainNavigator) return;
        Ref<ScreenBase> screen = menu->mainNavigator->InstanceOf(menu->overlayScreenC);
        if (auto* hud = dynamic_cast<GameHud*>(screen.get())) hud->StartPlayAfter(kAutoStartDelay);
    });

    Ref<GameObject> run = GameObject::Create("Run Generator");
    run->AddComponent<ChunkLibrary>()->LoadFromResources();
    director->runGenerator = run->AddComponent<RunGenerator>();

    Transform* managers = &director->transform();
    director->catalog = InstantiateAs<ContentCatalog>(prefabs.catalog, managers);
    InstantiateAs<GameConfig>(prefabs.config, managers);
    director->saveManager = InstantiateAs<SaveManager>(prefabs.saveManager, managers);
    InstantiateAs<SoundBank>(prefabs.soundBank, managers);
    director->progress = InstantiateAs<ProgressFacade>(prefabs.progress, managers);
    if (director->progress) director->progress->SetSaveManager(director->saveManager);
    Ref<SoundEvents> sounds = InstantiateAs<SoundEvents>(prefabs.soundEvents, managers);
    Ref<AchievementsReporter> achievements =
        InstantiateAs<AchievementsReporter>(prefabs.achievements, managers);
    InstantiateAs<ObjectPool>(prefabs.pool, managers);
    InstantiateAs<CellLabelSpawner>(prefabs.labels, managers);

    // The session reports its scores to the services root's game services.
    ServicesRoot::Instance();
    PlayScene::HandOverDirector(*director);
    analytics->Follow(*director);
    if (sounds) PlayScene::ConnectSounds(*sounds, *director);
    // At each level start, after the play session took its handlers, so that the session's run first
    // (a won level is recorded complete before its achievement is looked at).
    if (achievements) {
        director->LevelLoaded.Add([achievements, director] {
            if (achievements && director) achievements->Subscribe(*director);
        });
    }
    // The adverts too, once the level is up: the manager's first use initialises it.
    director->LevelLoaded.Add([director] {
        if (!director) return;
        if (Ref<AdvertManager> adverts = AdvertManager::Instance()) adverts->OnLevelStart(*director);
    });
}

}  // namespace

void PlayScene::RegisterSharedPrefabs() {
    RegisterContentPrefabs();
    RegisterManagerPrefabs();
    RegisterBoardPrefab();
}

void PlayScene::HandOverDirector(GameDirector& director) {
    const Ref<GameDirector> self = Ref<GameDirector>::FromThis(&director);
    if (director.ballMover) director.ballMover->director = self;
    if (director.boardSetup) director.boardSetup->director = self;
    if (director.playSession) director.playSession->director = self;
    if (director.cameraFitter) director.cameraFitter->director = self;
    if (director.inputController) director.inputController->director = self;
}

void PlayScene::ConnectSounds(SoundEvents& sounds, GameDirector& director) {
    sounds.FollowDirector(director, director.progress);
    if (BallMover* mover = director.ballMover.get()) {
        mover->Stepped.Add(&sounds, &SoundEvents::OnStepped);
        mover->ValueSignal.Add(&sounds, &SoundEvents::OnValueSignal);
        mover->PairSignal.Add(&sounds, &SoundEvents::OnPairSignal);
        mover->BandChanged.Add(&sounds, &SoundEvents::OnBandChanged);
    }
    if (BoardSetup* board = director.boardSetup.get())
        board->ActionTileTriggered.Add(&sounds, &SoundEvents::PlaySound70);
}

void PlayScene::Register() {
    // Clips are the WAV files of the assets (generated at build time).
    SoundBank::SetClipLoader(&Resources::LoadAudioClip);
    SceneManager::Register(kBuildIndex, "Play", BuildScene);
}

}  // namespace quorvel
