// BoardSetup: the two set-ups, the beat update of the board, tile lighting and the end-of-play effects.
#include "core/board_view/board_setup.h"

#include <cstdint>

#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/director/game_director.h"
#include "engine/core/world.h"
#include "model/board/score_tiers.h"
#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// Rise (positive) or sink of a mover's column top, in rows.
int MoverRows(int value) {
    // Zero also means "not a mover" for IsMover. A new mover value needs a case here and a
    // matching probe in OnBeat, or its tile will not be lit once it has moved.
    switch (value) {
        case CellValue::Riser:
            return 1;
        case CellValue::Sinker:
            return -1;
        case CellValue::DoubleRiser:
            return 2;
        case CellValue::DoubleSinker:
            return -2;
        default:
            return 0;
    }
}

bool IsMover(int value) {
    return MoverRows(value) != 0;
}

// In a run the colour follows its difficulty, elsewhere the ball's height band.
int LightPalette(const Ref<GameDirector>& director, int bandRow, int bandHeight) {
    // A run ignores the band completely: difficulty 1 gives palette 2, difficulty 2 gives 3 and
    // any other value 4.
    if (director && director->IsRunMode()) {
        switch (director->GetRunParams()->difficulty) {
            case 1:
                return 2;
            case 2:
                return 3;
            default:
                return 4;
        }
    }
    return ScoreTiers::PaletteTier(bandRow, bandHeight);
}

}  // namespace

// --- set-up --------------------------------------------------------------------------------------

void BoardSetup::Setup(std::shared_ptr<BoardGrid> grid) {
    geometry = BoardView::Geometry();
    if (!grid) {
        GameLog::Error("board set-up: there is no board to set up");
        return;
    }
    Ref<BoardView> view;
    if (boardViewPrefab) {
        if (Ref<GameObject> copy = Instantiate(boardViewPrefab, &transform(), false)) {
            view = copy->GetComponent<BoardView>();
            // A prefab without a BoardView ends the set-up and removes its copy, unlike a missing
            // prefab, which falls back to the plain view below.
            if (!view) {
                GameLog::Error("board set-up: the board view prefab has no board view");
                Destroy(copy);
                return;
            }
        }
    }
    // Reached without a prefab and also when its copy could not be made.
    if (!view) {
        GameLog::Warning("board set-up: no board view prefab; a plain board view is used");
        Ref<GameObject> holder = GameObject::Create("Board");
        holder->transform().SetParent(&transform(), false);
        view = holder->AddComponent<BoardView>();
    }
    boardView = view;
    // The director and the tint flag are set before the build starts. The build runs as a
    // coroutine of the view, not of this object.
    boardView->director = director;
    boardView->tintByHeight = false;
    boardView->StartCoroutine(boardView->BuildBoard(grid));
    Connect(true);
}

void BoardSetup::SetupFromHandedOver(const Ref<BoardView>& view) {
    geometry = BoardView::Geometry();
    if (!view) {
        GameLog::Error("board set-up: the handed-over board is gone");
        return;
    }
    boardView = view;
    boardView->director = director;
    GameObject& object = view->gameObject();
    // The end of a play switches the board's object off (HideBoardAfter), so an adopted board has
    // to be switched on again.
    object.SetActive(true);
    object.transform().SetParent(&transform(), true);
    object.transform().SetLocalScale(Vector3::one());
    // The grid keeps its preparation; BoardReady was raised for it once already.
    view->ResetForReuse();
    // An adopted board gets no PlayFinished handler, so it does not shake at the end of the play.
    Connect(false);
}

void BoardSetup::Connect(bool withPlayFinished) {
    // A second set-up must not leave the handlers on twice.
    Unsubscribe();
    if (director) {
        director->PickupReached.Add(this, &BoardSetup::OnPickupReached);
        director->CheckpointReached.Add(this, &BoardSetup::OnCheckpointReached);
    } else {
        GameLog::Warning("board set-up: no game director; the board does not follow the play's events");
    }
    // Must be empty for each new play: a tile still listed here would be skipped by OnBeat and its
    // mover would never start.
    startedTiles = TileSet();

    if (std::shared_ptr<BoardGrid> grid = Grid()) {
        // The grid can outlive this set-up (it is handed over with the view): hold it weakly.
        std::weak_ptr<Object> weak = weak_from_this();
        // Assigned rather than added, so a second set-up on the same grid replaces the earlier
        // callback. The lock alone is not enough: an object can be destroyed while another
        // reference still keeps its memory, hence the IsDestroyed check.
        grid->ToggleChanged = [weak](const ToggleRecord& record) {
            std::shared_ptr<Object> self = weak.lock();
            if (self && !self->IsDestroyed()) static_cast<BoardSetup*>(self.get())->OnToggleChanged(record);
        };
    }

    if (!director) return;
    director->LevelFailed.Add(this, &BoardSetup::OnLevelFailed);
    director->LevelCompleted.Add(this, &BoardSetup::OnLevelCompleted);
    director->LevelLoaded.Add(this, &BoardSetup::ApplyInitialBeat);
    if (withPlayFinished) director->PlayFinished.Add(this, &BoardSetup::OnPlayFinished);
    // Remembered together with the director, so that Unsubscribe takes off exactly what was added
    // here, even if the director field is changed in between.
    playFinishedSubscribed_ = withPlayFinished;
    subscribed_ = director;
}

