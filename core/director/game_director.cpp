// Game director: scene arguments, the level start-up routine, the play states and the level flow.
#include "core/director/game_director.h"

#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/board_view/board_setup.h"
#include "core/board_view/board_view.h"
#include "core/board_view/tile_view.h"
#include "core/camera/camera_fitter.h"
#include "core/director/play_analytics.h"
#include "core/run/run_generator.h"
#include "core/session/play_session.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/io/application.h"
#include "engine/math/mathf.h"
#include "fx/effects/cell_effect_spawner.h"
#include "model/analytics/analytics_events.h"
#include "model/beat/beat_clock.h"
#include "model/board/score_tiers.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"
#include "save/manager/save_manager.h"
#include "save/rules/play_scene_link.h"
#include "ui/framework/overlay_pause_flag.h"
#include "ui/framework/scene_loader.h"

namespace quorvel {

namespace {

// Set by Awake or by the first lookup in Instance(). A director that wakes later takes the place
// of the earlier one.
Ref<GameDirector> g_instance;

using namespace PlayAnalyticsNames;

// CompleteLevel uses this to find the end of a world and LevelNumber to count across worlds;
// without a config both work with 9.
int LevelsPerWorld() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config.IsNull() ? 9 : config->levelsPerWorld;
}

// Also the highest challenge type: SetupTempo, CompleteLevel and PlayNext compare the type with it
// to recognise the last challenge.
int ChallengeCount() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config.IsNull() ? 5 : config->challengeSettings.stageCount;
}

Ref<ProgressFacade> ProcessFacade() {
    return ProgressFacade::Instance();
}

// The scene's run generator builds the board; when there is none, or its chunks cannot make a run,
// the default level is played instead.
std::shared_ptr<BoardGrid> GenerateRunBoard(const Ref<RunGenerator>& generator, const RunParams& params) {
    std::shared_ptr<BoardGrid> grid = generator ? generator->Generate(params) : nullptr;
    if (grid) return grid;
    GameLog::Error("game director: the run could not be generated; playing the default level");
    return BoardGrid::LoadLevel(GameDirector::kDefaultLevelName);
}

// A missing scene reference is a configuration fault: the step stops with an error.
template <class T>
bool Require(const Ref<T>& ref, const char* what) {
    // The false result passes through the calling step to LevelStartRoutine, where it stops the
    // steps that come after.
    if (ref) return true;
    GameLog::Error(std::string("game director: the scene has no ") + what);
    return false;
}

}  // namespace

GameDirector::GameDirector() = default;

Ref<GameDirector> GameDirector::Instance() {
    // Covers callers that ask before Awake has registered a director; the result may still be
    // empty when the scene has none.
    if (!g_instance) g_instance = FindObjectOfType<GameDirector>();
    return g_instance;
}

std::array<int, 2> GameDirector::ScreenSize() {
    // A function-local static is filled once per process. Were the size read again after Awake has
    // halved the resolution, a second play scene could halve it once more, 1200 to 600 to 300.
    static const std::array<int, 2> size{Screen::width(), Screen::height()};
    return size;
}

// Points into the session, which keeps ownership, so the pointer must not outlive it. Callers have
// to handle null when the scene has no session.
PlayStats* GameDirector::GetPlayStats() const {
    return playSession ? &playSession->stats : nullptr;
}

// One-based number counted across worlds, with 0 for anything that is not a level. World 2, level
// 3 with 9 levels per world gives 3 + 2 * 9 + 1 = 22.
int GameDirector::LevelNumber() const {
    if (!levelParams_) return 0;
    return levelParams_->level + levelParams_->world * LevelsPerWorld() + 1;
}

// A catalogue set on this director goes before the shared instance. The result can still be empty,
// so callers test it.
Ref<ContentCatalog> GameDirector::Catalog() const {
    return catalog ? catalog : ContentCatalog::Instance();
}

// --- awake, start, scene arguments ---------------------------------------------------------------

