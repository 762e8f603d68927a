// StateSwapVisual: a two-look object (a pickup's normal and collected look) and the cell pickup it
// shows, with an effect behaviour that follows the saved effects preset.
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
    // Switched by the fourth flag of the effects preset in force.
    Ref<Behaviour> effectBehaviour;
    // Set by the tile view that shows it.
    std::shared_ptr<CellPickup> pickup;

    // Alternate look on, normal look off; a missing look is skipped.
    void ShowAlternate() {
        if (alternateLook) alternateLook->SetActive(true);
        if (normalLook) normalLook->SetActive(false);
    }
    void Hide() {
        if (alternateLook) alternateLook->SetActive(false);
    }
    // Without an effect behaviour or an effects-preset setting in the scene, nothing changes.
    void ApplySetting();
};

}  // namespace quorvel
