// BoardEditOperations: selection, the armed two-step edits and the stack toggle.
#include "tools/editor/board_edit_operations.h"

#include <memory>

#include "model/level/level_codec.h"
#include "tools/editor/board_painter.h"
#include "tools/editor/scene_instance.h"

namespace quorvel {

Ref<BoardEditOperations> BoardEditOperations::Instance() {
    return SceneInstance<BoardEditOperations>::Get();
}

void BoardEditOperations::Awake() {
    SceneInstance<BoardEditOperations>::Set(this);
}

// With kindCount 2, "1" gives 1, while "2", "-1" and "abc" all give 0.
int BoardEditOperations::ParseKindIndex(std::string_view text, int kindCount) {
    const std::optional<std::int32_t> kind = LevelCodec::ParseInt(text);
    return kind && *kind >= 0 && *kind < kindCount ? *kind : 0;
}

bool BoardEditOperations::SelectTileAtCursor() {
    Ref<TileDragHandle> h = Handle();
    // A failed look-up overwrites the earlier selection too, so selectedTile does not keep a tile
    // from a former cursor position.
    selectedTile = h && h->boardView ? h->boardView->TryGetTile(h->cursorCell->position) : Ref<TileView>();
    if (selectedTile) return true;
    Notice.Raise(EditorNotice::NoTileSelected);
    return false;
}

void BoardEditOperations::ArmPickupEdit() {
    // A failed selection leaves pendingAction alone, so an edit armed earlier stays armed.
    if (SelectTileAtCursor()) pendingAction = kPickupEdit;
}

void BoardEditOperations::ArmRefresh() {
    if (SelectTileAtCursor()) pendingAction = kRefresh;
}

void BoardEditOperations::ApplyPendingRemove() {
    ApplyPending(Variant::Remove);
}

void BoardEditOperations::ApplyPendingAdd(bool cancel) {
    if (cancel) {
        pendingAction.reset();
        return;
    }
    ApplyPending(Variant::Add);
}

void BoardEditOperations::ApplyPending(Variant variant) {
    if (!pendingAction) return;
    // Without a tile at the cursor the edit stays armed.
    if (!SelectTileAtCursor()) return;
    // The tile has just been looked up afresh, so the edit works on what is at the cursor now, not
    // on what was there when it was armed.
    BoardCell* cell = selectedTile->cell.get();
    EditorNotice notice = EditorNotice::NoTileSelected;
    if (*pendingAction == kPickupEdit && cell) {
        if (variant == Variant::Remove) {
            cell->pickup.reset();
            notice = EditorNotice::PickupRemoved;
        } else {
            cell->pickup = std::make_shared<CellPickup>(ParseKindIndex(addKindText, kPickupKindCount));
            notice = EditorNotice::PickupAdded;
        }
    } else if (*pendingAction == kRefresh && cell) {
        // The refresh changes no cell data: RebuildTile below does the work, and the variant only
        // picks the notice.
        notice = variant == Variant::Remove ? EditorNotice::TileRefreshed : EditorNotice::TileRefreshedAdd;
    } else {
        pendingAction.reset();
        return;
    }
    // RebuildTile clones the cell before it removes the old tile, so the change made above is
    // carried into the new one.
    BoardPainter::RebuildTile(*Handle()->boardView, *cell);
    Notice.Raise(notice);
    pendingAction.reset();
}

void BoardEditOperations::TogglePickupOnStack(std::int32_t kind) {
    Ref<TileDragHandle> h = Handle();
    Ref<BoardView> board = h ? h->boardView : Ref<BoardView>();
    selectedTile = board ? board->TryGetTile(h->cursorCell->position) : Ref<TileView>();
    if (!selectedTile) {
        Notice.Raise(EditorNotice::NoTileToToggle);
        return;
    }
    std::shared_ptr<BoardCell> top;
    // Walks up one row at a time and stops at the first gap: from row 2, with tiles at rows 2, 3
    // and 5, top ends as the cell at row 3.
    for (GridPoint probe = h->cursorCell->position;; probe = probe + GridPoint(0, 1)) {
        Ref<TileView> tile = board->TryGetTile(probe);
        if (!tile) break;
        top = tile->cell;
    }
    if (!top) return;
    if (top->pickup) {
        top->pickup.reset();
    } else {
        top->pickup = std::make_shared<CellPickup>(kind);
    }
    BoardPainter::RebuildTile(*board, *top);
}

}  // namespace quorvel
