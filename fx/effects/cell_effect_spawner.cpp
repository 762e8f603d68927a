// Cell effect subscription to the director's pickup event.
#include "fx/effects/cell_effect_spawner.h"

#include "model/play/game_director_base.h"

namespace quorvel {

void CellEffectSpawner::Subscribe(GameDirectorBase& director) {
    if (subscribed_) return;
    director.PickupReached.Add(this, &CellEffectSpawner::OnPickupReached);
    subscribed_ = true;
}

void CellEffectSpawner::OnPickupReached(const std::shared_ptr<BoardCell>&) {
    ++bursts_;
}

}  // namespace quorvel
