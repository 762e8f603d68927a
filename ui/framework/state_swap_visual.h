// StateSwapVisual: a two-look object (a pickup's normal and collected look) and the cell pickup it
// shows. Only the swap the board needs is here; the rest of the component comes with the screens code.
#pragma once

#include <memory>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "model/board/board_cell.h"

namespace quorvel {

class StateSwapVisual : public Behaviour {
  public:
    Ref<GameObject> normalLook;
    Ref<GameObject> alternateLook;
    // Set by the tile view that shows it.
    std::shared_ptr<CellPickup> pickup;

    // Alternate look on, normal look off; a missing look is skipped.
    void ShowAlternate() {
        if (alternateLook) alternateLook->SetActive(true);
        if (normalLook) normalLook->SetActive(false);
    }
};

}  // namespace quorvel
