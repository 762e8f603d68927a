// Board camera: band-wise following with a three-frame average, and culling of the tiles around the view.
#include "core/camera/camera_fitter.h"

#include <algorithm>
#include <cmath>

#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/board_view/board_setup.h"
#include "core/board_view/board_view.h"
#include "core/board_view/tile_view.h"
#include "core/director/game_director.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "fx/camera/camera_intro_motion.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Gives a default BoardGeometry when there is no config instance. Follow and CullTiles ask again
// on each call, so neither keeps a stale size.
BoardGeometry Geometry() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config ? config->boardGeometry : BoardGeometry{};
}

// trunc(value) + shift clamped to [low, high]; false when the value is not a number.
bool ClampedIndex(double value, int shift, int low, int high, int& out) {
    // The clamp runs in double before the cast, because casting a huge or infinite value straight
    // to int is undefined. NaN would slip through the clamp, so it is refused first. std::clamp
    // also needs low <= high, which CullTiles ensures by leaving early on an empty grid. For 2.5
    // with shift -1 and range 0 to 9 the result is 2 - 1 = 1; for 12.5 with shift 0 it is 9.
    if (std::isnan(value)) return false;
    out = static_cast<int>(
        std::clamp(std::trunc(value) + shift, static_cast<double>(low), static_cast<double>(high)));
    return true;
}

}  // namespace

void CameraFitter::Setup() {
    if (!camera) {
        GameLog::Error("board camera: no camera to fit");
        return;
    }
    introMotion_ = camera->GetComponent<CameraIntroMotion>();
    if (director && director->ballMover) bandRow_ = director->ballMover->GetBandRow();
    buffer_.fill(Vector3::zero());
    bufferIndex_ = 0;
    Follow();
    // Every entry the target, so the camera starts still (and on the target, not at a third of it).
    buffer_.fill(target);
    camera->transform().SetPosition(target);

    // Emptied before the culling test: with culling off or no board view, CullTiles finds an empty
    // grid and leaves the tiles as they are.
    tileGrid_.clear();
    gridWidth_ = gridHeight_ = 0;
    if (!culling) return;
    Ref<BoardView> board = director && director->boardSetup ? director->boardSetup->View() : Ref<BoardView>();
    if (!board) return;
    if (board->boardGrid) {
        gridWidth_ = board->boardGrid->Width();
        gridHeight_ = board->boardGrid->Height();
    }
    tileGrid_.assign(static_cast<std::size_t>(gridWidth_) * static_cast<std::size_t>(gridHeight_),
                     Ref<TileView>());
    for (const Ref<TileView>& tile : board->ListTiles()) {
        if (!tile) continue;
        // Listed tiles start switched off, and CullTiles later switches on those in view. A tile
        // without a cell, or with a cell outside the grid, gets no slot, so CullTiles does not
        // reach it.
        tile->gameObject().SetActive(false);
        if (!tile->cell) continue;
        const GridPoint p = tile->cell->position;
        if (p.x < 0 || p.x >= gridWidth_ || p.y < 0 || p.y >= gridHeight_) continue;
        // Stored column by column: with 50 rows, cell (2, 7) lands in slot 2 * 50 + 7 = 107.
        // SlotAt must use the same formula.
        tileGrid_[static_cast<std::size_t>(p.x) * static_cast<std::size_t>(gridHeight_) +
                  static_cast<std::size_t>(p.y)] = tile;
    }
}

void CameraFitter::Update() {
    if (!director || director->State == PlayState::kStarting) return;
    if (introMotion_ && introMotion_->IsBusy()) return;
    const PlayState state = director->State;
    // After a win the camera holds still while culling goes on; after a loss both stop.
    if (state != PlayState::kWon && state != PlayState::kLost) Follow();
    if (culling && state != PlayState::kLost) CullTiles();
}

