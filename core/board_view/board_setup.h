// BoardSetup: owns the board of the current play. It builds or adopts the board view, reacts to the
// director's events, and on every beat switches the toggles, starts the movers and action tiles near
// the ball and lights the tile the ball arrives on.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/board_view/board_view.h"
#include "core/board_view/tile_view.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "engine/scene/prefab.h"
#include "model/beat/beat_clock.h"
#include "model/board/board_cell.h"
#include "model/board/board_grid.h"
#include "model/board/grid_point.h"
#include "model/config/game_config.h"

namespace quorvel {

class GameDirector;

// What the board reads of the ball on a beat.
struct BallReading {
    GridPoint cell;
    // First row of the band of the ball's landing row.
    int bandRow = 0;
    // The beat on which the ball rests; nothing is lit on it.
    int pauseBeat = -1;
};

class BoardSetup : public Behaviour, public BeatListener {
  public:
    static constexpr float HideDelay = 0.9f;
    // Movers and action tiles start this many columns ahead of the ball at most.
    static constexpr int kReachAhead = 2;
    // Tiles dropped at the end of a play, in columns around the ball.
    static constexpr int kDropBehind = 6;
    static constexpr int kDropAhead = 10;

    // The scene's director, handed over by the scene's builder; the board view gets it too.
    Ref<GameDirector> director;
    Ref<Prefab> boardViewPrefab;
    Ref<BoardView> boardView;
    // A tile was lit (after its colour was set).
    Event<const Ref<TileView>&> TileLit;
    Event<> ActionTileTriggered;
    // Movers started and action tiles triggered in this play: each at most once.
    TileSet startedTiles;
    BoardGeometry geometry;
    // Where the board reads the ball; unset, from the director's ball mover.
    std::function<BallReading()> ballReader;

    // With a new board view built from the grid.
    void Setup(std::shared_ptr<BoardGrid> grid);
    // With a board view handed over from the previous play scene: reset, not rebuilt.
    void SetupFromHandedOver(const Ref<BoardView>& view);

    Ref<BoardView> View() const { return boardView; }
    std::shared_ptr<BoardGrid> Grid() const { return boardView ? boardView->boardGrid : nullptr; }

    void OnBeat(int beatIndex);
    void LightTile(const Ref<TileView>& tile);
    // Beat 0 before the clock runs: toggles in place, what is near the start moving, start tile lit.
    void ApplyInitialBeat();
    void OnToggleChanged(const ToggleRecord& record);
    void OnPickupReached(const std::shared_ptr<BoardCell>& cell);
    void OnCheckpointReached(const std::shared_ptr<BoardCell>& cell);
    void OnLevelFailed();
    void OnLevelCompleted();
    void OnPlayFinished(bool won);

    // Beat listener: only the beat itself matters to the board.
    void Started(float) override {}
    void Stopped() override {}
    void Beat(int index, float) override { OnBeat(index); }
    void BeatEntered(int, float) override {}
    void BeatLeft(int, float) override {}

  private:
    // None (warned once) when the scene has no ball.
    std::optional<BallReading> ReadBall();
    // Steps shared by both set-ups: director handlers and the toggle callback.
    void Connect(bool withPlayFinished);
    // Takes the handlers off the director again (a second set-up); they drop themselves on destroy.
    void Unsubscribe();
    void DropAroundBall(const BallReading& ball);
    Coroutine HideBoardAfter(float delay);
    Coroutine ShowPickupNextFrame(GridPoint position);

    // The director the handlers were added to, so that a second set-up takes them off the same one.
    Ref<GameDirector> subscribed_;
    bool playFinishedSubscribed_ = false;
    bool warnedNoBall_ = false;
};

}  // namespace quorvel