void GameDirector::Awake() {
    Application::SetTargetFrameRate(60);
    g_instance = Ref<GameDirector>::FromThis(this);
    const std::array<int, 2> size = ScreenSize();  // captured at first use and never refreshed
    if (Application::deviceGeneration() == kHalfResolutionGeneration)
        Screen::SetResolution(size[0] / 2, size[1] / 2, true);
    if (inputController) inputController->AddListener(this);
    // The progress rules read the mode and the board from the running play scene.
    PlaySceneLink::isRunMode = [self = Ref<GameDirector>::FromThis(this)] {
        return self && self->IsRunMode();
    };
    PlaySceneLink::currentBoard =
        [self = Ref<GameDirector>::FromThis(this)]() -> std::shared_ptr<const BoardGrid> {
        if (!self || !self->boardSetup) return nullptr;
        return self->boardSetup->Grid();
    };
    OnMessage<ScreenArgsRef>(SceneLoader::kReceiverName, [this](const ScreenArgsRef& args) {
        if (!args) return;
        // A wrongly typed argument ends the reading at that point: the arguments already read keep
        // their new values, and the error is logged instead of leaving the message handler.
        try {
            ApplySceneParameters(*args);
        } catch (const InvalidCastError& e) {
            GameLog::Exception(e);
        }
    });
}

void GameDirector::OnDestroy() {
    // When scenes overlap, a newer director may already have registered itself and its links. Only
    // the registered one clears them, so an old director that is destroyed late does not cut off
    // its successor.
    if (g_instance.get() == this) PlaySceneLink::Clear();
}

void GameDirector::Start() {
    // A shortfall popup left open in the scene before this one no longer holds play back.
    OverlayPauseFlag::value = false;
    // The rest of the start-up is spread over several frames there, so nothing is set up yet when
    // Start returns.
    StartCoroutine(LevelStartRoutine());
}

void GameDirector::ApplySceneParameters(const ScreenArgs& args) {
    GameLog::Colored("game director: scene arguments", "#80C0FF");
    // A mode record or start cell of another type is a caller fault: Get throws the invalid cast.
    const LevelParams* level = args.Get<LevelParams>(ArgKeys::kLevelParams);
    // An absent record empties the field, so a mode left from earlier arguments does not survive a
    // new set.
    levelParams_ = level ? std::optional<LevelParams>(*level) : std::nullopt;
    const RunParams* run = args.Get<RunParams>(ArgKeys::kRunParams);
    runParams_ = run ? std::optional<RunParams>(*run) : std::nullopt;
    const ChallengeParams* challenge = args.Get<ChallengeParams>(ArgKeys::kChallengeParams);
    challengeParams_ = challenge ? std::optional<ChallengeParams>(*challenge) : std::nullopt;
    // Two levels of absence: the pointer is null when the argument is missing, and the optional
    // itself may be empty. Both leave the start cell to PlaceBall's other sources.
    const std::optional<GridPoint>* start = args.Get<std::optional<GridPoint>>(ArgKeys::kStartCell);
    startCell_ = start ? *start : std::nullopt;
    // Only the presence of the flag counts; its value is not read.
    restart_ = args.Has(ArgKeys::kRestartFlag);
    if (args.Has(ArgKeys::kPrebuiltBoard)) {
        GameLog::Colored("game director: a board was handed over", "#80C0FF");
        // A board argument that TryGet does not yield leaves handedOverBoard_ empty, and
        // StartLevel then builds the board in the usual way.
        if (const Ref<BoardView>* board = args.TryGet<Ref<BoardView>>(ArgKeys::kPrebuiltBoard))
            handedOverBoard_ = *board;
    }
    if (args.Has(ArgKeys::kContinueSnapshot)) {
        if (const SessionSnapshot* snapshot = args.TryGet<SessionSnapshot>(ArgKeys::kContinueSnapshot))
            continueSnapshot_ = *snapshot;
    }
}

Coroutine GameDirector::LevelStartRoutine() {
    co_yield nullptr;
    co_yield nullptr;
    // The first point of the start-up that reads the mode, so the scene arguments must have been
    // applied by now.
    if (IsLevelMode()) {
        if (Ref<ProgressFacade> facade = ProcessFacade(); !facade.IsNull())
            facade->SetLastLevel(levelParams_->world, levelParams_->level);
    }
    co_yield nullptr;
    // A missing scene reference ends the start-up at the step that needs it.
    if (!SetupTempo() || !StartLevel() || !PlaceBall() || !SetupCamera() || !BeginSession() ||
        !SubscribeCellEffects() || !StartLevelMarkers()) {
        // State does not reach kIntro and LevelLoaded is not raised, so OnInput ignores taps. The
        // steps above run in a fixed order: the ball needs the board's grid, and the camera needs
        // both the placed ball and the board's tiles.
        GameLog::Error("game director: the level start-up ends early");
        co_return;
    }
    // Leaving kStarting also lets the board camera begin to follow and cull in its Update.
    State = PlayState::kIntro;
    co_yield nullptr;
    co_yield nullptr;
    // The sounds, the adverts and the achievements listen to this.
    LevelLoaded.Raise();
    // Start of the TapGuard wait that OnInput applies to taps.
    IntroTime = Time::time();
}