void CameraFitter::Follow() {
    if (!camera || !director || !director->ballMover || !director->ballMover->view) return;
    const Ref<BallMover>& mover = director->ballMover;
    const float groundX = mover->view->GroundX();
    bandRow_ = mover->GetBandRow();
    // The height changes only when the mover's band row does, while x follows the ball on every
    // call. The average below spreads a band change over three calls.
    const float bandBase = static_cast<float>(Geometry().rowHeight) * static_cast<float>(bandRow_);
    focus = Vector3(groundX, bandBase, focus.z);
    target = Vector3(groundX + offsetX, offsetY + bandBase, target.z);
    buffer_[bufferIndex_] = target;
    bufferIndex_ = (bufferIndex_ + 1) % buffer_.size();
    // Summed afresh from the three entries instead of kept as a running total, so no rounding
    // error builds up. If the wanted x jumps from 0 to 30 and stays there, the camera stands at
    // 10, 20 and 30 on the next three calls.
    bufferSum_ = Vector3::zero();
    for (const Vector3& v : buffer_)
        bufferSum_ += v;
    camera->transform().SetPosition(bufferSum_ / static_cast<float>(buffer_.size()));
}

Ref<TileView> CameraFitter::SlotAt(int x, int y) const {
    if (x < 0 || x >= gridWidth_ || y < 0 || y >= gridHeight_) return {};
    return tileGrid_[static_cast<std::size_t>(x) * static_cast<std::size_t>(gridHeight_) +
                     static_cast<std::size_t>(y)];
}

void CameraFitter::CullTiles() {
    if (!camera || tileGrid_.empty()) return;
    const BoardGeometry g = Geometry();
    if (g.cellWidth <= 0 || g.rowHeight <= 0) {
        if (!warnedGeometry_)
            GameLog::Warning("board camera: the board geometry has no cell size; no culling");
        warnedGeometry_ = true;
        return;
    }
    const float w = static_cast<float>(g.cellWidth);
    const float h = static_cast<float>(g.rowHeight);
    const float s = camera->orthographicSize();
    const float a = camera->aspect();
    const Vector3 c = camera->transform().position();
    // The view widened by one cell on each side, so a tile is on before its centre enters the
    // view. With size 500, aspect 0.5, cell width 100 and the camera at x 1000, left is 650 and
    // right is 1350, which scans columns 5 to 13.
    const float left = c.x - s * a - w;
    const float right = c.x + s * a + w;
    const float bottom = c.y - s - h;
    const float top = c.y + s + h;

    // The scanned window, clipped to the grid (slots outside it are skipped anyway).
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    if (!ClampedIndex(static_cast<double>(left) / w, -1, 0, gridWidth_ - 1, firstColumn) ||
        !ClampedIndex(static_cast<double>(right) / w, 0, 0, gridWidth_ - 1, lastColumn) ||
        !ClampedIndex(static_cast<double>(bottom) / h, 0, 0, gridHeight_ - 1, firstRow) ||
        !ClampedIndex(static_cast<double>(top) / h, 1, 0, gridHeight_ - 1, lastRow))
        return;
    // A window wholly outside the grid clamps onto its edge; those slots must not be touched.
    if (std::trunc(static_cast<double>(right) / w) < 0.0 ||
        std::trunc(static_cast<double>(left) / w) - 1 >= gridWidth_ ||
        std::trunc(static_cast<double>(top) / h) + 1 < 0.0 ||
        std::trunc(static_cast<double>(bottom) / h) >= gridHeight_)
        return;

    for (int i = firstColumn; i <= lastColumn; ++i) {
        for (int j = firstRow; j <= lastRow; ++j) {
            currentTile_ = SlotAt(i, j);
            if (!currentTile_) continue;
            const Vector3 p = currentTile_->transform().position();
            const bool inside = left <= p.x && p.x <= right && bottom <= p.y && p.y <= top;
            // A merged tile stays off even in view, since the top of its stack is drawn in its
            // place.
            currentTile_->gameObject().SetActive(inside && !currentTile_->merged);
        }
    }
    // Dropped so that the camera holds no extra reference to the last scanned tile between calls.
    currentTile_.Reset();
}

}  // namespace quorvel
