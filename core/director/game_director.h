// The game director: the one controller of the play scene. It reads the scene arguments, builds the level
// in a fixed order, runs the play states and raises the events the rest of the game follows.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/director/level_markers_base.h"
#include "core/input/input_controller.h"
#include "core/session/play_stats.h"
#include "engine/object/event.h"
#include "fx/effects/cell_effect_spawner.h"
#include "model/board/board_cell.h"
#include "model/board/grid_point.h"
#include "model/modes/play_modes.h"
#include "model/play/game_director_base.h"
#include "ui/framework/screen_args.h"

namespace quorvel {

class BeatClock;
class BoardSetup;
class BallMover;
class CameraFitter;
class PlaySession;
class BoardView;
class ProgressFacade;
class SaveManager;
class ContentCatalog;
class RunGenerator;

class GameDirector : public GameDirectorBase, public InputListener, public CellEffectSource {
  public:
    static constexpr float kTapGuard = 0.1f;
    static constexpr const char* kDefaultLevelName = "default";
    // The device generation that plays at half the screen size captured at first use.
    static constexpr int kHalfResolutionGeneration = 12;

    GameDirector();

    // The scene's director: the cached one, else one find, cached. A destroyed one counts as absent.
    static Ref<GameDirector> Instance();
    // Captured once, when first asked, and never refreshed.
    static std::array<int, 2> ScreenSize();

    // --- scene references (handed over by the scene's builder before Awake) ------------------------
    Ref<BeatClock> beatClock;
    Ref<BoardSetup> boardSetup;
    Ref<BallMover> ballMover;
    Ref<InputController> inputController;
    Ref<CameraFitter> cameraFitter;
    Ref<PlaySession> playSession;
    Ref<CellEffectSpawner> cellEffectSpawner;
    Ref<LevelMarkersBase> levelMarkers;
    Ref<GameObject> hudObject;
    Ref<RunGenerator> runGenerator;
    // The managers the director itself uses: the catalogue (its worlds name the levels), the scene's
    // save manager and the director's own progress facade (the music id and choice).
    Ref<ContentCatalog> catalog;
    Ref<SaveManager> saveManager;
    Ref<ProgressFacade> progress;

    // --- mode --------------------------------------------------------------------------------------
    const SessionSnapshot* GetContinueState() const {
        return continueSnapshot_ ? &*continueSnapshot_ : nullptr;
    }
    PlayStats* GetPlayStats() const;
    // level + world × levels per world + 1.
    int LevelNumber() const;

    float IntroTime = 0.0f;
    float TapGuard = kTapGuard;

    // The catalogue handed over, else the process's.
    Ref<ContentCatalog> Catalog() const;

    // --- scene arguments and start-up --------------------------------------------------------------
    void ApplySceneParameters(const ScreenArgs& args);
    // The start-up steps. Each is false, with an error, when a scene reference it needs is missing
    // (a fault of the scene's configuration); the start-up routine then ends there.
    bool SetupTempo();
    bool StartLevel();
    bool PlaceBall();
    bool SetupCamera();
    bool BeginSession();
    bool SubscribeCellEffects();
    bool StartLevelMarkers();

    // --- play states and level flow ----------------------------------------------------------------
    void OnInput(const InputEvent& input) override;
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
    void OpenNextLevel(const std::string& name, int world, int level);
    // The menu, opened at this play's level, with no quit raised or reported.
    void OpenMenu();

    std::optional<SessionSnapshot> continueSnapshot_;
    std::optional<GridPoint> startCell_;
    bool musicSelectOpen_ = false;
    Ref<BoardView> handedOverBoard_;
};

}  // namespace quorvel
