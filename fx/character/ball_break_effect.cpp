// Break effect: releases its pieces after a short delay.
#include "fx/character/ball_break_effect.h"

namespace quorvel {

Coroutine BallBreakEffect::ReleaseRoutine() {
    co_yield WaitForSeconds(releaseDelay);
    for (const Ref<Component>& piece : pieces)
        if (piece) PieceReleased.Raise(piece.get());
}

}  // namespace quorvel
