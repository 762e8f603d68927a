// The game director: the one controller of the play scene. It reads the scene arguments, builds the level
// in a fixed order, runs the play states and raises the events the rest of the game follows.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/input/input_controller.h"
#include "core/session/play_stats.h"
#include "engine/object/event.h"
#include "engine/scene/prefab.h"
#include "fx/effects/cell_effect_spawner.h"
#include "model/board/board_cell.h"
#include "model/board/grid_point.h"
#include "model/modes/play_modes.h"
#include "ui/framework/screen_args.h"

namespace quorvel {

class BeatClock;
class BoardSetup;
class BallMover;
class CameraFitter;
class PlaySession;
class LevelMarkers;
class BoardView;
class ProgressFacade;
class SaveManager;
class ContentCatalog;
class SoundEvents;
class AchievementsReporter;
class PaidOptionPanel;

// Play states.
namespace PlayState {
inline constexpr int kStarting = 0;
inline constexpr int kIntro = 1;
inline constexpr int kReady = 2;
inline constexpr int kPlaying = 3;
inline constexpr int kWon = 4;
inline constexpr int kLost = 5;
}  // namespace PlayState

using CellRef = std::shared_ptr<BoardCell>;

class GameDirector : public Behaviour, public InputListener, public CellEffectSource {
  public:
    static constexpr float kTapGuard = 0.1f;
    static constexpr const char* kDefaultLevelName = "default";

    GameDirector();

    // The scene's director: the cached one, else one find, cached. A destroyed one counts as absent.
    static Ref<GameDirector> Instance();
    // Captured once, when first asked, and never refreshed.
    static std::array<int, 2> ScreenSize();

    // --- scene references (set by the scene's builder before Awake) -----------------------------
    std::array<Ref<Prefab>, 9> managerPrefabs;
    Ref<BeatClock> beatClock;
    Ref<BoardSetup> boardSetup;
    Ref<BallMover> ballMover;
    Ref<InputController> inputController;
    Ref<CameraFitter> cameraFitter;
    Ref<PlaySession> playSession;
    Ref<CellEffectSpawner> cellEffectSpawner;
    Ref<LevelMarkers> levelMarkers;
    Ref<GameObject> hudObject;
    std::array<Ref<GameObject>, 9> managers;

    // --- mode --------------------------------------------------------------------------------------
    bool IsLevelMode() const { return levelParams_.has_value(); }
    bool IsRunMode() const { return runParams_.has_value(); }
    bool IsChallengeMode() const { return challengeParams_.has_value(); }
    bool IsRestart() const { return restart_; }
    const std::optional<LevelParams>& GetLevelParams() const { return levelParams_; }
    const std::optional<RunParams>& GetRunParams() const { return runParams_; }
    const std::optional<ChallengeParams>& GetChallengeParams() const { return challengeParams_; }
    const SessionSnapshot* GetContinueState() const {
        return continueSnapshot_ ? &*continueSnapshot_ : nullptr;
    }
    PlayStats* GetPlayStats() const;
    // level + world × levels per world + 1.
    int LevelNumber() const;

    int State = PlayState::kStarting;
    float IntroTime = 0.0f;
    float TapGuard = kTapGuard;

    // The director's own facade (manager 5) and save manager (manager 3), and the catalogue (manager 1).
    Ref<ProgressFacade> OwnFacade() const;
    Ref<SaveManager> OwnSaveManager() const;
    Ref<ContentCatalog> Catalog() const;

    // --- events ------------------------------------------------------------------------------------
    Event<> LevelLoaded;
    Event<int> BallReady;
    Event<> PlayStarted;
    Event<bool> PlayFinished;
    Event<> MusicSelectOpened;
    Event<int> MusicSelected;
    Event<const CellRef&> PickupReached;
    Event<> LevelFailed;
    Event<> LevelCompleted;
    Event<const CellRef&> CheckpointReached;
    Event<PaidOptionPanel*> PanelToggled;
    Event<> LifeUsed;
    Event<> LivesChanged;
    Event<> BoardReady;
    Event<> QuitRequested;

    // --- scene arguments and start-up --------------------------------------------------------------
    void ApplySceneParameters(const ScreenArgs& args);
    void SetupTempo();
    void StartLevel();
    void PlaceBall();
    void SetupCamera();
    void BeginSession();
    void SubscribeCellEffects();
    void StartLevelMarkers();
    void SubscribeAchievements();

    // --- play states and level flow ----------------------------------------------------------------
    void OnInput(int code) override;
    void Ready();
    void StartPlay();
    void Fail();
    void Finish(bool won);
    void CompleteLevel();
    bool OpenMusicSelect();
    void SelectMusic(int id);
    void SkipIntro();
    void ResumeFromOverlay();
    void PlayNext();
    void QuitToMenu(int value);
    void Restart(bool continueFromCheckpoint);
    void EditLevel();
    void ClearLives();
    void OnPickupReached(const CellRef& cell);
    void OnCheckpointReached(const CellRef& cell);

    // --- what the cell effects read ----------------------------------------------------------------
    Event<const CellRef&>& PickupCollectedEvent() override { return PickupReached; }
    int CollectedPickupCount() const override;
    std::optional<Vector3> TileWorldPosition(GridPoint cell) const override;
    bool musicSelectOpen() const { return musicSelectOpen_; }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    Coroutine LevelStartRoutine();
    Coroutine QuickReadyRoutine();
    Coroutine RestartRoutine(std::shared_ptr<ScreenArgs> table);
    Coroutine SelectCooldownRoutine();
    void LogLevelStart();
    void LogLevelEnd(bool won);
    void OpenNextLevel(const std::string& name, int world, int level);

    std::optional<LevelParams> levelParams_;
    std::optional<RunParams> runParams_;
    std::optional<ChallengeParams> challengeParams_;
    bool restart_ = false;
    std::optional<SessionSnapshot> continueSnapshot_;
    std::optional<GridPoint> startCell_;
    bool musicSelectOpen_ = false;
    Ref<BoardView> handedOverBoard_;
};

}  // namespace quorvel