bool GameDirector::SetupTempo() {
    float tempo = 177.0f;
    if (IsChallengeMode()) {
        int n = ChallengeCount();
        int t = challengeParams_->type;
        // The last two challenges are faster than the others. With 5 challenges, type 3 plays at
        // 100, type 4 at 140 and type 5 at 177. The tempo is written back into the parameters, so
        // Restart hands it on with them.
        challengeParams_->tempo = t == n ? 177.0f : (t == n - 1 ? 140.0f : 100.0f);
        tempo = challengeParams_->tempo;
    }
    if (!Require(beatClock, "beat clock")) return false;
    beatClock->SetTempo(TempoInfo(tempo));
    return true;
}

bool GameDirector::StartLevel() {
    if (!Require(boardSetup, "board set-up")) return false;
    // A level plays in its world's colours; runs, challenges and the default level in the catalogue's own.
    if (Ref<ContentCatalog> catalog = Catalog()) {
        catalog->UseWorldPalette(IsLevelMode() ? levelParams_->world : -1);
        // Read after the palette has been chosen, so that the background can follow the world's
        // colours. The camera keeps its own colour when the catalogue has none.
        const std::optional<Color> background = catalog->FindColor(ContentCatalog::kBackgroundPalette);
        if (background && cameraFitter && cameraFitter->camera)
            cameraFitter->camera->SetBackgroundColor(*background);
    }
    // A built board raises BoardReady, on which PlayAnalytics reports the start; a handed-over one does not.
    if (handedOverBoard_) {
        GameLog::Info("game director: playing the handed-over board");
        // Tested before the modes, because Restart hands over the mode's parameters together with
        // the board. Building by mode here would make a second board and leave the moved one
        // unused.
        boardSetup->SetupFromHandedOver(handedOverBoard_);
    } else if (IsLevelMode()) {
        // A level outside the worlds may be one made in the editor and saved in the data folder.
        boardSetup->Setup(levelParams_->world < 0 ? BoardGrid::LoadSavedLevel(levelParams_->name)
                                                  : BoardGrid::LoadLevel(levelParams_->name));
    } else if (IsRunMode()) {
        boardSetup->Setup(GenerateRunBoard(runGenerator, *runParams_));
    } else if (IsChallengeMode()) {
        boardSetup->Setup(BoardGrid::LoadLevel(challengeParams_->name));
    } else {
        boardSetup->Setup(BoardGrid::LoadLevel(kDefaultLevelName));
    }
    // Registered before the ball mover: on every beat the board moves before the ball decides.
    if (beatClock) beatClock->AddListener(boardSetup.get());
    return true;
}

// The start cell comes from the first source that has one: the cell in the scene arguments, the
// checkpoint of the continue snapshot, then the board's own start cell. A snapshot without a
// checkpoint cell falls through to the board. With none of them the ball starts at a default
// GridPoint.
bool GameDirector::PlaceBall() {
    if (!Require(ballMover, "ball mover") || !Require(boardSetup, "board set-up")) return false;
    std::shared_ptr<const BoardGrid> grid = boardSetup->Grid();
    GridPoint start;
    if (startCell_) {
        start = *startCell_;
    } else if (continueSnapshot_ && continueSnapshot_->checkpointCell) {
        start = *continueSnapshot_->checkpointCell;
    } else if (grid) {
        start = grid->startCell;
    }
    ballMover->Init(start);
    return true;
}

// Must follow StartLevel and PlaceBall: the fitter's Setup reads the ball's band row and position
// and sorts the board's tiles into its culling grid.
bool GameDirector::SetupCamera() {
    if (!Require(cameraFitter, "board camera")) return false;
    cameraFitter->Setup();
    return true;
}

