// BoardEditOperations: the level editor's pickup edits on the tile at the cursor. Two-step edits are
// armed by one button and applied by another (a cursor move cancels them); a toggle puts a pickup on
// the top tile of the stack at the cursor, or takes it off.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/board_view/tile_view.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "tools/editor/editor_notice.h"
#include "tools/editor/tile_drag_handle.h"

namespace quorvel {

class BoardEditOperations : public Behaviour {
  public:
    // The pickup kinds a cell can carry: 0 the score pickup, 1 the coin.
    static constexpr int kPickupKindCount = 2;
    // Pending actions.
    static constexpr int kPickupEdit = 0;
    static constexpr int kRefresh = 1;

    // The handle whose board and cursor are edited; the scene's current handle when none is set.
    Ref<TileDragHandle> handle;
    // The kind the adding edit gives, as decimal text.
    std::string addKindText = "0";
    // Raised for the editor's message line.
    Event<EditorNotice> Notice;

    std::optional<int> pendingAction;
    // The tile found at the cursor by the last selection.
    Ref<TileView> selectedTile;

    static Ref<BoardEditOperations> Instance();

    // Remembers the tile at the cursor; false, with a notice, when there is none.
    bool SelectTileAtCursor();
    void ArmPickupEdit();
    void ArmRefresh();
    // The pending edit, removal variant: the pickup edit takes the pickup off.
    void ApplyPendingRemove();
    // The pending edit, adding variant: the pickup edit gives the tile a pickup of addKindText's
    // kind. With cancel the pending edit is only dropped.
    void ApplyPendingAdd(bool cancel);
    void CancelPending() { pendingAction.reset(); }
    // Puts a pickup of this kind on the highest tile of the unbroken stack that starts at the cursor,
    // or takes that tile's pickup off whatever its kind.
    void TogglePickupOnStack(std::int32_t kind);

    // The text as a decimal kind below kindCount; 0 for anything else (an empty text included).
    static int ParseKindIndex(std::string_view text, int kindCount);

  protected:
    void Awake() override;

  private:
    Ref<TileDragHandle> Handle() const { return handle ? handle : TileDragHandle::Current(); }
    enum class Variant { Remove, Add };
    void ApplyPending(Variant variant);
};

}  // namespace quorvel
