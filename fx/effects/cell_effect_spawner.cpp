// Cell effect subscription to the director's pickup event.
#include "fx/effects/cell_effect_spawner.h"

#include "core/director/game_director.h"

namespace quorvel {

void CellEffectSpawner::Subscribe() {
    Ref<GameDirector> director = GameDirector::Instance();
    if (!director || subscribed_) return;
    director->PickupReached.Add(this, &CellEffectSpawner::OnPickupReached);
    subscribed_ = true;
}

void CellEffectSpawner::OnPickupReached(const std::shared_ptr<BoardCell>&) {
    ++bursts_;
}

}  // namespace quorvel