bool GameDirector::BeginSession() {
    if (!Require(playSession, "play session")) return false;
    // The session gets a pointer to this director's own snapshot, or null for a fresh start.
    playSession->Begin(continueSnapshot_ ? &*continueSnapshot_ : nullptr);
    return true;
}

bool GameDirector::SubscribeCellEffects() {
    if (!Require(cellEffectSpawner, "cell effect spawner")) return false;
    cellEffectSpawner->Subscribe(Ref<GameDirector>::FromThis(this).shared());
    return true;
}

int GameDirector::CollectedPickupCount() const {
    const PlayStats* stats = GetPlayStats();
    return stats ? stats->GetCollectedCount() : 0;
}

// Gives the tile's position at the time of the call, so a tile that is being moved reports where
// it is now. Empty when there is no board view or no tile for the cell.
std::optional<Vector3> GameDirector::TileWorldPosition(GridPoint cell) const {
    Ref<BoardView> view = boardSetup ? boardSetup->View() : Ref<BoardView>();
    Ref<TileView> tile = view ? view->TryGetTile(cell) : Ref<TileView>();
    if (!tile) return std::nullopt;
    return tile->transform().position();
}

bool GameDirector::StartLevelMarkers() {
    if (!Require(levelMarkers, "level markers")) return false;
    levelMarkers->StartMarkers();
    return true;
}

// --- play states ---------------------------------------------------------------------------------

void GameDirector::OnInput(const InputEvent& input) {
    // Taps count only in the intro and only once TapGuard has passed since IntroTime. With
    // IntroTime 12.0 and a guard of 0.5, a tap at 12.4 is ignored and one at 12.5 is taken. Both
    // times must come from the same clock.
    if (input.code == InputCode::kTap && input.time >= IntroTime + TapGuard && State == PlayState::kIntro)
        Ready();
}

void GameDirector::Ready() {
    if (levelMarkers) levelMarkers->PlayMarkerTrigger();
    // Keeps a later call, such as the one from OpenMusicSelect during play, from throwing the
    // state back to kReady and raising BallReady again.
    if (State != PlayState::kIntro) return;
    if (ballMover && ballMover->view) ballMover->view->PlayIntro();
    // Changed before BallReady is raised, so listeners already see kReady.
    State = PlayState::kReady;
    Ref<ProgressFacade> facade = ProcessFacade();
    BallReady.Raise(facade.IsNull() ? 0 : facade->GetSelectedCharacter());
}

// The way to kReady without a tap, used by SkipIntro and ResumeFromOverlay. It applies no tap
// guard and plays no marker trigger, but otherwise takes the same steps as Ready.
Coroutine GameDirector::QuickReadyRoutine() {
    restart_ = true;
    co_yield nullptr;
    // Tested after the wait, because a tap in that frame may already have made the ball ready;
    // going on would raise BallReady twice.
    if (State != PlayState::kIntro) co_return;
    if (ballMover && ballMover->view) ballMover->view->PlayIntro();
    State = PlayState::kReady;
    Ref<ProgressFacade> facade = ProcessFacade();
    BallReady.Raise(facade.IsNull() ? 0 : facade->GetSelectedCharacter());
}

void GameDirector::SkipIntro() {
    StartCoroutine(QuickReadyRoutine());
}

void GameDirector::ResumeFromOverlay() {
    GameLog::Info("game director: resuming from the overlay");
    // Cleared at once, while the change to kReady waits a frame and happens only from the intro.
    // In other states the call just lifts the pause.
    OverlayPauseFlag::value = false;
    StartCoroutine(QuickReadyRoutine());
}

void GameDirector::StartPlay() {
    // Play is held back while the music choice is open and during the cooldown after a choice. A
    // repeated call during play must not raise PlayStarted or start the clock again.
    if (musicSelectOpen_ || State == PlayState::kPlaying) return;
    State = PlayState::kPlaying;
    GameLog::Info("game director: play starts");
    PlayStarted.Raise();
    // Started last, so the listeners of PlayStarted have run before the clock is asked to beat.
    if (beatClock) beatClock->StartClock();
}

void GameDirector::Fail() {
    // Raised before Finish, so its listeners still see the state in which the ball failed, not
    // kLost.
    LevelFailed.Raise();
    Finish(false);
}

void GameDirector::Finish(bool won) {
    // Set before PlayFinished, so listeners read the final state. The clock is stopped only after
    // they have run.
    State = won ? PlayState::kWon : PlayState::kLost;
    PlayFinished.Raise(won);
    if (beatClock) beatClock->StopClock();
}

