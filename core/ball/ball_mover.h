// BallMover: the rule engine of play. Once per beat it decides the ball's move from the tap timing and the
// cells ahead, spends extra lives, arms failures and tells the board and camera the ball's band of rows.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "core/input/input_controller.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "model/beat/beat_clock.h"
#include "model/board/board_grid.h"
#include "model/board/grid_point.h"
#include "model/board/move_kind.h"

namespace quorvel {

class BallView;
class GameDirector;

class BallMover : public Behaviour, public BeatListener, public InputListener {
  public:
    static constexpr float kNoTap = -std::numeric_limits<float>::max();
    static constexpr float kNotReleased = std::numeric_limits<float>::max();
    // Early challenge stages narrow the window by this factor.
    static constexpr float kEarlyStageWindowFactor = 0.75f;
    static constexpr float kHoldFailureFraction = 0.6f;

    // The scene's director, handed over by the scene's builder (the mover hands it to its view).
    Ref<GameDirector> director;
    float introHeightOffset = 12.0f;  // subtracted from the drawn height outside play
    float playHeightOffset = 25.0f;   // subtracted while playing
    // The band of the ball's landing changed (argument: the new band's tier).
    Event<int> BandChanged;
    Event<int, int> PairSignal;  // never raised
    // The end of each move made while playing.
    Event<StepInfo> Stepped;
    Event<float> ValueSignal;  // never raised
    Ref<BallView> view;

    // Once, when the director places the ball.
    void Init(GridPoint startCell);
    void SpawnView(int characterId, GridPoint startCell);

    // Beat listener.
    void OnBeat(int beatIndex, float beatTime);
    void OnBeatEntered(int beatIndex, float beatTime);
    void OnBeatLeft(int beatIndex, float time);
    void OnStarted(float beatLength);
    void OnStopped() {}
    void Started(float beatLength) override { OnStarted(beatLength); }
    void Stopped() override { OnStopped(); }
    void Beat(int index, float time) override { OnBeat(index, time); }
    void BeatEntered(int index, float time) override { OnBeatEntered(index, time); }
    void BeatLeft(int index, float time) override { OnBeatLeft(index, time); }

    void OnInput(const InputEvent& input) override;

    // The tap's move (classified from the cells ahead).
    void Step();
    void Move(MoveKind kind);
    // The cells the ball passes, its landing cell last.
    std::vector<GridPoint> BuildPath(GridPoint start, MoveKind kind, const BoardGrid& grid) const;
    // The same into a list the caller keeps.
    void BuildPath(GridPoint start, MoveKind kind, const BoardGrid& grid, std::vector<GridPoint>& path) const;
    // Spends one of the play's extra lives (of the scene's director); false when none is left.
    static bool UseLife();

    float GetBeatTime() const { return beatTime_; }
    float GetBeatLength() const { return beatLength_; }
    float GetInputTime() const { return lastTapTime_; }
    float GetStepWindow() const { return stepWindow_; }
    int GetPauseBeat() const { return pauseBeat_; }
    // First row of the band of the last landing.
    int GetBandRow() const;
    bool IsOnStartCell() const;
    bool Invulnerable() const { return invulnerable_; }
    void SetInvulnerable(bool value) { invulnerable_ = value; }

    // The BandChanged handler installed by Init: the ball rests on the next beat.
    void PauseNextBeat(int tier);
    void OnLevelCompleted();
    void OnLevelFailed();

    MoveKind GetLastKind() const { return lastKind_; }
    GridPoint GetLandingCell() const { return landingCell_; }
    GridPoint GetStartCell() const { return startCell_; }
    int GetBeatIndex() const { return beatIndex_; }
    int GetLaunchBeat() const { return launchBeat_; }
    bool IsPending() const { return pending_; }
    bool IsLifeUsedThisBeat() const { return lifeUsedThisBeat_; }
    const std::shared_ptr<const BoardGrid>& GetGrid() const { return grid_; }

  protected:
    void Update() override;

  private:
    // UseLife on a given director: the mover spends its own director's lives.
    static bool SpendLife(const Ref<GameDirector>& director);
    void CheckBand();
    void CheckHold(float time);
    bool IsHeldAt(float time) const { return pressStart_ <= time && time < pressEnd_; }
    bool InWindow(float time) const;
    float ClockTime() const;
    int BandHeight() const;
    void RegisterCellsAlongMove(MoveKind kind);
    void RegisterPickups(GridPoint cell, float threshold);
    void RegisterCheckpoint(GridPoint cell, float threshold);

    Ref<BeatClock> clock_;
    Ref<InputController> input_;
    std::shared_ptr<const BoardGrid> grid_;
    float beatTime_ = 0.0f;
    float beatLength_ = 0.0f;
    float lastTapTime_ = kNoTap;
    float stepWindow_ = 0.0f;
    bool pending_ = false;
    bool invulnerable_ = false;
    bool lifeUsedThisBeat_ = false;
    MoveKind lastKind_ = MoveKind::Hop;
    int beatIndex_ = 0;
    int launchBeat_ = -1;
    int pauseBeat_ = -1;
    GridPoint landingCell_;
    std::vector<GridPoint> path_;  // the move's path, kept between beats
    GridPoint startCell_;
    float pressStart_ = 0.0f;
    float pressEnd_ = 0.0f;

    bool initialised_ = false;
    bool placing_ = false;  // inside Init's first beat
};

}  // namespace quorvel
