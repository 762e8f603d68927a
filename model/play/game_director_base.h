// The game director as the layers below board play see it: the play state, the mode of the play and the
// fifteen events the rest of the game follows. GameDirector (core/director) is the one director; the
// sounds and effects take this base from the scene, so they need nothing of board play.
#pragma once

#include <memory>
#include <optional>

#include "engine/object/component.h"
#include "engine/object/event.h"
#include "model/board/board_cell.h"
#include "model/modes/play_modes.h"

namespace quorvel {

class PaidOptionPanel;

// The play states, with their numbers: the start-up, the intro, the ball ready, play, and the two ends.
enum class PlayState : int {
    kStarting = 0,
    kIntro = 1,
    kReady = 2,
    kPlaying = 3,
    kWon = 4,
    kLost = 5,
};

using CellRef = std::shared_ptr<BoardCell>;

class GameDirectorBase : public Behaviour {
  public:
    // --- mode --------------------------------------------------------------------------------------
    bool IsLevelMode() const { return levelParams_.has_value(); }
    bool IsRunMode() const { return runParams_.has_value(); }
    bool IsChallengeMode() const { return challengeParams_.has_value(); }
    bool IsRestart() const { return restart_; }
    const std::optional<LevelParams>& GetLevelParams() const { return levelParams_; }
    const std::optional<RunParams>& GetRunParams() const { return runParams_; }
    const std::optional<ChallengeParams>& GetChallengeParams() const { return challengeParams_; }

    PlayState State = PlayState::kStarting;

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

  protected:
    GameDirectorBase() = default;

    std::optional<LevelParams> levelParams_;
    std::optional<RunParams> runParams_;
    std::optional<ChallengeParams> challengeParams_;
    bool restart_ = false;
};

}  // namespace quorvel