void GameDirector::CompleteLevel() {
    // Finishing the last challenge ends the onboarding; with 5 challenges that is type 5 or above.
    if (IsChallengeMode() && challengeParams_->type >= ChallengeCount()) {
        if (Ref<ProgressFacade> f = ProcessFacade(); !f.IsNull()) f->MarkOnboardingDone();
    }
    LevelCompleted.Raise();
    // Runs, challenges and the default level have no following level to store, so they go straight
    // to the win.
    if (!IsLevelMode()) {
        Finish(true);
        return;
    }
    GameLog::Colored("game director: level complete", "#80FF80");
    int perWorld = LevelsPerWorld();
    int w = levelParams_->world;
    int l = levelParams_->level;
    // One level on, or the first level of the next world after the last one. With 9 levels per
    // world, world 1 level 3 leads to world 1 level 4, and world 1 level 8 to world 2 level 0.
    int nw = l < perWorld - 1 ? w : w + 1;
    int nl = l < perWorld - 1 ? l + 1 : 0;
    Ref<ContentCatalog> catalog = Catalog();
    int worlds = catalog.IsNull() ? 0 : static_cast<int>(catalog->worlds.size());
    // Past the last world the finished level itself stays the candidate, so no position outside
    // the catalogue is stored.
    if (nw >= worlds) {
        nw = w;
        nl = l;
    }
    Ref<ProgressFacade> facade = ProcessFacade();
    // The last level moves on only to one without any progress yet, so replaying an old level does
    // not change it when the next has already been tried. A negative world is not stored.
    if (!facade.IsNull() && nw >= 0 && facade->GetLevelBestProgress(nw, nl) == 0.0f)
        facade->SetLastLevel(nw, nl);
    Finish(true);
}

bool GameDirector::OpenMusicSelect() {
    if (musicSelectOpen_) return false;
    // Called before the flag is set, so the ball is readied if the intro is still running;
    // StartPlay is refused from then on until the choice and its cooldown are over.
    Ready();
    musicSelectOpen_ = true;
    MusicSelectOpened.Raise();
    return true;
}

void GameDirector::SelectMusic(int id) {
    if (!musicSelectOpen_) return;
    if (progress) progress->SetMusicChoice(id);
    MusicSelected.Raise(id);
    StartCoroutine(SelectCooldownRoutine());
}

Coroutine GameDirector::SelectCooldownRoutine() {
    // The flag outlives the choice by 0.8 s, so StartPlay does not act right after the selection.
    co_yield WaitForSeconds(0.8f);
    musicSelectOpen_ = false;
}

// --- level flow ----------------------------------------------------------------------------------

void GameDirector::OpenNextLevel(const std::string& name, int world, int level) {
    auto table = std::make_shared<ScreenArgs>();
    // Only the level is handed over, with no snapshot or restart flag, so the next level starts
    // fresh.
    table->Set(ArgKeys::kLevelParams, LevelParams(name, world, level));
    SceneLoader::LoadSceneWithArgs(3, table);
}

// Moves on in level and challenge mode; in a run or the default level the call does nothing.
void GameDirector::PlayNext() {
    if (IsLevelMode()) {
        int w = levelParams_->world;
        int l = levelParams_->level;
        Ref<ContentCatalog> catalog = Catalog();
        // A level opened by name has no place in the catalogue, and past the last world there is no
        // next level: both go back to the menu instead of looking past the catalogue. That is no quit.
        if (w < 0 || catalog.IsNull() || w >= static_cast<int>(catalog->worlds.size())) {
            OpenMenu();
            return;
        }
        int count = catalog->LevelCount(w);
        // The world's end comes from the catalogue's count for that world. In a world of 9 levels,
        // level 8 leads to level 0 of the next world and level 4 to level 5.
        int cw = l < count - 1 ? w : w + 1;
        int cl = l < count - 1 ? l + 1 : 0;
        std::optional<std::string> name = catalog->LevelName(cw, cl);
        if (!name) {
            OpenMenu();
            return;
        }
        Ref<ProgressFacade> facade = ProcessFacade();
        // A next level that is still locked leaves the player where they are, without opening the
        // menu.
        if (facade.IsNull() || !facade->IsLevelUnlocked(cw, cl)) return;
        OpenNextLevel(*name, cw, cl);
    } else if (IsChallengeMode()) {
        int t = challengeParams_->type;
        int n = ChallengeCount();
        auto table = std::make_shared<ScreenArgs>();
        // With 5 challenges, type 4 leads to type 5, and after type 5 the menu opens at the first
        // level of the first world.
        if (t < n) {
            ChallengeParams next;
            next.type = t + 1;
            next.name = ChallengeLevelName(t + 1);
            table->Set(ArgKeys::kChallengeParams, next);
            SceneLoader::LoadSceneWithArgs(3, table);
        } else {
            table->Set(ArgKeys::kMenuLevel, LevelParams("", 0, 0));
            SceneLoader::LoadScene(1, false, table, true);
        }
    }
}