// Has to mirror Connect: a handler added there but not removed here would run twice after a second
// set-up. Clearing subscribed_ at the end makes a repeated call do nothing.
void BoardSetup::Unsubscribe() {
    if (!subscribed_) return;
    GameDirector& director = *subscribed_;
    director.PickupReached.Remove(this, &BoardSetup::OnPickupReached);
    director.CheckpointReached.Remove(this, &BoardSetup::OnCheckpointReached);
    director.LevelFailed.Remove(this, &BoardSetup::OnLevelFailed);
    director.LevelCompleted.Remove(this, &BoardSetup::OnLevelCompleted);
    director.LevelLoaded.Remove(this, &BoardSetup::ApplyInitialBeat);
    if (playFinishedSubscribed_) director.PlayFinished.Remove(this, &BoardSetup::OnPlayFinished);
    playFinishedSubscribed_ = false;
    subscribed_ = Ref<GameDirector>();
}

// --- the ball ------------------------------------------------------------------------------------

std::optional<BallReading> BoardSetup::ReadBall() {
    // A set reader takes precedence over the director's ball, and the missing-ball warning is then
    // never reached.
    if (ballReader) return ballReader();
    if (director && director->ballMover && director->ballMover->view) {
        const BallMover& mover = *director->ballMover;
        return BallReading{mover.view->GetCell(), mover.GetBandRow(), mover.GetPauseBeat()};
    }
    if (!warnedNoBall_) GameLog::Warning("board set-up: no ball in the scene; the board stands still");
    // Not reset by a second set-up, so the warning comes once per BoardSetup, not once per play or
    // beat.
    warnedNoBall_ = true;
    return std::nullopt;
}

// --- beats ---------------------------------------------------------------------------------------

void BoardSetup::OnBeat(int beatIndex) {
    std::shared_ptr<BoardGrid> grid = Grid();
    if (!grid) return;
    const std::optional<BallReading> ball = ReadBall();
    if (!ball) return;
    // Toggles and movers are handled before the pause check further down, so they also run on the
    // beat on which the ball rests.
    grid->UpdateToggles(beatIndex, ball->cell.x);

    // Widened to 64 bits so that adding the reach or the band height cannot overflow near the int
    // limits.
    const std::int64_t bx = ball->cell.x;
    const std::int64_t by = ball->cell.y;
    const std::int64_t bandRow = ball->bandRow;
    const std::int64_t n = geometry.bandHeight;
    const float rowHeight = static_cast<float>(geometry.rowHeight);
    // The set is only rebuilt after a build, never during play, so it is walked in place.
    for (const Ref<TileView>& tile : boardView->activeTiles) {
        if (!tile || !tile->cell) continue;
        const std::int64_t cx = tile->cell->position.x;
        const std::int64_t cy = tile->cell->position.y;
        // Both ends of the window are included. With the ball in column 10, band row 8 and a band
        // height of 8, it covers columns 10 to 12 and rows 8 to 16.
        if (cx < bx || cx > bx + kReachAhead || cy < bandRow || cy > bandRow + n) continue;
        if (startedTiles.contains(tile)) continue;
        const int value = tile->cell->value;
        if (IsMover(value)) {
            // The move is relative, which is why a tile may be handled only once. With rows 50
            // high, a DoubleSinker moves by -100.
            tile->MoveBy(rowHeight * static_cast<float>(MoverRows(value)));
        } else if (value == CellValue::ActionTile) {
            tile->Trigger();
            ActionTileTriggered.Raise();
        }
        // Plain tiles are recorded as well, which spares them the value test on later beats.
        // Without the record, a riser in column 12 would rise again for each of the ball columns
        // 10, 11 and 12.
        startedTiles.insert(tile);
    }

    if (beatIndex == ball->pauseBeat) return;

    // Movers keep the cell they were built with: these are the ones whose top is at the ball's row.
    struct Probe {
        std::int64_t dy;
        int value;  // Empty: any tile
    };
    // Each dy is the negated MoverRows of its value. With the ball at row 5, a Riser built at row
    // 4 has risen one row to 5 and a DoubleSinker built at row 7 has sunk two rows to 5. The loop
    // does not stop at the first match, so more than one tile can be lit.
    static constexpr Probe kProbes[] = {{0, CellValue::Empty},
                                        {-1, CellValue::Riser},
                                        {-2, CellValue::DoubleRiser},
                                        {1, CellValue::Sinker},
                                        {2, CellValue::DoubleSinker}};
    for (const Probe& probe : kProbes) {
        const std::int64_t y = by + probe.dy;
        // Checked before the narrowing cast, which would otherwise wrap to a row at the other end
        // of the range.
        if (y < INT32_MIN || y > INT32_MAX) continue;
        Ref<TileView> tile = boardView->TryGetTile(ball->cell.x, static_cast<std::int32_t>(y));
        if (!tile) continue;
        // A tile without a cell passes only the first probe, since the others need its value.
        if (probe.value != CellValue::Empty && (!tile->cell || tile->cell->value != probe.value)) continue;
        LightTile(tile);
    }
}

