// The play session's reach into the play scene: the board set-up's grid, view and lit-tile event, and
// the ball view's cell, all taken from its director when they are needed.
#include <memory>
#include <optional>

#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/board_view/board_setup.h"
#include "core/board_view/board_view.h"
#include "core/board_view/tile_view.h"
#include "core/director/game_director.h"
#include "core/session/play_session.h"
#include "model/log/game_log.h"

namespace quorvel {

// Null when the director or its board set-up is missing. The callers allow for it: BuildBandEnds
// then leaves no bands and OnCheckpoint stores index -1.
std::shared_ptr<const BoardGrid> PlaySession::SceneBoard() const {
    if (!director || !director->boardSetup) return nullptr;
    return director->boardSetup->Grid();
}

// Any missing link on the way to the ball view gives no cell, and the end of play then records no
// score.
std::optional<GridPoint> PlaySession::BallCell() const {
    if (!director || !director->ballMover || !director->ballMover->view) return std::nullopt;
    return director->ballMover->view->GetCell();
}

void PlaySession::PlaceBestMarkerAt(GridPoint position) const {
    if (!director || !director->boardSetup) return;
    if (Ref<BoardView> view = director->boardSetup->View()) view->PlaceBestMarker(position);
}

void PlaySession::OnTileReached(const TileView& tile) {
    if (tile.cell) OnCellReached(tile.cell->position);
}

// Without a board the play goes on and is still recorded; just its progress doesn't move.
void PlaySession::SubscribeBoard() {
    if (!director || !director->boardSetup) {
        GameLog::Warning("play session: no board set-up; progress along the band is not followed");
        return;
    }
    director->boardSetup->TileLit.Add(this, &PlaySession::OnTileLit);
    // Remembered so that UnsubscribeBoard detaches from this very set-up, even if the director has
    // another one by then.
    subscribedBoard_ = director->boardSetup;
}

void PlaySession::OnTileLit(const Ref<TileView>& tile) {
    if (tile) OnTileReached(*tile);
}

// The reset makes a repeated call do nothing, which Subscribe relies on when it clears old
// handlers first.
void PlaySession::UnsubscribeBoard() {
    if (subscribedBoard_) subscribedBoard_->TileLit.Remove(this, &PlaySession::OnTileLit);
    subscribedBoard_.Reset();
}

}  // namespace quorvel