void GameDirector::OpenMenu() {
    auto table = std::make_shared<ScreenArgs>();
    // Hands back the level just played so that the menu can return to it; outside level mode the
    // value is empty.
    table->Set(ArgKeys::kMenuLevel, levelParams_);
    table->Set(ArgKeys::kOpenAlternateScreen, false);
    SceneLoader::LoadScene(1, false, table, true);
}

void GameDirector::QuitToMenu(int value) {
    QuitRequested.Raise();
    auto table = std::make_shared<ScreenArgs>();
    table->Set(ArgKeys::kMenuLevel, levelParams_);
    // Any value other than 0 asks for the alternate screen.
    table->Set(ArgKeys::kOpenAlternateScreen, value != 0);
    // The event's level parameter depends on the mode: the level number, the run argument's key or
    // the challenge type. The default level logs nothing.
    if (IsLevelMode()) {
        AnalyticsEvents::LogEventWithParameter(kQuitEvent, kLevelParam, std::to_string(LevelNumber()));
    } else if (IsRunMode()) {
        AnalyticsEvents::LogEventWithParameter(kQuitEvent, kLevelParam, ArgKeys::kRunParams);
    } else if (IsChallengeMode()) {
        AnalyticsEvents::LogEventWithParameter(kQuitEvent, kLevelParam,
                                               std::to_string(challengeParams_->type));
    }
    SceneLoader::LoadScene(1, false, table, true);
}

void GameDirector::Restart(bool continueFromCheckpoint) {
    auto table = std::make_shared<ScreenArgs>();
    // Without a stored checkpoint a continue request becomes a plain restart, and no checkpoint
    // event is logged.
    if (continueFromCheckpoint && playSession && playSession->HasCheckpoint()) {
        // Cleared in the stored snapshot before it is copied, so the continued play starts with no
        // lives. The arguments carry their own copy, which does not depend on this scene's
        // session.
        playSession->checkpointSnapshot->lives = 0;
        table->Set(ArgKeys::kContinueSnapshot, SessionSnapshot(*playSession->checkpointSnapshot));
        Ref<ProgressFacade> facade = ProcessFacade();
        if (IsLevelMode() && !facade.IsNull()) {
            const PlayStats& stats = playSession->stats;
            // Tier 0 is reported when there is no ball view; otherwise the ball's current row
            // decides, with 8 in place of the board geometry when there is no config.
            int tier = 0;
            if (ballMover && ballMover->view) {
                Ref<GameConfig> config = GameConfig::Instance();
                tier = config.IsNull()
                           ? ScoreTiers::TierOf(ballMover->view->GetCell().y, 8)
                           : ScoreTiers::TierOf(ballMover->view->GetCell().y, config->boardGeometry);
            }
            // Progress is a fraction and is turned into whole percent before Round10: 0.426
            // becomes 43.
            AnalyticsParameters p{
                {kLevelParam, std::to_string(LevelNumber())},
                {kPlaysParam,
                 Round10(facade->GetLevelRecord(levelParams_->world, levelParams_->level).playCount)},
                {kProgressParam, Round10(Mathf::RoundToInt(stats.progress * 100.0f))},
                {kPickupsParam, Round10(stats.GetCollectedCount())},
                {kTierParam, ScoreTiers::TierName(tier)},
                {kCompletedParam, Round10(facade->CountCompletedLevels())}};
            AnalyticsEvents::LogEvent(kRestartCheckpointEvent, &p);
        }
    }
    if (IsLevelMode())
        table->Set(ArgKeys::kLevelParams, *levelParams_);
    else if (IsRunMode())
        table->Set(ArgKeys::kRunParams, *runParams_);
    else if (IsChallengeMode())
        table->Set(ArgKeys::kChallengeParams, *challengeParams_);
    // The start cell is left out on purpose of the table's use: PlaceBall prefers it to the
    // checkpoint, so handing it over would override a continue.
    table->SetFlag(ArgKeys::kRestartFlag);
    StartCoroutine(RestartRoutine(table));
}