void BoardSetup::LightTile(const Ref<TileView>& tile) {
    if (!tile) return;
    const std::optional<BallReading> ball = ReadBall();
    // Without a ball, band row 0 picks the palette, so a tile can still be lit by a direct call.
    // In a run the band has no influence.
    const int palette = LightPalette(director, ball ? ball->bandRow : 0, geometry.bandHeight);
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    const Color color = catalog ? catalog->GetColor(palette) : Color::magenta();
    tile->SetColor(color);
    tile->SetSecondaryColor(color);
    tile->Pulse();
    TileLit.Raise(tile);
}

// Handler of LevelLoaded. If the clock reports beat 0 again later, startedTiles keeps the movers
// from moving a second time, while the toggle update and the lighting are repeated.
void BoardSetup::ApplyInitialBeat() {
    OnBeat(0);
}

void BoardSetup::OnToggleChanged(const ToggleRecord& record) {
    if (!record.cell || !boardView) return;
    int offset = 0;
    // ToggleBack switches between -1 (state off) and 0 (state on), ToggleAhead between 0 and 1.
    // Any other value passes 0.
    if (record.cell->value == CellValue::ToggleBack) offset = record.state ? 0 : -1;
    if (record.cell->value == CellValue::ToggleAhead) offset = record.state ? 1 : 0;
    boardView->SlideToggleTile(record.cell->position, offset);
}

// --- director events -----------------------------------------------------------------------------

void BoardSetup::OnPickupReached(const std::shared_ptr<BoardCell>& cell) {
    // The coroutine gets the position by value, so it does not depend on the cell still existing a
    // frame later.
    if (cell) StartCoroutine(ShowPickupNextFrame(cell->position));
}

Coroutine BoardSetup::ShowPickupNextFrame(GridPoint position) {
    co_yield nullptr;
    // Tested only after the wait, as the view can go away during that frame.
    if (boardView) boardView->ShowPickupCollected(position);
}

void BoardSetup::OnCheckpointReached(const std::shared_ptr<BoardCell>& cell) {
    if (cell && boardView) boardView->ShowCheckpointReached(cell->position);
}

void BoardSetup::OnLevelFailed() {
    // The hide timer starts whether or not a ball can be read; only the drop needs its position.
    StartCoroutine(HideBoardAfter(HideDelay));
    if (const std::optional<BallReading> ball = ReadBall()) DropAroundBall(*ball);
}

void BoardSetup::OnLevelCompleted() {
    const std::optional<BallReading> ball = ReadBall();
    // The goal is shown at the ball's cell before any tile around it is dropped.
    if (ball && boardView) boardView->ShowGoal(ball->cell);
    StartCoroutine(HideBoardAfter(HideDelay));
    if (ball) DropAroundBall(*ball);
}

void BoardSetup::DropAroundBall(const BallReading& ball) {
    if (!boardView) return;
    // The sums are made in 64 bits and then limited to the int range, so an area at the edge is
    // cut short instead of wrapping. With the ball in column 20, band row 8 and a band height of
    // 8, columns 14 to 30 and rows 8 to 16 drop.
    const auto clamp = [](std::int64_t v) {
        return static_cast<int>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
    };
    const std::int64_t bx = ball.cell.x;
    const std::int64_t r = ball.bandRow;
    boardView->DropTilesInArea(clamp(bx - kDropBehind), clamp(bx + kDropAhead), clamp(r),
                               clamp(r + geometry.bandHeight));
}

// Won and lost plays are treated alike; the flag is not read.
void BoardSetup::OnPlayFinished(bool) {
    // The shake runs while the tiles drop (the level's end came just before).
    if (boardView) boardView->StartCoroutine(boardView->Shake());
}

// Runs on this object rather than on the view it switches off. The view is tested after the wait
// because it can be gone by then.
Coroutine BoardSetup::HideBoardAfter(float delay) {
    co_yield WaitForSeconds(delay);
    if (boardView) boardView->gameObject().SetActive(false);
}

}  // namespace quorvel
