// The notices the editor's parts raise for its message line, and the localisation key of each.
#pragma once

#include <string_view>

namespace quorvel {

enum class EditorNotice {
    CellOutOfRange,  // the cursor was asked to a negative cell and stopped at 0
    NoTileSelected,  // a pickup edit found no tile at the cursor
    PickupRemoved,
    TileRefreshed,  // the refresh edit rebuilt the tile (removal variant)
    PickupAdded,
    TileRefreshedAdd,  // the refresh edit rebuilt the tile (adding variant)
    NoTileToToggle,    // a pickup toggle found no tile at the cursor
};

constexpr std::string_view NoticeKey(EditorNotice notice) {
    switch (notice) {
        case EditorNotice::CellOutOfRange:
            return "editor.notice.cell_out_of_range";
        case EditorNotice::NoTileSelected:
            return "editor.notice.no_tile_selected";
        case EditorNotice::PickupRemoved:
            return "editor.notice.pickup_removed";
        case EditorNotice::TileRefreshed:
            return "editor.notice.tile_refreshed";
        case EditorNotice::PickupAdded:
            return "editor.notice.pickup_added";
        case EditorNotice::TileRefreshedAdd:
            return "editor.notice.tile_refreshed_add";
        case EditorNotice::NoTileToToggle:
            return "editor.notice.no_tile_to_toggle";
    }
    return "editor.notice.unknown";
}

}  // namespace quorvel