// Saves the next scene from building the board again: the children move to a new holder that
// outlives this scene, and StartLevel there takes it as the handed-over board. The table is held
// by shared pointer because the routine runs on after Restart has returned.
Coroutine GameDirector::RestartRoutine(std::shared_ptr<ScreenArgs> table) {
    Ref<BoardView> old = boardSetup ? boardSetup->View() : Ref<BoardView>();
    if (!old) co_return;
    Ref<GameObject> holder = GameObject::Create(old->gameObject().name());
    Ref<BoardView> board = holder->AddComponent<BoardView>();
    board->TakeReferencesFrom(*old);
    Transform& from = old->transform();
    Transform& to = holder->transform();
    co_yield nullptr;
    // Moved a few at a time so that a large board does not stall one frame.
    int moves = 0;
    while (from.childCount() > 0) {
        // Index 0 each time, because moving a child away shifts the rest forward; a rising index
        // would skip every second one. The loop ends when the old board has no children left.
        from.GetChild(0)->SetParent(&to, true);
        // With 50 children the routine pauses after the 20th and the 40th.
        if (++moves % 20 == 0) co_yield nullptr;
    }
    // Has to come before the scene change, which would otherwise destroy the holder together with
    // the moved tiles.
    DontDestroyOnLoad(*holder);
    table->Set(ArgKeys::kPrebuiltBoard, board);
    // Switched off once everything has moved, so the board is not shown or updated while the
    // scenes change.
    holder->SetActive(false);
    SceneLoader::LoadScene(3, false, table, true);
}

// A level opens in the editor by name and a run opens its own scene without arguments. In the
// other modes only QuitRequested is raised.
void GameDirector::EditLevel() {
    QuitRequested.Raise();
    if (IsLevelMode()) {
        auto table = std::make_shared<ScreenArgs>();
        table->Set<std::string>(ArgKeys::kLevelName, levelParams_->name);
        table->Set(ArgKeys::kEditMode, true);
        SceneLoader::LoadScene(5, false, table, true);
        SceneLoader::ActivatePendingScene();
    } else if (IsRunMode()) {
        SceneLoader::LoadSceneWithMode(6, false);
        SceneLoader::ActivatePendingScene();
    }
}

void GameDirector::ClearLives() {
    PlayStats* stats = GetPlayStats();
    // LivesChanged is raised only for a real change, so a missing session or a count already at
    // zero ends here.
    if (!stats || stats->lives < 1) return;
    stats->lives = 0;
    LivesChanged.Raise();
}

void GameDirector::OnPickupReached(const CellRef& cell) {
    if (!cell || !cell->pickup) return;
    CellPickup& pickup = *cell->pickup;
    // Only pickups of kind 1 are compared with the saved progress: by level and cell in level
    // mode, by cell alone in a run.
    if (pickup.kind == 1) {
        Ref<ProgressFacade> facade = ProcessFacade();
        bool earlier = false;
        if (!facade.IsNull() && IsLevelMode())
            earlier =
                facade->IsLevelPickupCollected(levelParams_->world, levelParams_->level, cell->position);
        else if (!facade.IsNull() && IsRunMode())
            earlier = facade->IsDailyPickupCollected(cell->position);
        // One taken in an earlier play is marked as collected without an event, so it is not
        // counted again.
        if (earlier) pickup.collected = true;
    }
    if (pickup.collected) return;
    // Set before the event, so reaching the same cell again, even from within a listener, raises
    // nothing more.
    pickup.collected = true;
    PickupReached.Raise(cell);
}

void GameDirector::OnCheckpointReached(const CellRef& cell) {
    if (!cell) return;
    // The session is told first, so the checkpoint is already with it when listeners of
    // CheckpointReached ask.
    if (playSession) playSession->OnCheckpoint(cell->position);
    CheckpointReached.Raise(cell);
}

}  // namespace quorvel
